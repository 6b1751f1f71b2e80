#pragma once
// Test helpers for the reports: forum log texts built from a few fields, and
// log files in a temporary folder that is removed afterwards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/count_mes_chars.h"
#include "logmodel/text_format.h"

namespace fenrik::testing_support {

// One message of a test log. `chars` is the CharCount the message is to have
// (title included); the body is made of 'x' to reach it.
struct TestMessage {
  int number = 1;
  std::string id = "ABC00001";
  std::string handle = "HANDLE";
  std::string when = "97/03/01 10:00";  // "yy/mm/dd hh:nn" as the date line holds it
  int chars = 2;
  std::string title = "Hi";
  int paren = 1;
};

// The header line of the five-digit layout, the 21-byte date line and the body.
inline void AppendMessage(std::string& log, const TestMessage& m) {
  AppendFormat(log, "%.5d/%.5d %s  %-16s %s\r\n", {m.number, 65000, m.id, m.handle, m.title});
  AppendFormat(log, "(%2d)   %s\r\n", {m.paren, m.when});
  int body = m.chars - CountMesChars(m.title);
  while (body > 0) {
    const int n = body < 70 ? body : 70;
    log.append(static_cast<size_t>(n), 'x');
    log.append("\r\n");
    body -= n;
  }
}

inline std::string LogText(const std::vector<TestMessage>& messages) {
  std::string log;
  for (const TestMessage& m : messages) AppendMessage(log, m);
  return log;
}

// A temporary folder for log files, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fenrik-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes `bytes` to the file `name` in the folder; returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string file = (path_ / name).string();
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }
  std::string PathOf(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace fenrik::testing_support
