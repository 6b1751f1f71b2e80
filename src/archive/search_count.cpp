#include "archive/search_count.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

#include "archive/chunk_reading.h"
#include "archive/log_chunks.h"
#include "archive/pattern_matcher.h"
#include "archive/reuse_pool.h"
#include "logmodel/ordered_jobs.h"

namespace fenrik {
namespace {

// Chunks of about 512 kB: they stay in the cache while they are read, and the
// buffers of two threads take little memory.
constexpr size_t kChunkSize = size_t{512} << 10;

uint64_t Mix(uint64_t h, uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 32);
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

struct OpenLog {
  int fd = -1;
  size_t size = 0;
};

// One message of a chunk: its room as the chunk names it, the hash of its
// number, date and ID, whether its capture holds the bytes; and for one that
// does, what decides the search when its captures merge.
struct Entry {
  uint32_t room;
  bool holds;
  bool found;       // the search finds it in this capture (filters aside)
  bool body_found;  // in this capture's body
  bool wanted;      // the filters take it
  uint64_t hash;
  int32_t number;
  DateTime posted;
  FixedText<10> id;
  size_t body_begin, body_end;  // in the log, trailing noise left out
};

struct ChunkRoomKey {
  std::string key;  // forum and room number
  std::optional<DateTime> captured_at;
};

struct ChunkEntries {
  std::vector<ChunkRoomKey> rooms;  // of each forum header line
  std::vector<Entry> entries;
  bool trouble = false;
};

// A capture that holds the bytes, with the archive's room and its place.
struct Held {
  uint64_t hash;
  const Entry* entry;
  uint32_t room, file;
  uint64_t order;  // file order over all logs
  DateTime captured_at;
  bool has_captured_at;
};

class Counter {
 public:
  Counter(const ArchiveOptions& options, const SearchQuery& query)
      : options_(options), fs_(*options.file_system), query_(query), matcher_(query.pattern, false) {}

  std::optional<size_t> Count(const std::vector<FileName>& files) {
    std::vector<OpenLog> logs(files.size());
    struct Closer {
      FileSystem& fs;
      std::vector<OpenLog>& logs;
      ~Closer() {
        for (const OpenLog& log : logs)
          if (log.fd >= 0) fs.Close(log.fd);
      }
    } closer{fs_, logs};
    for (size_t f = 0; f < files.size(); ++f) {
      struct stat st;
      logs[f].fd = fs_.OpenForReading(files[f].path.c_str(), &st);
      if (logs[f].fd < 0 || !S_ISREG(st.st_mode)) return std::nullopt;
      logs[f].size = static_cast<size_t>(st.st_size);
    }
    std::vector<Chunk> chunks;
    std::string window;
    for (uint32_t f = 0; f < logs.size(); ++f)
      if (!PlanLogChunks(fs_, f, logs[f].fd, logs[f].size, kChunkSize, window, chunks)) return std::nullopt;

    std::vector<ChunkEntries> results(chunks.size());
    std::vector<uint32_t> file_room(files.size(), kInheritedRoom);
    std::vector<std::optional<DateTime>> file_captured(files.size());
    std::unordered_map<std::string, uint32_t> room_of;
    uint32_t rooms = 0;
    std::vector<Held> held;
    std::vector<uint64_t> others;  // the hashes of the captures without the bytes
    std::vector<std::vector<Entry>> kept_entries;  // what `held` points into
    uint64_t order = 0;
    bool trouble = false;
    RunOrderedJobs(
        chunks.size(), std::max(options_.jobs, 1),
        [&](size_t i) { ReadChunkEntries(logs[chunks[i].file], chunks[i], results[i]); },
        [&](size_t i) {
          ChunkEntries& result = results[i];
          trouble = trouble || result.trouble;
          const uint32_t file = chunks[i].file;
          // The archive's rooms: by forum and number, or the unknown room of a log.
          std::vector<uint32_t> room_ids(result.rooms.size());
          for (size_t r = 0; r < result.rooms.size(); ++r) {
            const auto [it, added] = room_of.try_emplace(result.rooms[r].key, rooms);
            if (added) ++rooms;
            room_ids[r] = it->second;
          }
          std::vector<Entry>& kept = kept_entries.emplace_back();
          for (const Entry& entry : result.entries)
            if (entry.holds) kept.push_back(entry);
          size_t k = 0;
          for (const Entry& entry : result.entries) {
            uint32_t room;
            std::optional<DateTime> captured;
            if (entry.room == kInheritedRoom) {
              if (file_room[file] == kInheritedRoom) file_room[file] = rooms++;
              room = file_room[file];
              captured = file_captured[file];
            } else {
              room = room_ids[entry.room];
              captured = result.rooms[entry.room].captured_at;
            }
            const uint64_t hash = Mix(entry.hash, room) | 1;
            if (entry.holds) {
              held.push_back(Held{hash, &kept[k++], room, file, order, captured.value_or(DateTime()),
                                  captured.has_value()});
            } else {
              others.push_back(hash);
            }
            ++order;
          }
          if (!room_ids.empty()) {
            file_room[file] = room_ids.back();
            file_captured[file] = result.rooms.back().captured_at;
          }
          result = ChunkEntries();
        });
    if (trouble) return std::nullopt;
    return Merged(logs, held, others);
  }

