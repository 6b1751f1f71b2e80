#pragma once
// The lines of the known-ID file held in memory: read whole as lines, only
// ever appended to, written back whole with CR LF line ends. The first eight
// bytes of every line are kept in a set, so whether an ID is already listed
// is known at once.
//
// A file of a million lines is read and written at the speed of its bytes:
// the bytes read stay as they are (no copy per line), the set holds eight
// bytes per line in one array sized once, and a file whose lines all end with
// CR LF is written back with one write of the bytes read.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/atomic_file.h"
#include "logmodel/date_time.h"
#include "logmodel/file_system.h"
#include "logmodel/log_file.h"
#include "logmodel/message_record.h"
#include "reports/run_context.h"

namespace fenrik {

// Gives back the slots of a KeySet of `count` slots.
struct FreeKeySlots {
  size_t count = 0;
  void operator()(uint64_t* slots) const;
};

// A set of 64-bit keys: open addressing with linear probing, at most half
// full, in memory from the system (huge pages for large sets).
class KeySet {
 public:
  KeySet() = default;
  KeySet(KeySet&& other) noexcept;
  KeySet& operator=(KeySet&& other) noexcept;

  void Clear();
  // Room for `count` keys without growing.
  void Reserve(size_t count);
  void Insert(uint64_t key);
  // Inserts `count` keys, fetching their slots from memory together.
  void InsertMany(const uint64_t* keys, size_t count);
  bool Contains(uint64_t key) const;

 private:
  static size_t Hash(uint64_t key);
  void InsertHashed(uint64_t key, size_t hash);
  void Rebuild(size_t capacity);

  // 0 marks a free slot; the key 0 itself is kept in has_zero_.
  std::unique_ptr<uint64_t[], FreeKeySlots> slots_;
  size_t capacity_ = 0;  // a power of two, or 0
  size_t used_ = 0;
  bool has_zero_ = false;
};

class KnownIdLines {
 public:
  // Drops every line.
  void Clear();
  // Replaces the lines by those of `file` (a line ends at CR, LF or CR LF; a
  // last line without a line end still counts). A file that cannot be read
  // ends the run with "ﾌｧｲﾙ %s は開けません".
  void Load(const FileName& file, FileSystem& fs = PosixFileSystem());
  // Writes every line with CR LF to `file`, replacing it only when complete;
  // a failure ends the run with "ﾌｧｲﾙ %s を作成できません" and leaves it as it was.
  // The file is written through `fs`.
  void Save(const FileName& file, FileSystem& fs = PosixFileSystem()) const;
  // Save in two steps, for a caller with other work to do meanwhile:
  // BeginSave writes the lines loaded to a temporary file beside `file` and
  // starts syncing them (it reads nothing else, so lines may be appended on
  // another thread meanwhile); FinishSave writes the lines appended and puts the file
  // in place of `file`. Dropping the writer between them leaves `file` as it was.
  std::unique_ptr<AtomicFileWriter> BeginSave(const FileName& file, FileSystem& fs = PosixFileSystem()) const;
  void FinishSave(std::unique_ptr<AtomicFileWriter> writer) const;

  void Append(std::string_view line);
  size_t size() const { return loaded_lines_ + added_.size(); }
  // The line at `index`. The lines loaded are found by a walk over the bytes
  // the first time one of them is asked for (a change: no other thread may
  // use the lines during that call); the lines appended at once.
  std::string_view line(size_t index) const;
  // True when some line's first eight bytes (the whole line when shorter)
  // equal `id` exactly.
  bool Lists(std::string_view id) const;

 private:
  struct Span {
    size_t offset;
    size_t size;
  };
  void Insert(std::string_view line);
  // A writer for `file` that has written the lines loaded, each with CR LF.
  std::unique_ptr<AtomicFileWriter> WriteLoaded(const FileName& file, FileSystem& fs) const;
  // Keys of the lines of up to seven bytes: the bytes and their count.
  static uint64_t ShortKey(std::string_view text);

  LogFile loaded_;              // the bytes of the file loaded
  size_t loaded_lines_ = 0;
  bool loaded_crlf_only_ = true;  // every loaded line ends with CR LF
  mutable std::vector<Span> loaded_spans_;  // filled by line() when first needed
  std::string added_text_;      // the lines appended, one after the other
  std::vector<Span> added_;
  KeySet full_;   // the first eight bytes of the lines of eight bytes or more
  KeySet short_;  // ShortKey of the shorter lines
};

// Appends the marker line of `entry_text` ("; - " entry "- " yyyy/mm/dd hh:nn
// of `now`), then for every message of `sorted` (by Number ascending) whose ID
// no line lists yet, its ID line: the first eight bytes of the ID, the number
// as "%.5d", the date "yyyy/mm/dd hh:nn" and the handle, separated by blanks.
// `progress`, when given, is called with the message's position before each.
template <typename Progress>
void AddUnseenIds(KnownIdLines& lines, std::string_view entry_text, DateTime now,
                  const std::vector<MessageRecord*>& sorted, Progress&& progress);
void AddUnseenIds(KnownIdLines& lines, std::string_view entry_text, DateTime now,
                  const std::vector<MessageRecord*>& sorted);

// The marker line and an ID line, as AddUnseenIds writes them.
std::string KnownIdMarkerLine(std::string_view entry_text, DateTime now);
std::string KnownIdLine(const MessageRecord& message);

template <typename Progress>
void AddUnseenIds(KnownIdLines& lines, std::string_view entry_text, DateTime now,
                  const std::vector<MessageRecord*>& sorted, Progress&& progress) {
  lines.Append(KnownIdMarkerLine(entry_text, now));
  for (size_t k = 0; k < sorted.size(); ++k) {
    progress(k);
    const MessageRecord& message = *sorted[k];
    if (!lines.Lists(message.Id.view())) lines.Append(KnownIdLine(message));
  }
}

}  // namespace fenrik
