#include "archive/archive_builder.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include "archive/capture_selection.h"
#include "archive/chunk_reading.h"
#include "archive/forum_header_fields.h"
#include "archive/log_chunks.h"
#include "archive/reuse_pool.h"
#include "logmodel/messages.h"
#include "logmodel/ordered_jobs.h"
#include "logmodel/thread_building.h"

namespace fenrik {

static_assert(offsetof(ArchiveMessage, record) == 0, "thread building hands back record pointers");

// Fills an archive whose files are set: the chunks of every log read on the
// workers and gathered in file order, the rooms named, the captures merged
// and the rooms' threads built.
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
      if (file.on_disk.get() < 0) {
        PlanTextChunks(f, file.bytes(), target, chunks);
        continue;
      }
      on_disk_bytes_ += file.size;
      // Chunks of about 512 kB: they stay in the cache while they are read,
      // and the buffers of two threads take little memory.
      if (!PlanLogChunks(*a_.fs_, f, file.on_disk.get(), file.size, size_t{512} << 10, window, chunks))
        file.error = CannotOpenMessage(file.name.text);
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
            ReadChunkOnDisk(file, chunks[i], results[i]);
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
            GatherChunkOnDisk(results[i].messages);
          } else {
            gathered_.push_back(std::move(results[i].messages));
            joined_ = false;
          }
        });
    if (selection) AddRelatedCaptures(chunks, *selection);
  }

  // The messages of a chunk of a log on disk join those of the chunks
  // before in one list, taken in huge pages for the messages the logs' size
  // suggests (what is not filled is never touched), which Merge then puts
  // in order where it is. The small lists of the chunks go back to the pool
  // for the next chunks: the messages' pages are touched once, not once in a
  // chunk's list and again in the archive's. Logs with more messages than
  // that go on in another list rather than grow the list by a copy.
  void GatherChunkOnDisk(ArchiveMessageList& chunk) {
    if (!joined_ || gathered_.empty() || gathered_.back().size() + chunk.size() > gathered_.back().capacity()) {
      gathered_.emplace_back().reserve(std::max(on_disk_bytes_ / kBytesPerMessage, chunk.size()));
      joined_ = true;
    }
    gathered_.back().insert(gathered_.back().end(), chunk.begin(), chunk.end());
    chunk.clear();
    lists_.Give(std::move(chunk));
  }

  // Reads a chunk of a log left on disk into a reused buffer, and its
  // messages with offsets of the whole log.
  void ReadChunkOnDisk(const ArchiveFile& file, const Chunk& chunk, ChunkResult& out) {
    out.messages = lists_.Take();
    std::unique_ptr<ChunkBuffer> buffer = buffers_.Take();
    if (!buffer) buffer = std::make_unique<ChunkBuffer>();
    const size_t size = chunk.end - chunk.begin;
    if (!ReadBytesAt(*a_.fs_, file.on_disk.get(), chunk.begin, size, buffer->bytes)) {
      out.error = CannotOpenMessage(file.name.text);
    } else {
      ReadChunk(std::string_view(buffer->bytes.data(), size), Chunk{chunk.file, 0, size}, options_.delimiter_switch,
                options_.char_counts, out, &buffer->scanner);
      for (ArchiveMessage& message : out.messages) {
        message.source.begin += chunk.begin;
        message.source.body_begin += chunk.begin;
        message.source.end += chunk.begin;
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
    if (!ReadBytesAt(*a_.fs_, file.on_disk.get(), capture.body_begin, size, buffer)) return {};
    return std::string_view(buffer.data(), size);
  }

  // The other captures of the messages a selection kept, from the chunks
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
  // the system now: the allocator would keep them for later allocations, while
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
    // The messages of one list (the chunks of logs on disk) are put in order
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
  // What reads a chunk of a log on disk, kept from chunk to chunk.
  struct ChunkBuffer {
    std::string bytes;
    LineScanner scanner;
  };
  ReusePool<std::unique_ptr<ChunkBuffer>> buffers_;
  ReusePool<ArchiveMessageList> lists_;  // the emptied message lists of chunks read
  bool joined_ = false;                  // gathered_.back() holds chunks of logs on disk
  size_t on_disk_bytes_ = 0;             // of the logs left on disk
  // Logs hold about one message in 500 bytes; a list for the messages of
  // one in 320 is seldom too small.
  static constexpr size_t kBytesPerMessage = 320;
};

void BuildArchive(Archive& archive, const ArchiveOptions& options) { ArchiveBuilder(archive, options).Build(); }

}  // namespace fenrik
