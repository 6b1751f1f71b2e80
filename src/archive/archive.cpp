/*
 * Slices captured messages out of the loaded files' bytes using stored offsets. From those slices
 * it derives header and date lines, bodies, titles, deletion state, line numbers and a per-room
 * search by message number. OpenFd owns a descriptor and closes it through its file-system object
 * when it is destroyed or overwritten.
 */
#include "archive/archive.h"

#include <algorithm>

#include "logmodel/forum_log_line.h"
#include "logmodel/log_lines.h"

namespace fenrik {

std::string_view Archive::Text(const Capture& capture) const {
  // `begin` and `end` are byte offsets into the capture's file; the slice includes the header.
  return files_[capture.file].bytes().substr(capture.begin, capture.end - capture.begin);
}

std::string_view HeaderLineOf(std::string_view capture_text) { return LineAt(capture_text, 0).first; }

std::string_view DateLineOf(std::string_view capture_text) {
  // The date line is the second line, which starts where LineAt reports the first one ends.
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
  // Both the 5-field and the 3-field header forms are tried. If neither parses, the record's title
  // is used as stored, without trimming.
  if (!GetMesHeader5(header, fields) && !GetMesHeader3(header, fields)) return record.Title.view();
  std::string_view title = fields.title;
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  return title;
}

Deletion Archive::DeletionOf(const ArchiveMessage& message) {
  // Sysop deletion is checked first, so a record marked both ways reports kSysop.
  if (IsSysopDeleted(message.record)) return Deletion::kSysop;
  if (IsAuthorDeleted(message.record)) return Deletion::kPoster;
  return Deletion::kNone;
}

// Counts line breaks before `offset`, starting at 1: after "a\r\nb\n" (offset 5) the result is 3.
size_t Archive::LineNumberAt(uint32_t file, uint64_t offset) const {
  const std::string_view text = files_[file].bytes().substr(0, offset);
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
    } else if (text[i] == '\r') {
      ++line;
      // A CRLF counts once. The check reads the whole file, so a CR just before `offset` still
      // pairs with the LF after it.
      if (i + 1 < files_[file].bytes().size() && files_[file].bytes()[i + 1] == '\n') ++i;
    }
  }
  return line;
}

uint32_t Archive::Find(uint32_t room, int32_t number) const {
  if (room >= rooms_.size()) return kNoMessage;
  const std::span<const ArchiveMessage> in_room = RoomMessages(rooms_[room]);
  // Assumes the room's messages are sorted by ascending number. upper_bound finds the first one
  // numbered above `number`.
  auto after = std::upper_bound(in_room.begin(), in_room.end(), number,
                                [](int32_t n, const ArchiveMessage& m) { return n < m.record.Number; });
  // With numbers 3, 5, 9: Find 5 lands on 9, and the message before it is 5, so index 1 is
  // returned. Find 4 lands on 5, where the message before is 3, so kNoMessage.
  if (after == in_room.begin() || (after - 1)->record.Number != number) return kNoMessage;
  return rooms_[room].first_message + static_cast<uint32_t>(after - 1 - in_room.begin());
}

size_t Archive::IndexBytes() const {
  // Uses capacity, so reserved but unused space counts as well.
  size_t bytes = messages_.capacity() * sizeof(ArchiveMessage) + variants_.capacity() * sizeof(Capture);
  for (const ArchiveRoom& room : rooms_) bytes += sizeof(ArchiveRoom) + room.thread_order.capacity() * sizeof(uint32_t);
  return bytes;
}

OpenFd& OpenFd::operator=(OpenFd&& other) noexcept {
  if (this != &other) {
    // The descriptor held until now is closed before the other's is taken over.
    if (fd_ >= 0) fs_->Close(fd_);
    fs_ = other.fs_;
    fd_ = other.fd_;
    // The source gives up the descriptor, so its destructor will not close it a second time.
    other.fd_ = -1;
  }
  return *this;
}

OpenFd::~OpenFd() {
  if (fd_ >= 0) fs_->Close(fd_);
}

}  // namespace fenrik