  // The count over the captures that hold the bytes: one per message, or,
  // for a message captured more than once, as the archive merges it.
  std::optional<size_t> Merged(const std::vector<OpenLog>& logs, std::vector<Held>& held,
                               const std::vector<uint64_t>& others) const {
    if (held.empty()) return size_t{0};
    size_t slots = 16;
    while (slots < held.size() * 2) slots *= 2;
    std::vector<uint64_t> table(slots, 0);
    std::vector<uint32_t> count(slots, 0);
    auto slot_of = [&](uint64_t h) {
      size_t s = h & (slots - 1);
      while (table[s] != 0 && table[s] != h) s = (s + 1) & (slots - 1);
      return s;
    };
    for (const Held& h : held) {
      const size_t s = slot_of(h.hash);
      table[s] = h.hash;
      ++count[s];
    }
    // Another capture of a message that holds the bytes, without them: it
    // may be the latest; the archive decides.
    for (uint64_t h : others)
      if (table[slot_of(h)] == h) return std::nullopt;
    size_t found = 0;
    std::vector<const Held*> grouped;
    for (const Held& h : held) {
      if (count[slot_of(h.hash)] == 1) {
        found += h.entry->found && h.entry->wanted;
      } else {
        grouped.push_back(&h);
      }
    }
    // Captures of one message side by side, in file order.
    auto key = [](const Held* h) {
      return std::make_tuple(h->room, h->entry->number, h->entry->posted.seconds(), h->entry->id.view(), h->order);
    };
    std::sort(grouped.begin(), grouped.end(), [&](const Held* a, const Held* b) { return key(a) < key(b); });
    for (size_t first = 0; first < grouped.size();) {
      size_t last = first + 1;
      while (last < grouped.size() && std::get<0>(key(grouped[last])) == std::get<0>(key(grouped[first])) &&
             std::get<1>(key(grouped[last])) == std::get<1>(key(grouped[first])) &&
             std::get<2>(key(grouped[last])) == std::get<2>(key(grouped[first])) &&
             std::get<3>(key(grouped[last])) == std::get<3>(key(grouped[first])))
        ++last;
      // The latest capture gives the message: the latest capture date, the
      // later in file order among equal ones.
      const Held* winner = grouped[first];
      for (size_t k = first + 1; k < last; ++k) {
        const Held* h = grouped[k];
        if (std::make_tuple(h->has_captured_at, h->captured_at.seconds(), h->order) >=
            std::make_tuple(winner->has_captured_at, winner->captured_at.seconds(), winner->order))
          winner = h;
      }
      bool result = winner->entry->found;
      // Else a capture whose body differs from the latest one's: a variant.
      for (size_t k = first; k < last && !result && (query_.fields & kSearchBody); ++k) {
        const Held* h = grouped[k];
        if (h == winner || !h->entry->body_found) continue;
        std::optional<bool> differ = BodiesDiffer(logs, *h, *winner);
        if (!differ) return std::nullopt;
        result = *differ;
      }
      found += result && winner->entry->wanted;
      first = last;
    }
    return found;
  }

  std::optional<bool> BodiesDiffer(const std::vector<OpenLog>& logs, const Held& a, const Held& b) const {
    const size_t a_size = a.entry->body_end - a.entry->body_begin, b_size = b.entry->body_end - b.entry->body_begin;
    if (a_size != b_size) return true;
    std::string a_body, b_body;
    if (!ReadBytesAt(fs_, logs[a.file].fd, a.entry->body_begin, a_size, a_body) ||
        !ReadBytesAt(fs_, logs[b.file].fd, b.entry->body_begin, b_size, b_body))
      return std::nullopt;
    return std::string_view(a_body.data(), a_size) != std::string_view(b_body.data(), b_size);
  }

 private:
  // Reads a chunk's messages with the archive's reader, and keeps of each
  // its entry.
  void ReadChunkEntries(const OpenLog& log, const Chunk& chunk, ChunkEntries& out) {
    std::string buffer = buffers_.Take();
    ChunkResult read;
    read.messages = lists_.Take();
    read.messages.clear();
    const size_t size = chunk.end - chunk.begin;
    if (!ReadBytesAt(fs_, log.fd, chunk.begin, size, buffer)) {
      out.trouble = true;
    } else {
      const std::string_view text(buffer.data(), size);
      ReadChunk(text, Chunk{chunk.file, 0, size}, options_.delimiter_switch, false, read);
      if (!read.error.empty()) out.trouble = true;
      out.rooms.reserve(read.rooms.size());
      for (const ChunkRoom& room : read.rooms)
        out.rooms.push_back(ChunkRoomKey{room.forum + '\x01' + room.number_text, room.captured_at});
      Select(text, chunk.begin, read.messages, out.entries);
    }
    lists_.Give(std::move(read.messages));
    buffers_.Give(std::move(buffer));
  }

