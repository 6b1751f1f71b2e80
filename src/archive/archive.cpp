#include "archive/archive.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "archive/capture_selection.h"
#include "archive/chunk_reading.h"
#include "archive/forum_header_fields.h"
#include "archive/log_parts.h"
#include "archive/reuse_pool.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/line_events.h"
#include "logmodel/line_scan.h"
#include "logmodel/log_pieces.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/messages.h"
#include "logmodel/ordered_jobs.h"
#include "logmodel/thread_building.h"

namespace fenrik {

static_assert(offsetof(ArchiveMessage, record) == 0, "thread building hands back record pointers");

namespace {

bool IsHeaderLine(std::string_view line) { return IsMesHeader(KindOfLine(line)); }

// The line at `start` without its line end, and where the next one starts.
std::pair<std::string_view, size_t> LineAt(std::string_view text, size_t start) {
  size_t end = start;
  while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
  size_t next = end;
  if (next < text.size()) next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
  return {text.substr(start, end - start), next};
}

}  // namespace

// A place at or after `from` where a log can be cut so that reading the two
// parts apart gives the messages of reading it whole: the start of a header
// line that a date line follows and that no header line precedes. There the
// parser is between messages or in a body, and either way this header
// starts a message. (A two-digit-year forum header line in between counts
// for nothing.) SIZE_MAX when none is found within `reach` bytes.
size_t SafeCut(std::string_view text, size_t from, size_t reach) {
  size_t current = LineAt(text, from).second;  // a whole line to look back at
  std::string_view previous_line;
  do {
    if (current >= text.size()) return SIZE_MAX;
    std::tie(previous_line, current) = LineAt(text, current);
  } while (KindOfLine(previous_line) == LineKind::kForumHeaderYY);
  while (current < text.size() && current - from < reach) {
    auto [line, next] = LineAt(text, current);
    const LineKind kind = KindOfLine(line);
    if (IsMesHeader(kind) && !IsHeaderLine(previous_line) &&
        KindOfLine(LineAt(text, next).first) == LineKind::kMesDateLine)
      return current;
    // The parser passes over these lines in every state, so the line before
    // one of them is what the next line follows.
    if (kind != LineKind::kForumHeaderYY) previous_line = line;
    current = next;
  }
  return SIZE_MAX;
}

// Reads the messages of one part of a log with the message list's parser,
// noting for each its room, its capture date and its byte range. The part is
// scanned in pieces, so that the lines of a piece stay in the cache.
void ReadChunk(std::string_view text, const Chunk& chunk, bool delimiter_switch, bool count_chars, ChunkResult& out,
               LineScanner* scanner) {
  const std::string_view part = text.substr(chunk.begin, chunk.end - chunk.begin);
  uint32_t room = kInheritedRoom;
  size_t line_index = 0;
  size_t header = SIZE_MAX;      // the index of the last header line
  size_t header_begin = 0;
  size_t body_begin = SIZE_MAX;  // the start of the line after its date line, once seen
  uint32_t header_room = kInheritedRoom;
  size_t cut = SIZE_MAX;         // a forum header line after that header's date line
  size_t ending = 0;             // where the line that ends a message starts
  // About one message in 500 bytes; the room is taken in huge pages, so a
  // close guess keeps the rounding small.
  out.messages.reserve(part.size() / 512 + 4);
  MessageParser parser(
      delimiter_switch,
      [&](const MessageRecord& record) {
    ArchiveMessage& message = out.messages.emplace_back();
    message.record = record;
    message.room = header_room;
    Capture& capture = message.source;
    capture.file = chunk.file;
    capture.begin = chunk.begin + header_begin;
    capture.end = chunk.begin + std::min(ending, cut);
    capture.body_begin = std::min(capture.end, body_begin == SIZE_MAX ? chunk.end : chunk.begin + body_begin);
      },
      count_chars);
  // The reader's rules over the message list's: a forum header line of
  // either width names the room of the messages whose headers follow it, and
  // one after a message's date line ends that message's capture.
  auto on_line = [&](const LineEvent& line, size_t begin) {
    ending = begin;
    if (line_index == header + 2) body_begin = begin;
    if (line.kind == LineKind::kForumHeaderYY || line.kind == LineKind::kForumHeaderYYYY) {
      if (auto fields = ReadForumHeader(line.text)) {
        if (header != SIZE_MAX && line_index > header + 1 && cut == SIZE_MAX) cut = begin;
        out.rooms.push_back(ChunkRoom{std::string(fields->forum), std::string(fields->room_number),
                                      std::string(fields->room_name), fields->captured_at});
        room = static_cast<uint32_t>(out.rooms.size() - 1);
      }
    }
    try {
      parser.Line(line);
    } catch (const FenrikError& error) {
      // The message with the impossible date is left out and the log is read on.
      if (out.error.empty()) out.error = error.message();
    }
    if (IsMesHeader(line.kind)) {
      header = line_index;
      header_begin = begin;
      header_room = room;
      body_begin = SIZE_MAX;
      cut = SIZE_MAX;
    }
    ++line_index;
  };
  // The line scan counts the characters as it goes; it is faster than
  // finding the line ends alone, so it serves a reading without counts too,
  // whose events then carry none.
  LineScanner own_scanner;
  LineScanner& scan = scanner != nullptr ? *scanner : own_scanner;
  ForEachTextPiece(part, [&](std::string_view piece) {
    const size_t base = static_cast<size_t>(piece.data() - part.data());
    ForEachCountedLineEvent(piece, scan.Scan(piece), [&](const LineEvent& line) {
      if (count_chars) {
        on_line(line, base + line.begin);
      } else {
        LineEvent uncounted = line;
        uncounted.chars = 0;
        on_line(uncounted, base + line.begin);
      }
    });
  });
  ending = part.size();
  parser.Finish();
}

namespace {

// Bodies compared for variants: the same text, whatever capture noise
// (blank lines, EOF marks, trailing blanks) follows it.
std::string_view WithoutTrailingNoise(std::string_view body) {
  while (!body.empty()) {
    const char c = body.back();
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != '\x1a') break;
    body.remove_suffix(1);
  }
  return body;
}

}  // namespace

