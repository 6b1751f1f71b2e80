#include "logsource/log_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "logsource/input_messages.h"
#include "logsource/log_intake.h"

namespace fenrik {
namespace {

// Blocks a log file is read in when it is converted as it is read.
constexpr size_t kReadBlock = size_t{1} << 20;

// A file opened for reading, closed with the object.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st;
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    if (fd_ >= 0 && S_ISREG(st.st_mode)) size_ = static_cast<size_t>(st.st_size);
  }
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool open() const { return fd_ >= 0; }

  // Reads up to `size` more bytes onto the end of `into`; their number, 0 at
  // the end, -1 when the read fails.
  ssize_t ReadMore(std::string& into, size_t size) {
    const size_t held = into.size();
    into.resize(held + size);
    ssize_t n;
    do {
      n = ::read(fd_, into.data() + held, size);
    } while (n < 0 && errno == EINTR);
    into.resize(held + static_cast<size_t>(std::max<ssize_t>(n, 0)));
    return n;
  }
  size_t size() const { return size_; }  // 0 for a pipe and the like

  // Reads blocks of up to `block` bytes into `on_block` until the end or
  // until it returns false; false when a read fails.
  bool ReadBlocks(size_t block, const std::function<bool(std::string_view)>& on_block) {
    std::unique_ptr<char[]> buffer(new char[block]);
    for (;;) {
      const ssize_t n = ::read(fd_, buffer.get(), block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0 || !on_block(std::string_view(buffer.get(), static_cast<size_t>(n)))) return true;
    }
  }

 private:
  int fd_;
  size_t size_ = 0;
};

}  // namespace

std::string_view LogSource::packed_name() const {
  if (member.empty()) return name;
  return std::string_view(name).substr(0, name.size() - member.size() - 1);
}

std::vector<std::string> LogText::Warnings(std::string_view name) const {
  std::vector<std::string> warnings;
  if (replaced_ > 0)
    warnings.push_back(
        ReplacedCharactersMessage(name, replaced_, TextEncodingName(form_.encoding.encoding), first_replaced_line_));
  if (!form_.encoding.recognised) warnings.push_back(UnrecognisedEncodingMessage(name));
  return warnings;
}

std::vector<LogSource> LogSourcesOf(const std::string& path, std::string_view name, const UnpackLimits& limits) {
  OpenFile file(path);
  std::string start;
  const bool read = file.open() && file.ReadBlocks(512, [&](std::string_view block) {
    start.append(block);
    return start.size() < 512;
  });
  if (!read) throw FenrikError(CannotOpenMessage(name));
  if (!LooksPacked(start)) return {LogSource{path, std::string(name), {}, 0, {}}};
  const std::unique_ptr<PackedFile> packed = PackedFile::Open(path, name, limits);
  if (!packed) throw FenrikError(NotALogMessage(name));
  std::vector<LogSource> logs;
  PackedMember member;
  while (packed->Next(member)) {
    if (member.name.empty()) member.name.push_back('?');  // a name is needed to tell it apart
    logs.push_back({path, std::string(name) + "/" + member.name, member.name, member.index, packed->format()});
  }
  return logs;
}

LogForm ExamineLogFile(const LogSource& source, const ReadingOptions& options) {
  OpenFile file(source.path);
  // A log's first byte beyond ASCII is in its first line: a span and a bit
  // is mostly enough.
  std::string start;
  for (size_t more = kDetectionSpan + 4096;; more = kDetectionSpan) {
    const ssize_t n = file.open() ? file.ReadMore(start, more) : -1;
    if (n < 0) throw FenrikError(CannotOpenMessage(source.name));
    if (n == 0 || StartIsEnough(start)) break;
  }
  LogForm form;
  form.encoding = ExamineStart(start, source.name, options.encoding);
  if (form.encoding.encoding == TextEncoding::kCp932) {
    form.line_ends = FindLineEnds(start);
  } else {
    const Cp932Text text =
        ConvertToCp932(std::string_view(start).substr(ByteOrderMarkSize(form.encoding)), form.encoding.encoding);
    form.line_ends = FindLineEnds(text.text);
    form.jis_lookalikes = text.lookalikes.PrefersJisStyle();
  }
  return form;
}

LogText ReadLogText(const LogSource& source, const ReadingOptions& options, PackedMembers* members) {
  LogText text;
  std::optional<LogIntake> intake;
  if (source.packed()) {
    PackedMembers passing(options.limits);
    (members ? *members : passing)
        .Read(source.path, source.packed_name(), source.member_index,
              [&](int64_t size) { intake.emplace(source.name, options.encoding, size > 0 ? size : 0); },
              [&](std::string_view block) { intake->Add(block); });
  } else {
    OpenFile file(source.path);
    intake.emplace(source.name, options.encoding, file.size());
    // Read until the start shows a log read as it is, which is then read
    // whole in one go; any other is converted as it is read.
    bool as_is = false;
    const bool read = file.open() && file.ReadBlocks(kReadBlock, [&](std::string_view block) {
      intake->Add(block);
      as_is = intake->decided() && intake->encoding().encoding == TextEncoding::kCp932;
      return !as_is;
    });
    if (!read) throw FenrikError(CannotOpenMessage(source.name));
    if (as_is) {
      if (!LogFile::TryRead(source.path, text.file_)) throw FenrikError(CannotOpenMessage(source.name));
      text.from_file_ = true;
      text.form_.encoding = intake->encoding();
      text.form_.line_ends = FindLineEnds(text.file_.bytes());
      return text;
    }
  }
  intake->Finish();
  text.form_ = intake->form();
  text.form_.packed = source.packed_format;
  text.replaced_ = intake->replaced();
  text.first_replaced_line_ = intake->first_replaced_line();
  text.text_ = std::move(intake->text());
  return text;
}

}  // namespace fenrik
