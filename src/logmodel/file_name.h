#pragma once
// How the core names a file: the path it opens, and the text that stands for
// the file in report lines and messages.
#include <string>

namespace fenrik {

// A file as the core knows it: the path to open, and its text as it stands in
// report lines and messages (CP932; the path as the user typed or chose it).
struct FileName {
  std::string path;
  std::string text;
};

}  // namespace fenrik