class ArchiveBuilder {
 public:
  ArchiveBuilder(Archive& archive, const ArchiveOptions& options) : a_(archive), options_(options) {}

  void Build() {
    ReadAll();
    Merge();
    if (options_.threads) {
      for (ArchiveRoom& room : a_.rooms_) BuildThreads(room);
    } else {
      for (uint32_t k = 0; k < a_.messages_.size(); ++k) a_.messages_[k].thread_root = k;
    }
  }

 private:
  void ReadAll() {
    size_t total = 0;
    for (const ArchiveFile& file : a_.files_) total += file.bytes().size();
    const int jobs = std::max(options_.jobs, 1);
    const size_t target = std::max<size_t>(size_t{2} << 20, total / (static_cast<size_t>(jobs) * 4));
    std::vector<Chunk> chunks;
    std::string window;
    for (uint32_t f = 0; f < a_.files_.size(); ++f) {
      ArchiveFile& file = a_.files_[f];
      if (file.on_disk.get() >= 0) {
        on_disk_bytes_ += file.size;
        // Parts of about 512 kB: they stay in the cache while they are read,
        // and the buffers of two threads take little memory.
        std::vector<LogPart> parts;
        if (!PlanLogParts(f, file.on_disk.get(), file.size, size_t{512} << 10, window, parts)) {
          file.error = CannotOpenMessage(file.name.text);
          continue;
        }
        for (const LogPart& part : parts) chunks.push_back(Chunk{part.file, part.begin, part.end});
        continue;
      }
      const std::string_view text = file.bytes();
      size_t begin = 0;
      while (begin < text.size()) {
        size_t end = text.size();
        if (text.size() - begin > target + target / 2) {
          const size_t at = SafeCut(text, begin + target, target);
          if (at != SIZE_MAX) end = at;
        }
        chunks.push_back(Chunk{f, begin, end});
        begin = end;
      }
    }
    file_room_.assign(a_.files_.size(), kInheritedRoom);
    file_captured_.assign(a_.files_.size(), std::nullopt);
    std::vector<ChunkResult> results(chunks.size());
    std::optional<CaptureSelection> selection;
    if (!options_.only_holding.empty()) selection.emplace(options_.only_holding, chunks.size());
    RunOrderedJobs(
        chunks.size(), jobs,
        [&](size_t i) {
          const ArchiveFile& file = a_.files_[chunks[i].file];
          if (file.on_disk.get() >= 0) {
            ReadPartOnDisk(file, chunks[i], results[i]);
            return;
          }
          const std::string_view text = file.bytes();
          if (!selection) {
            ReadChunk(text, chunks[i], options_.delimiter_switch, options_.char_counts, results[i]);
            return;
          }
          results[i].messages = selection->TakeList();
          ReadChunk(text, chunks[i], options_.delimiter_switch, options_.char_counts, results[i]);
          ArchiveMessageList all = std::move(results[i].messages);
          results[i].messages = selection->Select(i, text, all);
          selection->GiveList(std::move(all));
        },
        [&](size_t i) {
          Gather(chunks[i].file, results[i], selection ? &selection->keys(i) : nullptr);
          results[i].rooms = {};
          if (a_.files_[chunks[i].file].on_disk.get() >= 0) {
            GatherPart(results[i].messages);
          } else {
            gathered_.push_back(std::move(results[i].messages));
            joined_ = false;
          }
        });
    if (selection) AddRelatedCaptures(chunks, *selection);
  }

