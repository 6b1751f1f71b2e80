#include "reports/known_id_lines.h"

#include <algorithm>
#include <cstring>

#include "logmodel/atomic_file.h"
#include "logmodel/log_file.h"
#include "logmodel/log_lines.h"
#include "logmodel/text_format.h"

namespace fenrik {

KnownIdLines::Prefix KnownIdLines::PrefixOf(std::string_view text) {
  Prefix prefix;
  const size_t size = std::min<size_t>(text.size(), 8);
  if (size > 0) std::memcpy(&prefix.bytes, text.data(), size);
  prefix.size_plus_one = static_cast<uint32_t>(size + 1);
  return prefix;
}

size_t KnownIdLines::Hash(const Prefix& p) {
  // Every byte of the ID must reach the low bits the slot is taken from: IDs
  // share their first letters and differ in their last digits, which lie in
  // the high bytes. A full 64-bit finaliser mixes them all.
  uint64_t h = p.bytes ^ (uint64_t{p.size_plus_one} << 59);
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<size_t>(h);
}

void KnownIdLines::Grow() {
  std::vector<Prefix> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? 1024 : old.size() * 2, Prefix{});
  used_ = 0;
  for (const Prefix& prefix : old)
    if (prefix.size_plus_one != 0) InsertPrefix(prefix);
}

void KnownIdLines::InsertPrefix(const Prefix& prefix) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(prefix) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == prefix) return;
    if (slots_[i].size_plus_one == 0) {
      slots_[i] = prefix;
      ++used_;
      return;
    }
  }
}

void KnownIdLines::Clear() {
  text_.clear();
  spans_.clear();
  slots_.clear();
  used_ = 0;
}

void KnownIdLines::Load(const FileName& file) {
  LogFile bytes = LogFile::Read(file.path, file.text);
  Clear();
  text_.reserve(bytes.size());
  // Slots for the lines a file of this size usually holds (some 40 bytes
  // each), so that the set is seldom rebuilt while it is filled.
  const size_t expected_lines = bytes.size() / 48;
  size_t slots = 1024;
  while (slots < 2 * expected_lines) slots *= 2;
  slots_.assign(slots, Prefix{});
  ForEachLine(bytes.bytes(), [&](std::string_view line) { Append(line); });
}

void KnownIdLines::Save(const FileName& file) const {
  AtomicFileWriter writer(file.path, file.text);
  // The lines with their CR LF are gathered into blocks, one write each.
  std::string block;
  block.reserve(1 << 16);
  for (size_t i = 0; i < spans_.size(); ++i) {
    block.append(line(i));
    block.append("\r\n");
    if (block.size() >= (1 << 16) - 256) {
      writer.Write(block);
      block.clear();
    }
  }
  writer.Write(block);
  writer.Commit();
}

void KnownIdLines::Append(std::string_view line) {
  spans_.push_back(Span{text_.size(), line.size()});
  text_.append(line);
  InsertPrefix(PrefixOf(line));
}

bool KnownIdLines::Lists(std::string_view id) const {
  if (id.size() > 8) return false;  // no line's first eight bytes are longer
  if (slots_.empty()) return false;
  const Prefix prefix = PrefixOf(id);
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(prefix) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == prefix) return true;
    if (slots_[i].size_plus_one == 0) return false;
  }
}

std::string KnownIdMarkerLine(std::string_view entry_text, DateTime now) {
  std::string line = "; - ";
  line.append(entry_text);
  line.append("- ");
  AppendDateTime(line, "yyyy/mm/dd hh:mm", now);
  return line;
}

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
  AddUnseenIds(lines, entry_text, now, sorted, [](size_t) {});
}

}  // namespace fenrik
