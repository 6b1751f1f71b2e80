#pragma once
// Helpers of the fuzz targets: a sink that swallows the report, and scratch
// files for the code that reads and writes files by name.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "reports/report_sink.h"

namespace fenrik::fuzz {

// Keeps only a checksum of what is written; reading every byte makes the
// sanitizers see a line that points past its buffer.
class CountingSink : public ReportSink {
 public:
  void AppendLine(std::string_view line) override { Touch(line); }
  void SetStatus(std::string_view text) override { Touch(text); }
  uint64_t sum() const { return sum_; }

 private:
  void Touch(std::string_view text) {
    for (char c : text) sum_ = sum_ * 31 + static_cast<unsigned char>(c);
    ++sum_;
  }
  uint64_t sum_ = 0;
};

// A folder of its own for the whole run of the fuzzer (on a RAM disk when
// there is one); its files are rewritten for each input.
inline const std::string& ScratchFolder() {
  // Never destroyed: the clean-up at exit still needs the name.
  static const std::string* const folder = [] {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    pattern += "/fenrik-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchFolder(), ignored);
    });
    return new std::string(pattern);
  }();
  return *folder;
}

// Writes `bytes` to the scratch file `name` and returns its path.
inline std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + "/" + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return path;
}

}  // namespace fenrik::fuzz
