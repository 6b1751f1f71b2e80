// Fuzz target: the shortcut (.lnk) reader over arbitrary bytes. It must
// never read outside them, whatever the sizes and offsets inside say.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "aircraft/shell_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that a read past the end is seen.
  std::unique_ptr<char[]> bytes(new char[size > 0 ? size : 1]);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(data[i]);
  fenrik::ParseShellLink(std::string_view(bytes.get(), size));
  return 0;
}