  void Select(std::string_view text, size_t base, const ArchiveMessageList& messages, std::vector<Entry>& entries) const {
    entries.reserve(messages.size());
    const std::string& bytes = query_.pattern;
    const size_t limit = messages.empty() ? 0 : messages.back().source.end;
    size_t hit = 0;
    bool hit_known = false;
    for (const ArchiveMessage& message : messages) {
      const size_t begin = message.source.begin, end = message.source.end;
      if (!hit_known || (hit < begin && hit != std::string_view::npos)) {
        const void* at = begin < limit ? ::memmem(text.data() + begin, limit - begin, bytes.data(), bytes.size()) : nullptr;
        hit = at == nullptr ? std::string_view::npos : static_cast<size_t>(static_cast<const char*>(at) - text.data());
        hit_known = true;
      }
      Entry& entry = entries.emplace_back();
      entry.room = message.room;
      entry.holds = hit < end;
      uint64_t h = Mix(static_cast<uint32_t>(message.record.Number), static_cast<uint64_t>(message.record.PostedAt.seconds()));
      for (char c : message.record.Id.view()) h = Mix(h, static_cast<unsigned char>(c));
      entry.hash = h;
      if (!entry.holds) continue;
      entry.wanted = Wanted(message.record);
      entry.body_found = (query_.fields & kSearchBody) && BodyFinds(text, message.source);
      entry.found = entry.body_found || HeaderFinds(text, message);
      entry.number = message.record.Number;
      entry.posted = message.record.PostedAt;
      entry.id = message.record.Id;
      const size_t body_begin = message.source.body_begin;
      entry.body_begin = base + body_begin;
      entry.body_end = entry.body_begin + WithoutTrailingNoise(text.substr(body_begin, end - body_begin)).size();
    }
  }

  // The search's filters besides the room (a room filter is left to the archive).
  bool Wanted(const MessageRecord& record) const {
    if (!query_.id.empty() && record.Id.view() != query_.id) return false;
    if (query_.from && record.PostedAt < *query_.from) return false;
    if (query_.to && record.PostedAt > *query_.to) return false;
    if (query_.accept && !query_.accept(record)) return false;
    return true;
  }

  // Whether the search finds the pattern in this capture's title, ID or handle.
  bool HeaderFinds(std::string_view text, const ArchiveMessage& message) const {
    const Capture& capture = message.source;
    const unsigned fields = query_.fields;
    constexpr size_t kNone = std::string_view::npos;
    if (fields & kSearchTitle) {
      const std::string_view captured = text.substr(capture.begin, capture.end - capture.begin);
      size_t line_end = 0;
      while (line_end < captured.size() && !IsLineEnd(captured[line_end])) ++line_end;
      if (matcher_.FindInLine(TitleOfHeader(captured.substr(0, line_end), message.record)) != kNone) return true;
    }
    if ((fields & kSearchId) && matcher_.FindInLine(message.record.Id.view()) != kNone) return true;
    return (fields & kSearchHandle) && matcher_.FindInLine(message.record.Handle.view()) != kNone;
  }

  // Whether it finds the pattern on a line of this capture's body.
  bool BodyFinds(std::string_view text, const Capture& capture) const {
    const std::string_view body = text.substr(capture.body_begin, capture.end - capture.body_begin);
    size_t start = 0;
    while (start < body.size()) {
      size_t end = start;
      while (end < body.size() && !IsLineEnd(body[end])) ++end;
      if (matcher_.FindInLine(body.substr(start, end - start)) != std::string_view::npos) return true;
      start = end + 1;
    }
    return false;
  }

  const ArchiveOptions& options_;
  FileSystem& fs_;
  const SearchQuery& query_;
  PatternMatcher matcher_;
  // Each chunk's read buffer and message list, reused by the next chunk.
  ReusePool<std::string> buffers_;
  ReusePool<ArchiveMessageList> lists_;
};

}  // namespace

std::optional<size_t> CountSearchMatches(const std::vector<FileName>& files, const ArchiveOptions& options,
                                         const SearchQuery& query) {
  if (query.ignore_case || query.room != kAnyRoom) return std::nullopt;
  if (query.pattern.empty() || query.pattern.find_first_of("\r\n") != std::string::npos) return size_t{0};
  return Counter(options, query).Count(files);
}

}  // namespace fenrik