  // The messages of a part of a log on disk join those of the parts before
  // in one list, taken in huge pages for the messages the logs' size
  // suggests (what is not filled is never touched), which Merge then puts
  // in order where it is. The small lists of the parts go back to the pool
  // for the next parts: the messages' pages are touched once, not once in a
  // part's list and again in the archive's. Logs with more messages than
  // that go on in another list rather than grow the list by a copy.
  void GatherPart(ArchiveMessageList& part) {
    if (!joined_ || gathered_.empty() || gathered_.back().size() + part.size() > gathered_.back().capacity()) {
      gathered_.emplace_back().reserve(std::max(on_disk_bytes_ / kBytesPerMessage, part.size()));
      joined_ = true;
    }
    gathered_.back().insert(gathered_.back().end(), part.begin(), part.end());
    part.clear();
    lists_.Give(std::move(part));
  }

  // Reads a part of a log left on disk into a reused buffer, and its
  // messages with offsets of the whole log.
  void ReadPartOnDisk(const ArchiveFile& file, const Chunk& part, ChunkResult& out) {
    out.messages = lists_.Take();
    std::unique_ptr<PartBuffer> buffer = buffers_.Take();
    if (!buffer) buffer = std::make_unique<PartBuffer>();
    const size_t size = part.end - part.begin;
    if (!ReadLogBytes(file.on_disk.get(), part.begin, size, buffer->bytes)) {
      out.error = CannotOpenMessage(file.name.text);
    } else {
      ReadChunk(std::string_view(buffer->bytes.data(), size), Chunk{part.file, 0, size}, options_.delimiter_switch,
                options_.char_counts, out, &buffer->scanner);
      for (ArchiveMessage& message : out.messages) {
        message.source.begin += part.begin;
        message.source.body_begin += part.begin;
        message.source.end += part.begin;
      }
    }
    buffers_.Give(std::move(buffer));
  }

  // The body of a capture, read again into `buffer` when its log is on disk
  // (empty when it cannot be).
  std::string_view BodyOf(const Capture& capture, std::string& buffer) const {
    const ArchiveFile& file = a_.files_[capture.file];
    if (file.on_disk.get() < 0) return a_.Body(capture);
    const size_t size = capture.end - capture.body_begin;
    if (!ReadLogBytes(file.on_disk.get(), capture.body_begin, size, buffer)) return {};
    return std::string_view(buffer.data(), size);
  }

  // The other captures of the messages a selection kept, from the parts
  // read again.
  void AddRelatedCaptures(const std::vector<Chunk>& chunks, const CaptureSelection& selection) {
    const std::vector<std::vector<uint32_t>> related = selection.Related();
    for (size_t c = 0; c < chunks.size(); ++c) {
      if (related[c].empty()) continue;
      ChunkResult again;
      ReadChunk(a_.files_[chunks[c].file].bytes(), chunks[c], options_.delimiter_switch, options_.char_counts, again);
      gathered_[c] = selection.WithRelated(c, std::move(gathered_[c]), again.messages, related[c]);
    }
  }

