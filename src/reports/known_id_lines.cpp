/*
 * Keeps the lines of a known-ID file in memory and answers whether an ID is listed, keyed by the
 * start of each line. A line of eight or more bytes goes into full_ as its first eight bytes read
 * as a 64-bit value; a shorter line goes into short_ with its length in the top byte. KeySet is an
 * open-addressing set with linear probing and a power-of-two capacity; 0 marks a free slot, so a
 * key 0 is kept as a flag. Load reads the file and fills the sets in batches, noting whether every
 * line ends with CR LF, and Append keeps new lines in a text buffer of their own. Saving writes
 * the loaded lines, then the appended ones, and commits the atomic writer last.
 */
#include "reports/known_id_lines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "logmodel/atomic_file.h"
#include "logmodel/large_allocator.h"
#include "logmodel/log_lines.h"
#include "logmodel/text_format.h"

namespace fenrik {
namespace {

// Reads eight bytes from any alignment in the machine's byte order; the caller must have eight
// bytes at `p`.
uint64_t Load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Calls `on_line(begin, end)` for the lines of `text` (those of ForEachLine)
// and returns whether every one of them ends with CR LF.
template <typename OnLine>
bool ForEachLineWithEnds(std::string_view text, OnLine&& on_line) {
  bool crlf_only = true;
  ForEachLine(text, [&](std::string_view line) {
    const size_t begin = static_cast<size_t>(line.data() - text.data());
    const size_t end = begin + line.size();
    on_line(begin, end);
    // A line counts as CR LF only when the two bytes after it are CR and LF, so a last line with
    // no line end makes the result false.
    if (!(end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')) crlf_only = false;
  });
  return crlf_only;
}

// Lines with CR LF gathered into blocks for `writer`.
class LineBlockWriter {
 public:
  explicit LineBlockWriter(AtomicFileWriter& writer) : writer_(writer) { block_.reserve(kSize); }
  void Add(std::string_view line) {
    // Flushes before the block would pass 64 KiB; a longer line is still appended whole after the
    // flush.
    if (block_.size() + line.size() + 2 > kSize) Flush();
    block_.append(line);
    block_.append("\r\n");
  }
  // Callers call Flush once more at the end to write what is left in the block.
  void Flush() {
    writer_.Write(block_);
    block_.clear();
  }

 private:
  static constexpr size_t kSize = size_t{1} << 16;
  AtomicFileWriter& writer_;
  std::string block_;
};

}  // namespace

// Frees the way Rebuild allocated: `count` is the capacity, and the same size threshold chooses
// between FreeLarge and delete[].
void FreeKeySlots::operator()(uint64_t* slots) const {
  if (count * sizeof(uint64_t) >= kLargeFrom)
    FreeLarge(slots, count * sizeof(uint64_t));
  else
    delete[] slots;
}

size_t KeySet::Hash(uint64_t key) {
  // Every byte of the key must reach the low bits the slot is taken from:
  // IDs share their first letters and differ in their last digits, which lie
  // in the high bytes. A full 64-bit finaliser mixes them all.
  uint64_t h = key;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

// The moved-from set is left with capacity 0, so Contains finds nothing and the next Insert builds
// 64 slots.
KeySet::KeySet(KeySet&& other) noexcept
    : slots_(std::move(other.slots_)),
      capacity_(std::exchange(other.capacity_, 0)),
      used_(std::exchange(other.used_, 0)),
      has_zero_(std::exchange(other.has_zero_, false)) {}

KeySet& KeySet::operator=(KeySet&& other) noexcept {
  slots_ = std::move(other.slots_);
  capacity_ = std::exchange(other.capacity_, 0);
  used_ = std::exchange(other.used_, 0);
  has_zero_ = std::exchange(other.has_zero_, false);
  return *this;
}

void KeySet::Clear() {
  slots_.reset();
  capacity_ = used_ = 0;
  has_zero_ = false;
}

// The new array is allocated and zeroed before the swap, so a failed allocation leaves the set as
// it was; `used_` restarts at 0 because InsertHashed counts each key it puts back.
void KeySet::Rebuild(size_t capacity) {
  uint64_t* fresh;
  if (capacity * sizeof(uint64_t) >= kLargeFrom) {
    fresh = static_cast<uint64_t*>(AllocateLarge(capacity * sizeof(uint64_t)));
    if (fresh == nullptr) throw std::bad_alloc();
    // The block may be memory another array used and freed: every slot must start free.
    std::memset(fresh, 0, capacity * sizeof(uint64_t));
  } else {
    fresh = new uint64_t[capacity]();
  }
  std::unique_ptr<uint64_t[], FreeKeySlots> old(fresh, FreeKeySlots{capacity});
  old.swap(slots_);
  const size_t old_capacity = capacity_;
  capacity_ = capacity;
  used_ = 0;
  for (size_t i = 0; i < old_capacity; ++i)
    if (old[i] != 0) InsertHashed(old[i], Hash(old[i]));
}

// Keeps capacity at least twice the count, so at least half the slots are free and a probe always
// ends; capacity stays a power of two for the mask, e.g. 64 slots and 33 keys give 128.
void KeySet::Reserve(size_t count) {
  size_t capacity = capacity_ == 0 ? 64 : capacity_;
  while (capacity < 2 * count) capacity *= 2;
  if (capacity != capacity_) Rebuild(capacity);
}

// Probes slot after slot from the hash, stopping at the same key (a duplicate is not counted
// again) or at the first free slot.
void KeySet::InsertHashed(uint64_t key, size_t hash) {
  const size_t mask = capacity_ - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return;
    if (slots_[i] == 0) {
      slots_[i] = key;
      ++used_;
      return;
    }
  }
}

void KeySet::Insert(uint64_t key) {
  // 0 marks a free slot, so it cannot be stored in one.
  if (key == 0) {
    has_zero_ = true;
    return;
  }
  Reserve(used_ + 1);
  InsertHashed(key, Hash(key));
}

void KeySet::InsertMany(const uint64_t* keys, size_t count) {
  // Reserves room for all `count` keys before the mask is taken, so the capacity cannot change
  // inside the loop; each batch's hashes are computed and their slots prefetched before any of
  // them is inserted.
  Reserve(used_ + count);
  constexpr size_t kBatch = 128;
  size_t hashes[kBatch];
  const size_t mask = capacity_ - 1;
  for (size_t from = 0; from < count; from += kBatch) {
    const size_t n = std::min(kBatch, count - from);
    for (size_t i = 0; i < n; ++i) {
      hashes[i] = Hash(keys[from + i]);
      __builtin_prefetch(&slots_[hashes[i] & mask], 1);
    }
    for (size_t i = 0; i < n; ++i) {
      if (keys[from + i] == 0)
        has_zero_ = true;
      else
        InsertHashed(keys[from + i], hashes[i]);
    }
  }
}

bool KeySet::Contains(uint64_t key) const {
  if (key == 0) return has_zero_;
  // No slots allocated yet, so there is nothing to probe.
  if (capacity_ == 0) return false;
  const size_t mask = capacity_ - 1;
  for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return true;
    if (slots_[i] == 0) return false;
  }
}

uint64_t KnownIdLines::ShortKey(std::string_view text) {
  uint64_t key = 0;
  // The length in the top byte keeps apart texts that differ only by trailing zero bytes; callers
  // pass fewer than eight bytes.
  if (!text.empty()) std::memcpy(&key, text.data(), text.size());  // at most seven bytes
  return key | (uint64_t{text.size()} << 56);
}

// Only the first eight bytes of a line count, so a line that begins with an ID lists that ID.
void KnownIdLines::Insert(std::string_view line) {
  if (line.size() >= 8)
    full_.Insert(Load8(line.data()));
  else
    short_.Insert(ShortKey(line));
}

void KnownIdLines::Clear() {
  loaded_ = LogFile();
  loaded_lines_ = 0;
  loaded_crlf_only_ = true;
  loaded_spans_.clear();
  added_text_.clear();
  added_.clear();
  full_.Clear();
  short_.Clear();
}

// The file is read before Clear, so a failed read leaves the loaded lines as they were.
void KnownIdLines::Load(const FileName& file, FileSystem& fs) {
  LogFile bytes = LogFile::Read(file.path, file.text, fs);
  Clear();
  loaded_ = std::move(bytes);
  const std::string_view text = loaded_.bytes();
  // Room for the lines a file of this size usually holds (some 40 bytes
  // each), so that the set is seldom rebuilt while it is filled.
  full_.Reserve(text.size() / 32);
  // The keys go to the set in batches, whose slots are fetched together.
  constexpr size_t kBatch = 256;
  uint64_t keys[kBatch];
  size_t pending = 0;
  loaded_crlf_only_ = ForEachLineWithEnds(text, [&](size_t begin, size_t end) {
    ++loaded_lines_;
    if (end - begin < 8) {
      short_.Insert(ShortKey(text.substr(begin, end - begin)));
      return;
    }
    keys[pending++] = Load8(text.data() + begin);
    if (pending == kBatch) {
      full_.InsertMany(keys, pending);
      pending = 0;
    }
  });
  // Inserts the last, partly filled batch.
  full_.InsertMany(keys, pending);
}

void KnownIdLines::Save(const FileName& file, FileSystem& fs) const { FinishSave(WriteLoaded(file, fs)); }

// The loaded part is written and StartSync is called before returning; the caller hands the writer
// to FinishSave to add the appended lines and commit.
std::unique_ptr<AtomicFileWriter> KnownIdLines::BeginSave(const FileName& file, FileSystem& fs) const {
  std::unique_ptr<AtomicFileWriter> writer = WriteLoaded(file, fs);
  writer->StartSync();
  return writer;
}

std::unique_ptr<AtomicFileWriter> KnownIdLines::WriteLoaded(const FileName& file, FileSystem& fs) const {
  // When every loaded line already ends with CR LF the bytes go out unchanged; otherwise each line
  // is written again with CR LF.
  auto writer = std::make_unique<AtomicFileWriter>(file.path, file.text, FileSync::kEach, fs);
  if (loaded_crlf_only_) {
    writer->Write(loaded_.bytes());  // already the lines with CR LF
  } else {
    LineBlockWriter lines(*writer);
    ForEachLine(loaded_.bytes(), [&](std::string_view line) { lines.Add(line); });
    lines.Flush();
  }
  return writer;
}

void KnownIdLines::FinishSave(std::unique_ptr<AtomicFileWriter> writer) const {
  LineBlockWriter lines(*writer);
  // Indices from loaded_lines_ up to size() are the appended lines; Commit comes only after the
  // last block is written.
  for (size_t i = loaded_lines_; i < size(); ++i) lines.Add(line(i));
  lines.Flush();
  writer->Commit();
}

void KnownIdLines::Append(std::string_view line) {
  // An offset into added_text_ is stored rather than a view, since appending can move the buffer.
  added_.push_back(Span{added_text_.size(), line.size()});
  added_text_.append(line);
  Insert(line);
}

std::string_view KnownIdLines::line(size_t index) const {
  if (index >= loaded_lines_) {
    const Span& span = added_[index - loaded_lines_];
    return std::string_view(added_text_).substr(span.offset, span.size);
  }
  const std::string_view text = loaded_.bytes();
  // The spans of the loaded lines are built on the first call, by the same walk Load counted with,
  // so the indices agree.
  if (loaded_spans_.empty()) {
    loaded_spans_.reserve(loaded_lines_);
    ForEachLineWithEnds(text, [&](size_t begin, size_t end) { loaded_spans_.push_back(Span{begin, end - begin}); });
  }
  return text.substr(loaded_spans_[index].offset, loaded_spans_[index].size);
}

bool KnownIdLines::Lists(std::string_view id) const {
  // An 8-byte ID is matched against the first eight bytes of the long lines; a shorter one matches
  // only a line that is exactly that text.
  if (id.size() > 8) return false;  // no line's first eight bytes are longer
  return id.size() == 8 ? full_.Contains(Load8(id.data())) : short_.Contains(ShortKey(id));
}

std::string KnownIdMarkerLine(std::string_view entry_text, DateTime now) {
  std::string line = "; - ";
  line.append(entry_text);
  line.append("- ");
  AppendDateTime(line, "yyyy/mm/dd hh:mm", now);
  return line;
}

// The first eight bytes of the ID, the number zero-padded to five digits between spaces (42 gives
// " 00042 "), the posting time, a space and the handle.
std::string KnownIdLine(const MessageRecord& message) {
  std::string line(message.Id.view().substr(0, 8));
  AppendFormat(line, " %.5d ", {message.Number});
  AppendDateTime(line, "yyyy/mm/dd hh:nn", message.PostedAt);
  line.push_back(' ');
  line.append(message.Handle.view());
  return line;
}

void AddUnseenIds(KnownIdLines& lines, std::string_view entry_text, DateTime now,
                  const std::vector<MessageRecord*>& sorted) {
  // The same call with a callback that does nothing.
  AddUnseenIds(lines, entry_text, now, sorted, [](size_t) {});
}

}  // namespace fenrik
