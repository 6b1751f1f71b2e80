// Fuzz target: the known-ID file reader over arbitrary bytes. Every line read
// is listed by its first eight bytes, and writing the lines out and reading
// them back gives the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "testing/fuzz_support.h"
#include "logmodel/fenrik_error.h"
#include "reports/known_id_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fenrik::FileName file{fenrik::fuzz::WriteScratch("ids.txt", data, size), "ids.txt"};
  fenrik::KnownIdLines lines;
  lines.Load(file);
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines.Lists(lines.line(i).substr(0, 8))) std::abort();
  lines.Lists(std::string_view(reinterpret_cast<const char*>(data), size < 8 ? size : 8));

  const fenrik::FileName copy{fenrik::fuzz::ScratchFolder() + "/copy.txt", "copy.txt"};
  lines.Save(copy);
  fenrik::KnownIdLines again;
  again.Load(copy);
  if (again.size() != lines.size()) std::abort();
  for (size_t i = 0; i < lines.size(); ++i)
    if (again.line(i) != lines.line(i)) std::abort();
  return 0;
}