  // Takes the messages of a chunk into the archive, with rooms of the archive
  // (and so the keys of all its messages, when only some were kept).
  void Gather(uint32_t file, ChunkResult& result, std::vector<CaptureKey>* keys) {
    ArchiveFile& archive_file = a_.files_[file];
    if (archive_file.error.empty() && !result.error.empty()) archive_file.error = result.error;
    std::vector<uint32_t> rooms(result.rooms.size());
    for (size_t r = 0; r < result.rooms.size(); ++r) rooms[r] = NamedRoom(result.rooms[r]);
    auto place = [&](uint32_t& room, DateTime& captured_at, bool& has_captured_at) {
      if (room == kInheritedRoom) {
        if (file_room_[file] == kInheritedRoom) file_room_[file] = UnknownRoom(file);
        room = file_room_[file];
        if (file_captured_[file]) {
          captured_at = *file_captured_[file];
          has_captured_at = true;
        }
      } else {
        const ChunkRoom& seen = result.rooms[room];
        room = rooms[room];
        if (seen.captured_at) {
          captured_at = *seen.captured_at;
          has_captured_at = true;
        }
      }
    };
    if (keys != nullptr)
      for (CaptureKey& key : *keys) place(key.room, key.captured_at, key.has_captured_at);
    for (ArchiveMessage& message : result.messages)
      place(message.room, message.source.captured_at, message.source.has_captured_at);
    if (!result.rooms.empty()) {
      file_room_[file] = rooms.back();
      file_captured_[file] = result.rooms.back().captured_at;
    }
  }

  uint32_t NamedRoom(const ChunkRoom& seen) {
    std::string key = seen.forum;
    key += '\x01';
    key += seen.number_text;
    auto [it, added] = room_of_.try_emplace(std::move(key), static_cast<uint32_t>(a_.rooms_.size()));
    if (added) {
      ArchiveRoom& room = a_.rooms_.emplace_back();
      room.forum = seen.forum;
      room.number_text = seen.number_text;
      room.number = RoomNumberValue(seen.number_text);
      room.name = seen.name;
      name_date_.push_back(seen.captured_at);
    } else if (seen.captured_at && (!name_date_[it->second] || *seen.captured_at >= *name_date_[it->second])) {
      // The name of the latest reading: a room may have been renamed.
      a_.rooms_[it->second].name = seen.name;
      name_date_[it->second] = seen.captured_at;
    }
    return it->second;
  }

  uint32_t UnknownRoom(uint32_t file) {
    ArchiveRoom& room = a_.rooms_.emplace_back();
    room.unknown = true;
    room.unknown_file = file;
    room.name = a_.files_[file].name.text;
    name_date_.push_back(std::nullopt);
    return static_cast<uint32_t>(a_.rooms_.size() - 1);
  }

  // Frees the messages of a chunk that are all taken. Its pages go back to
  // the system now: the allocator would keep them for later blocks, while
  // here the merged list grows beside them.
  static void ReleaseChunk(ArchiveMessageList& chunk) {
    chunk.clear();
    if (chunk.capacity() * sizeof(ArchiveMessage) >= kLargeFrom)
      ReleaseLargePages(chunk.data(), chunk.capacity() * sizeof(ArchiveMessage));
    chunk = ArchiveMessageList();
  }

