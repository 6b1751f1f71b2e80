#include "logsource/binary_data.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "logsource/encoding_detection.h"

namespace fenrik {
namespace {

// A Windows executable: "MZ", and at the offset its header gives, "PE\0\0"
// (an MS-DOS one shows by its control bytes). A text may well start "MZ".
bool IsPortableExecutable(std::string_view start) {
  if (!start.starts_with("MZ") || start.size() < 0x40) return false;
  uint32_t offset;
  std::memcpy(&offset, start.data() + 0x3C, 4);  // little-endian, as the format is
  return offset + 4 <= start.size() && start.substr(offset, 4) == std::string_view("PE\0\0", 4);
}

bool HasBinarySignature(std::string_view start) {
  static constexpr std::string_view kSignatures[] = {
      std::string_view("\x89PNG\r\n\x1A\n", 8),  // PNG
      "\xFF\xD8\xFF",                              // JPEG
      "GIF87a",
      "GIF89a",
      "%PDF-",
      "\x7F" "ELF",                                // Unix executables and libraries
  };
  for (std::string_view signature : kSignatures)
    if (start.starts_with(signature)) return true;
  return IsPortableExecutable(start);
}

bool IsAllowedControl(uint8_t b) {
  return b == '\r' || b == '\n' || b == '\t' || b == 0x08 || b == 0x1B || b == 0x1A;
}

}  // namespace

bool IsBinaryData(std::string_view start) {
  start = start.substr(0, kDetectionSpan);
  if (HasBinarySignature(start)) return true;
  size_t controls = 0;
  for (char c : start) {
    const auto b = static_cast<uint8_t>(c);
    if ((b < 0x20 && !IsAllowedControl(b)) || b == 0x7F) ++controls;
  }
  return controls * 10 > start.size();
}

}  // namespace fenrik
