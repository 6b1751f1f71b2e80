#pragma once
// The bytes of some captures of an archive, whether it holds its logs' bytes
// or left them on disk: those of a batch of captures are read again in few
// reads (neighbouring captures in one), into a buffer of the batch's own.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"

namespace fenrik {

class CaptureBytes {
 public:
  explicit CaptureBytes(const Archive& archive) : archive_(archive) {}

  // Reads the bytes of `captures` (in any order; earlier ones are let go).
  // False when a log on disk no longer holds them (failed_file() names it).
  bool Load(std::span<const Capture* const> captures);
  uint32_t failed_file() const { return failed_file_; }

  // The lines of a loaded capture as they were captured.
  std::string_view Text(const Capture& capture) const;
  std::string_view HeaderLine(const Capture& capture) const { return HeaderLineOf(Text(capture)); }
  std::string_view DateLine(const Capture& capture) const { return DateLineOf(Text(capture)); }
  // The lines after the date line, line ends included.
  std::string_view Body(const Capture& capture) const {
    return Text(capture).substr(capture.body_begin - capture.begin);
  }
  // The whole title of the message's header line, trailing blanks removed.
  std::string_view Title(const ArchiveMessage& message) const {
    return TitleOfHeader(HeaderLine(message.source), message.record);
  }

 private:
  // Bytes [begin, end) of a log on disk, at `at` in buffer_.
  struct Range {
    uint32_t file;
    uint64_t begin, end;
    size_t at;
  };
  const Archive& archive_;
  std::vector<Range> ranges_;  // by file and place
  std::unique_ptr<char[]> buffer_;  // not cleared before it is read into
  size_t capacity_ = 0;
  uint32_t failed_file_ = 0;
};

}  // namespace fenrik