  // Orders the rooms, sorts the messages into archive order and merges the
  // captures of one message.
  void Merge() {
    std::vector<uint32_t> room_order(a_.rooms_.size());
    for (uint32_t r = 0; r < room_order.size(); ++r) room_order[r] = r;
    const auto& rooms = a_.rooms_;
    std::stable_sort(room_order.begin(), room_order.end(), [&](uint32_t x, uint32_t y) {
      const ArchiveRoom& a = rooms[x];
      const ArchiveRoom& b = rooms[y];
      if (a.unknown != b.unknown) return b.unknown;
      if (a.unknown) return a.unknown_file < b.unknown_file;
      if (a.forum != b.forum) return a.forum < b.forum;
      if (a.number != b.number) return static_cast<uint32_t>(a.number) < static_cast<uint32_t>(b.number);
      return a.number_text < b.number_text;
    });
    std::vector<uint32_t> rank(rooms.size());
    for (uint32_t k = 0; k < room_order.size(); ++k) rank[room_order[k]] = k;
    std::vector<ArchiveRoom> sorted_rooms;
    sorted_rooms.reserve(rooms.size());
    for (uint32_t r : room_order) sorted_rooms.push_back(std::move(a_.rooms_[r]));
    a_.rooms_ = std::move(sorted_rooms);
    // Sorted by room, number, date and ID: the captures of one message stand
    // together, the latest capture last (file order decides among equals).
    // The compact keys are sorted first; only messages with equal room,
    // number and date are then compared by ID and capture date.
    struct Key {
      uint32_t room;
      int32_t number;
      int64_t posted;
      uint32_t chunk, index;
    };
    size_t total = 0;
    for (auto& chunk : gathered_) {
      for (ArchiveMessage& message : chunk) message.room = rank[message.room];
      total += chunk.size();
    }
    std::vector<Key, LargeAllocator<Key>> keys;
    keys.reserve(total);
    for (uint32_t c = 0; c < gathered_.size(); ++c)
      for (uint32_t i = 0; i < gathered_[c].size(); ++i) {
        const ArchiveMessage& m = gathered_[c][i];
        keys.push_back(Key{m.room, m.record.Number, m.record.PostedAt.seconds(), c, i});
      }
    auto at = [&](const Key& key) -> const ArchiveMessage& { return gathered_[key.chunk][key.index]; };
    auto same_date = [](const Key& a, const Key& b) {
      return a.room == b.room && a.number == b.number && a.posted == b.posted;
    };
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
      if (a.room != b.room) return a.room < b.room;
      if (a.number != b.number) return a.number < b.number;
      if (a.posted != b.posted) return a.posted < b.posted;
      if (a.chunk != b.chunk) return a.chunk < b.chunk;
      return a.index < b.index;
    });
    for (size_t run = 0; run < keys.size();) {
      size_t run_end = run + 1;
      while (run_end < keys.size() && same_date(keys[run_end], keys[run])) ++run_end;
      if (run_end - run > 1)
        std::stable_sort(keys.begin() + static_cast<std::ptrdiff_t>(run), keys.begin() + static_cast<std::ptrdiff_t>(run_end),
                         [&](const Key& x, const Key& y) {
                           const ArchiveMessage& a = at(x);
                           const ArchiveMessage& b = at(y);
                           if (a.record.Id.view() != b.record.Id.view()) return a.record.Id.view() < b.record.Id.view();
                           if (a.source.has_captured_at != b.source.has_captured_at) return b.source.has_captured_at;
                           return a.source.captured_at < b.source.captured_at;
                         });
      run = run_end;
    }

    auto same = [&](const Key& x, const Key& y) {
      return same_date(x, y) && at(x).record.Id.view() == at(y).record.Id.view();
    };
    size_t groups = 0;
    for (size_t k = 0; k < keys.size(); ++k) groups += k == 0 || !same(keys[k - 1], keys[k]);
    // The messages of one list (the parts of logs on disk) are put in order
    // where they are, without a second list that would touch the memory
    // anew: the winners first, in archive order, then the others cut off.
    const bool in_place = gathered_.size() == 1;
    std::vector<uint32_t> order;  // in place: the index each place takes its message from
    if (in_place)
      order.reserve(keys.size());
    else
      a_.messages_.reserve(groups);
    // A chunk's messages are freed once all have been taken, their pages
    // given back at once: in the usual archive order follows file order, so
    // the copies overlap little.
    std::vector<size_t> left(gathered_.size());
    for (size_t c = 0; c < gathered_.size(); ++c) left[c] = gathered_[c].size();
    size_t done = 0;  // keys before this one are taken
    std::string winner_body, other_body, variant_body;  // bodies of logs on disk
    for (size_t read = 0; read < keys.size();) {
      for (; done < read && !in_place; ++done)
        if (--left[keys[done].chunk] == 0) ReleaseChunk(gathered_[keys[done].chunk]);
      size_t last = read;
      while (last + 1 < keys.size() && same(keys[last + 1], keys[read])) ++last;
      if (in_place) order.push_back(keys[last].index);
      ArchiveMessage& winner =
          in_place ? gathered_[0][keys[last].index] : a_.messages_.emplace_back(at(keys[last]));
      winner.capture_count = static_cast<uint32_t>(last - read + 1);
      winner.variants_begin = static_cast<uint32_t>(a_.variants_.size());
      if (last > read) {
        const std::string_view body = WithoutTrailingNoise(BodyOf(winner.source, winner_body));
        for (size_t k = read; k < last; ++k) {
          const std::string_view other = WithoutTrailingNoise(BodyOf(at(keys[k]).source, other_body));
          if (other == body) continue;
          bool known = false;
          for (size_t v = winner.variants_begin; v < a_.variants_.size() && !known; ++v)
            known = WithoutTrailingNoise(BodyOf(a_.variants_[v], variant_body)) == other;
          if (!known) a_.variants_.push_back(at(keys[k]).source);
        }
      }
      winner.variant_count = static_cast<uint32_t>(a_.variants_.size() - winner.variants_begin);
      read = last + 1;
    }
    if (in_place) {
      for (size_t k = 0; k + 1 < keys.size(); ++k)
        if (same(keys[k], keys[k + 1])) order.push_back(keys[k].index);
      PutInOrder(gathered_[0], order);
      gathered_[0].resize(groups);
      a_.messages_ = std::move(gathered_[0]);
    }
    gathered_ = {};
    for (uint32_t k = 0, r = 0; r < a_.rooms_.size(); ++r) {
      a_.rooms_[r].first_message = k;
      while (k < a_.messages_.size() && a_.messages_[k].room == r) ++k;
      a_.rooms_[r].message_count = k - a_.rooms_[r].first_message;
    }
  }

  // Makes list[k] what list[order[k]] was, for every k (`order` holds
  // every index once), moving each message once along the cycles of
  // `order`. `order` is used up.
  static void PutInOrder(ArchiveMessageList& list, std::vector<uint32_t>& order) {
    constexpr uint32_t kPlaced = UINT32_MAX;
    for (uint32_t start = 0; start < order.size(); ++start) {
      if (order[start] == kPlaced) continue;
      if (order[start] == start) {
        order[start] = kPlaced;
        continue;
      }
      const ArchiveMessage first = list[start];
      uint32_t at = start;
      while (order[at] != start) {
        const uint32_t from = order[at];
        list[at] = list[from];
        order[at] = kPlaced;
        at = from;
      }
      list[at] = first;
      order[at] = kPlaced;
    }
  }

  // The title tree's thread building over the room's messages. A number that
  // stands more than once in the room (a room numbered anew) is threaded
  // once, with its latest posted message; the others follow the thread it
  // ends up in, each a thread of its own.
  void BuildThreads(ArchiveRoom& room) {
    if (room.message_count == 0) return;
    ArchiveMessage* first = &a_.messages_[room.first_message];
    std::vector<MessageRecord*> records;
    records.reserve(room.message_count);
    for (uint32_t k = 0; k < room.message_count; ++k) records.push_back(&first[k].record);
    RemoveDuplicateNumbers(records);
    std::vector<char> threaded(room.message_count, 0);
    for (MessageRecord* record : records) threaded[IndexOf(record) - room.first_message] = 1;
    ThreadList threads;
    SplitThreadRoots(records, threads, {});
    PlaceComments(records, threads, {});

    // The others, by the message that holds their number in the tree.
    std::unordered_map<uint32_t, std::vector<uint32_t>> extra_after;
    for (uint32_t k = 0; k < room.message_count; ++k) {
      if (threaded[k]) continue;
      uint32_t twin = room.first_message + k;
      while (!threaded[twin - room.first_message]) ++twin;  // numbers sort together; the threaded one is last
      extra_after[twin].push_back(room.first_message + k);
    }
    room.thread_order.clear();
    room.thread_order.reserve(room.message_count);
    std::vector<uint32_t> path;          // the entries above the current one
    std::vector<uint32_t> pending_extra;  // to follow the current thread
    auto flush_extra = [&] {
      for (uint32_t extra : pending_extra) {
        ArchiveMessage& m = a_.messages_[extra];
        m.record.TreeLevel = 0;
        m.thread_root = extra;
        m.parent = kNoMessage;
        room.thread_order.push_back(extra);
      }
      pending_extra.clear();
    };
    for (MessageRecord* record : threads) {
      const uint32_t index = IndexOf(record);
      const uint32_t level = record->TreeLevel;
      if (level == 0) flush_extra();
      if (path.size() > level) path.resize(level);
      ArchiveMessage& message = a_.messages_[index];
      message.parent = level > 0 && !path.empty() ? path.back() : kNoMessage;
      message.thread_root = path.empty() ? index : path.front();
      path.push_back(index);
      room.thread_order.push_back(index);
      if (auto it = extra_after.find(index); it != extra_after.end())
        pending_extra.insert(pending_extra.end(), it->second.begin(), it->second.end());
    }
    flush_extra();
  }

  uint32_t IndexOf(const MessageRecord* record) const {
    return static_cast<uint32_t>(reinterpret_cast<const ArchiveMessage*>(record) - a_.messages_.data());
  }

  Archive& a_;
  const ArchiveOptions& options_;
  std::vector<ArchiveMessageList> gathered_;  // the messages of each chunk, in file order
  std::unordered_map<std::string, uint32_t> room_of_;
  std::vector<std::optional<DateTime>> name_date_;  // the capture date the room's name is from
  std::vector<uint32_t> file_room_;                  // the room each log's last chunk ended in
  std::vector<std::optional<DateTime>> file_captured_;
  // What reads a part of a log on disk, kept from part to part.
  struct PartBuffer {
    std::string bytes;
    LineScanner scanner;
  };
  ReusePool<std::unique_ptr<PartBuffer>> buffers_;
  ReusePool<ArchiveMessageList> lists_;  // the emptied message lists of parts read
  bool joined_ = false;                  // gathered_.back() holds parts of logs on disk
  size_t on_disk_bytes_ = 0;             // of the logs left on disk
  // Logs hold about one message in 500 bytes; a list for the messages of
  // one in 320 is seldom too small.
  static constexpr size_t kBytesPerMessage = 320;
};

