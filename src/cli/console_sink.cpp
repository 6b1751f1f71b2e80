#include "cli/console_sink.h"

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "logmodel/cp932.h"
#include "logmodel/large_allocator.h"

namespace fenrik::cli {
namespace {

constexpr size_t kFlushSize = 256 << 10;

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
  for (char* slab : slabs_) FreeLarge(slab, kSlabSize);
}

std::string ConsoleSink::Encode(std::string_view cp932) const {
  return options_.utf8 ? Cp932ToUtf8(cp932) : std::string(cp932);
}

void ConsoleSink::EncodeLine(std::string& out, std::string_view line) const {
  if (options_.utf8) {
    // ASCII bytes are the same in UTF-8: runs of them are copied whole and
    // only the stretches between them converted. A stretch ends only where
    // a character ends (a lead byte takes the byte after it along), so the
    // conversion sees every character as it would in the whole line.
    const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
    const size_t n = line.size();
    size_t i = 0;
    while (i < n) {
      size_t j = i;
      while (j < n && bytes[j] < 0x80) ++j;
      out.append(line.data() + i, j - i);
      if (j == n) break;
      size_t k = j;
      while (k < n && bytes[k] >= 0x80) {
        const unsigned char b = bytes[k];
        k += (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
      }
      k = std::min(k, n);
      AppendCp932AsUtf8(out, line.substr(j, k - j));
      i = k;
    }
  } else {
    out.append(line);
  }
  out.append(options_.crlf ? "\r\n" : "\n");
}

void ConsoleSink::AppendLine(std::string_view line) {
  EncodeLine(buffer_, line);
  if (buffer_.size() >= kFlushSize) Flush();
}

void ConsoleSink::AppendEncoded(std::string_view bytes) {
  // A whole block of a part goes out as it is, after what is buffered,
  // instead of being copied into the buffer first.
  constexpr size_t kWriteDirectlyFrom = 32 << 10;
  if (buffer_.size() + bytes.size() >= kFlushSize || bytes.size() >= kWriteDirectlyFrom) Flush();
  if (bytes.size() >= kWriteDirectlyFrom) {
    if (write_error_ == 0) write_error_ = WriteAll(STDOUT_FILENO, bytes);
  } else
    buffer_.append(bytes);
}

namespace {

// Lines in the output encoding, and the status texts with the place in the
// lines where each came. The text is kept in fixed blocks from the sink's
// pool, given back once handed on: the files of a long run write into memory
// already in use instead of fresh pages, and a part never copies its text to
// grow.
class ConsolePart : public ReportPart {
 public:
  explicit ConsolePart(ConsoleSink& owner) : owner_(owner) {}
  ~ConsolePart() override {
    for (char* block : blocks_) owner_.ReturnBlock(block);
  }

  void AppendLine(std::string_view line) override {
    line_.clear();
    owner_.EncodeLine(line_, line);
    std::string_view rest(line_);
    while (!rest.empty()) {
      if (blocks_.empty() || used_ == ConsoleSink::kPartBlock) {
        blocks_.push_back(owner_.TakeBlock());
        used_ = 0;
      }
      const size_t n = std::min(rest.size(), ConsoleSink::kPartBlock - used_);
      std::memcpy(blocks_.back() + used_, rest.data(), n);
      used_ += n;
      size_ += n;
      rest.remove_prefix(n);
    }
  }
  void SetStatus(std::string_view text) override { statuses_.push_back(Status{size_, std::string(text)}); }
  void HandTo(ReportSink& sink) override {
    auto& console = static_cast<ConsoleSink&>(sink);
    size_t done = 0;
    for (const Status& status : statuses_) {
      PassOn(console, done, status.offset);
      done = status.offset;
      console.SetStatus(status.text);
    }
    PassOn(console, done, size_);
  }

 private:
  struct Status {
    size_t offset;
    std::string text;
  };

  // Bytes from .. to-1 of the text.
  void PassOn(ConsoleSink& console, size_t from, size_t to) const {
    while (from < to) {
      const size_t block = from / ConsoleSink::kPartBlock;
      const size_t at = from % ConsoleSink::kPartBlock;
      const size_t n = std::min(to - from, ConsoleSink::kPartBlock - at);
      console.AppendEncoded(std::string_view(blocks_[block] + at, n));
      from += n;
    }
  }

  ConsoleSink& owner_;
  std::string line_;
  std::vector<char*> blocks_;
  size_t used_ = 0;  // bytes in the last block
  size_t size_ = 0;  // bytes in all
  std::vector<Status> statuses_;
};

}  // namespace

char* ConsoleSink::TakeBlock() {
  std::lock_guard lock(pool_mutex_);
  if (!free_blocks_.empty()) {
    char* block = free_blocks_.back();
    free_blocks_.pop_back();
    return block;
  }
  // New blocks are cut from slabs in huge pages: the first run through
  // fresh memory costs far less than in 4 kB pages.
  if (slabs_.empty() || slab_used_ == kSlabSize) {
    void* slab = AllocateLarge(kSlabSize);
    if (slab == nullptr) throw std::bad_alloc();
    slabs_.push_back(static_cast<char*>(slab));
    slab_used_ = 0;
  }
  char* block = slabs_.back() + slab_used_;
  slab_used_ += kPartBlock;
  return block;
}

void ConsoleSink::ReturnBlock(char* block) {
  std::lock_guard lock(pool_mutex_);
  free_blocks_.push_back(block);
}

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
