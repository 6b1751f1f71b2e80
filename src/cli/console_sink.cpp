#include "cli/console_sink.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "logmodel/cp932.h"

namespace fenrik::cli {
namespace {

constexpr size_t kFlushSize = 1 << 20;

// Writes all of `bytes`; the errno of a failed write, or 0.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

ConsoleSink::ConsoleSink(const OutputOptions& options)
    : options_(options), status_to_terminal_(::isatty(STDERR_FILENO) == 1) {
  buffer_.reserve(kFlushSize + 4096);
}

ConsoleSink::~ConsoleSink() {
  Flush();
  SetStatus("");
}

std::string ConsoleSink::Encode(std::string_view cp932) const {
  return options_.utf8 ? Cp932ToUtf8(cp932) : std::string(cp932);
}

void ConsoleSink::EncodeLine(std::string& out, std::string_view line) const {
  if (options_.utf8)
    AppendCp932AsUtf8(out, line);
  else
    out.append(line);
  out.append(options_.crlf ? "\r\n" : "\n");
}

void ConsoleSink::AppendLine(std::string_view line) {
  EncodeLine(buffer_, line);
  if (buffer_.size() >= kFlushSize) Flush();
}

void ConsoleSink::AppendEncoded(std::string_view bytes) {
  if (buffer_.size() + bytes.size() >= kFlushSize) Flush();
  if (bytes.size() >= kFlushSize) {
    if (write_error_ == 0) write_error_ = WriteAll(STDOUT_FILENO, bytes);
  } else
    buffer_.append(bytes);
}

namespace {

// Lines in the output encoding, and the status texts with the place in the
// lines where each came.
class ConsolePart : public ReportPart {
 public:
  explicit ConsolePart(const ConsoleSink& owner) : owner_(owner) {}

  void AppendLine(std::string_view line) override { owner_.EncodeLine(encoded_, line); }
  void SetStatus(std::string_view text) override {
    statuses_.push_back(Status{encoded_.size(), std::string(text)});
  }
  void HandTo(ReportSink& sink) override {
    auto& console = static_cast<ConsoleSink&>(sink);
    const std::string_view all(encoded_);
    size_t done = 0;
    for (const Status& status : statuses_) {
      console.AppendEncoded(all.substr(done, status.offset - done));
      done = status.offset;
      console.SetStatus(status.text);
    }
    console.AppendEncoded(all.substr(done));
  }

 private:
  struct Status {
    size_t offset;
    std::string text;
  };
  const ConsoleSink& owner_;
  std::string encoded_;
  std::vector<Status> statuses_;
};

}  // namespace

std::unique_ptr<ReportPart> ConsoleSink::NewPart() { return std::make_unique<ConsolePart>(*this); }

void ConsoleSink::SetStatus(std::string_view text) {
  if (!status_to_terminal_ || text == last_status_) return;
  last_status_.assign(text);
  if (text.empty() && !status_shown_) return;
  WriteAll(STDERR_FILENO, "\r" + Encode(text) + "\x1b[K");
  status_shown_ = !text.empty();
}

void ConsoleSink::Flush() {
  // After a failed write (a full disk, a closed pipe) the rest is dropped;
  // the run then ends with an error instead of reporting success.
  if (write_error_ == 0) write_error_ = WriteAll(STDOUT_FILENO, buffer_);
  buffer_.clear();
}

void ConsoleSink::PrintError(std::string_view message) {
  Flush();
  SetStatus("");
  WriteAll(STDERR_FILENO, Encode(message) + "\n");
}

}  // namespace fenrik::cli