std::string_view Archive::Text(const Capture& capture) const {
  return files_[capture.file].bytes().substr(capture.begin, capture.end - capture.begin);
}

std::string_view HeaderLineOf(std::string_view capture_text) { return LineAt(capture_text, 0).first; }

std::string_view DateLineOf(std::string_view capture_text) {
  return LineAt(capture_text, LineAt(capture_text, 0).second).first;
}

std::string_view Archive::HeaderLine(const Capture& capture) const { return HeaderLineOf(Text(capture)); }

std::string_view Archive::DateLine(const Capture& capture) const { return DateLineOf(Text(capture)); }

std::string_view Archive::Body(const Capture& capture) const {
  return files_[capture.file].bytes().substr(capture.body_begin, capture.end - capture.body_begin);
}

std::string_view Archive::Title(const ArchiveMessage& message) const {
  return TitleOfHeader(HeaderLine(message.source), message.record);
}

std::string_view TitleOfHeader(std::string_view header, const MessageRecord& record) {
  MesHeaderFields fields;
  if (!GetMesHeader5(header, fields) && !GetMesHeader3(header, fields)) return record.Title.view();
  std::string_view title = fields.title;
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  return title;
}

Deletion Archive::DeletionOf(const ArchiveMessage& message) {
  if (IsSysopDeleted(message.record)) return Deletion::kSysop;
  if (IsAuthorDeleted(message.record)) return Deletion::kPoster;
  return Deletion::kNone;
}

size_t Archive::LineNumberAt(uint32_t file, uint64_t offset) const {
  const std::string_view text = files_[file].bytes().substr(0, offset);
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
    } else if (text[i] == '\r') {
      ++line;
      if (i + 1 < files_[file].bytes().size() && files_[file].bytes()[i + 1] == '\n') ++i;
    }
  }
  return line;
}

uint32_t Archive::Find(uint32_t room, int32_t number) const {
  if (room >= rooms_.size()) return kNoMessage;
  const std::span<const ArchiveMessage> in_room = RoomMessages(rooms_[room]);
  auto after = std::upper_bound(in_room.begin(), in_room.end(), number,
                                [](int32_t n, const ArchiveMessage& m) { return n < m.record.Number; });
  if (after == in_room.begin() || (after - 1)->record.Number != number) return kNoMessage;
  return rooms_[room].first_message + static_cast<uint32_t>(after - 1 - in_room.begin());
}

size_t Archive::IndexBytes() const {
  size_t bytes = messages_.capacity() * sizeof(ArchiveMessage) + variants_.capacity() * sizeof(Capture);
  for (const ArchiveRoom& room : rooms_) bytes += sizeof(ArchiveRoom) + room.thread_order.capacity() * sizeof(uint32_t);
  return bytes;
}

namespace {

// Reads the regular file `path` into `slice` (`capacity` bytes, one more
// than its size when it was looked at). False when it cannot be read or has
// grown to fill the slice (then it is read on its own).
bool ReadIntoSlice(const std::string& path, char* slice, size_t capacity, size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size = 0;
  while (size < capacity) {
    const ssize_t n = ::read(fd, slice + size, capacity - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    size += static_cast<size_t>(n);
  }
  ::close(fd);
  return false;
}

}  // namespace

OpenFd& OpenFd::operator=(OpenFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OpenFd::~OpenFd() {
  if (fd_ >= 0) ::close(fd_);
}

Archive OpenArchive(const std::vector<FileName>& files, const ArchiveOptions& options) {
  Archive archive;
  archive.files_.resize(files.size());
  if (!options.hold_bytes && options.only_holding.empty()) {
    // Regular files stay on disk, read part by part; others are read whole.
    // The logs on disk stay open as long as the archive: at most half the
    // descriptors the process may have, and the logs beyond are read whole.
    size_t may_stay_open = 512;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
      may_stay_open = static_cast<size_t>(limit.rlim_cur / 2);
    size_t open_logs = 0;
    for (size_t i = 0; i < files.size(); ++i) {
      ArchiveFile& file = archive.files_[i];
      file.name = files[i];
      OpenFd fd(open_logs < may_stay_open ? ::open(files[i].path.c_str(), O_RDONLY | O_CLOEXEC) : -1);
      struct stat st;
      if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
        file.on_disk = std::move(fd);
        file.size = static_cast<size_t>(st.st_size);
        ++open_logs;
      } else if (!LogFile::TryRead(files[i].path, file.read)) {
        file.error = CannotOpenMessage(files[i].text);
        file.opened = false;
      }
    }
    ArchiveBuilder(archive, options).Build();
    return archive;
  }
  // Regular files go into one block, each in a slice one byte longer than
  // its size, so that a file that grows meanwhile is noticed.
  std::vector<size_t> slice_at(files.size(), SIZE_MAX), slice_size(files.size(), 0);
  size_t total = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st;
    if (::stat(files[i].path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      slice_at[i] = total;
      slice_size[i] = static_cast<size_t>(st.st_size) + 1;
      total += slice_size[i];
    }
  }
  if (total > 0) archive.block_.reset(static_cast<char*>(AllocateLarge(total)));
  RunOrderedJobs(
      files.size(), std::max(options.jobs, 1),
      [&](size_t i) {
        ArchiveFile& file = archive.files_[i];
        file.name = files[i];
        if (archive.block_ && slice_at[i] != SIZE_MAX) {
          size_t size = 0;
          char* slice = archive.block_.get() + slice_at[i];
          if (ReadIntoSlice(files[i].path, slice, slice_size[i], size)) {
            file.in_block = std::string_view(slice, size);
            return;
          }
        }
        if (!LogFile::TryRead(files[i].path, file.read)) {
          file.error = CannotOpenMessage(files[i].text);
          file.opened = false;
        }
      },
      [](size_t) {});
  ArchiveBuilder(archive, options).Build();
  return archive;
}

Archive OpenArchiveFromTexts(const std::vector<std::pair<std::string, std::string>>& names_and_texts,
                             const ArchiveOptions& options) {
  Archive archive;
  for (const auto& [name, text] : names_and_texts) {
    ArchiveFile& file = archive.files_.emplace_back();
    file.name = FileName{name, name};
    file.given = text;
  }
  ArchiveBuilder(archive, options).Build();
  return archive;
}

}  // namespace fenrik
