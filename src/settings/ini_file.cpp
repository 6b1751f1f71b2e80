/*
 * Keeps an INI file as a list of lines, each holding its text and its own line ending. Parsing
 * happens on demand through ParseLine each time a section or key is looked up, so nothing is
 * cached and an edit to lines_ shows up at once. Read and WriteString both find the first matching
 * section header, then the first matching key before the next header. Writes change one line in
 * place or insert whole lines, and Text joins the lines back together, so a file loaded and saved
 * without edits gives back the same bytes.
 */
#include "settings/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "logmodel/atomic_file.h"
#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/int_text.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

constexpr size_t npos = std::string::npos;

// Only spaces and tabs count as blanks; a stray '\r' that is not before '\n' stays in the text.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Only a to z are folded, so the bytes of multibyte CP932 or UTF-8 characters compare exactly.
char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// Splits at each '\n', keeping "\r\n" or "\n" as the line's ending. For example, "a\r\nb" gives
// {"a", "\r\n"} and {"b", ""}. Input ending in '\n' adds no empty last line, and empty input gives
// no lines.
IniFile::IniFile(std::string_view bytes) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t newline = bytes.find('\n', start);
    if (newline == npos) {
      lines_.push_back({std::string(bytes.substr(start)), std::string()});
      break;
    }
    size_t end = newline;
    // The end > start test keeps an empty line from looking back at the previous line's '\n', or
    // before the start of the bytes.
    if (end > start && bytes[end - 1] == '\r') --end;
    lines_.push_back({std::string(bytes.substr(start, end - start)),
                      std::string(bytes.substr(end, newline + 1 - end))});
    start = newline + 1;
  }
}

IniFile IniFile::Load(const std::string& path, FileSystem& fs) {
  int fd = fs.Open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A missing file or a missing folder along the path reads as an empty file; any other open
    // error throws.
    if (errno == ENOENT || errno == ENOTDIR) return IniFile();
    throw FenrikError(CannotOpenMessage(Utf8ToCp932Lossy(path)));
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read cut short by a signal is retried instead of being treated as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      throw FenrikError(CannotOpenMessage(Utf8ToCp932Lossy(path)));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return IniFile(bytes);
}

IniFile::Parsed IniFile::ParseLine(size_t index) const {
  std::string_view text = lines_[index].text;
  // A byte order mark before the first line is not part of it.
  if (index == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // offset is 3 when a BOM was stripped and 0 otherwise. It maps positions in the view back to the
  // stored text: for a stored "<BOM>k=v", '=' is at 1 in the view, so value_start is 3 + 1 + 1 =
  // 5, the position of 'v'.
  size_t offset = lines_[index].text.size() - text.size();
  std::string_view trimmed = Trim(text);
  Parsed parsed;
  if (trimmed.empty() || trimmed.front() == ';') return parsed;
  // The closing bracket is optional, and text after it is ignored: "[ a ] x" and "[a" both name
  // "a".
  if (trimmed.front() == '[') {
    std::string_view name = trimmed.substr(1);
    size_t close = name.find(']');
    if (close != npos) name = name.substr(0, close);
    parsed.kind = Kind::kSection;
    parsed.name = Trim(name);
    return parsed;
  }
  // A line without '=', or with nothing but blanks before it, counts as other and is skipped by
  // Read and WriteString.
  size_t equals = text.find('=');
  if (equals == npos) return parsed;
  std::string_view key = Trim(text.substr(0, equals));
  if (key.empty()) return parsed;
  parsed.kind = Kind::kKey;
  parsed.name = key;
  parsed.value = Trim(text.substr(equals + 1));
  // WriteString cuts the line here, so blanks after '=' are replaced together with the value.
  parsed.value_start = offset + equals + 1;
  return parsed;
}

// Only the first header counts; keys under a later header with the same name are never read or
// written.
size_t IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    Parsed parsed = ParseLine(i);
    if (parsed.kind == Kind::kSection && EqualsIgnoringAsciiCase(parsed.name, section)) return i;
  }
  return npos;
}

size_t IniFile::SectionEnd(size_t index) const {
  size_t i = index + 1;
  while (i < lines_.size() && ParseLine(i).kind != Kind::kSection) ++i;
  return i;
}

// The first matching key wins. Quotes are removed only when both ends hold the same mark: "'x'"
// gives x, and "\"x'" stays as it is.
std::optional<std::string> IniFile::Read(std::string_view section, std::string_view key) const {
  size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    Parsed parsed = ParseLine(i);
    if (parsed.kind != Kind::kKey || !EqualsIgnoringAsciiCase(parsed.name, key)) continue;
    std::string_view value = parsed.value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // Valid UTF-8 is returned unchanged; any other bytes are taken as CP932 and converted.
    if (IsValidUtf8(value)) return std::string(value);
    return Cp932ToUtf8(value);
  }
  return std::nullopt;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const {
  if (auto value = Read(section, key)) return *value;
  return std::string(fallback);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const {
  auto value = Read(section, key);
  if (!value) return fallback;
  return TryStrToInt(*value).value_or(fallback);
}

// The first line that has an ending sets the ending for added lines, so CRLF files stay CRLF. A
// file with no lines, or only one unterminated line, gets "\n".
std::string_view IniFile::NewLineEnding() const {
  for (const Line& line : lines_)
    if (!line.ending.empty()) return line.ending;
  return "\n";
}

// The key and value are written exactly as given, with no quoting and no encoding conversion.
void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const std::string ending(NewLineEnding());
  auto make_line = [&ending](std::string text) { return Line{std::move(text), ending}; };
  std::string key_line = std::string(key) + "=" + std::string(value);

  size_t header = FindSection(section);
  if (header == npos) {
    // The last line gets an ending first, so the new header does not join it on the same line.
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = ending;
    lines_.push_back(make_line("[" + std::string(section) + "]"));
    lines_.push_back(make_line(std::move(key_line)));
    return;
  }
  const size_t end = SectionEnd(header);
  size_t insert_after = header;
  for (size_t i = header + 1; i < end; ++i) {
    Parsed parsed = ParseLine(i);
    if (parsed.kind != Kind::kKey) {
      // Blank lines and comments do not move the insert point, so a new key goes straight after
      // the section's last key or other content, ahead of any trailing blank lines or comments.
      if (!Trim(lines_[i].text).empty() && Trim(lines_[i].text).front() != ';') insert_after = i;
      continue;
    }
    if (EqualsIgnoringAsciiCase(parsed.name, key)) {
      // Keep the key as it is spelled in the file, replace what follows '='.
      lines_[i].text.resize(parsed.value_start);
      lines_[i].text.append(value);
      return;
    }
    insert_after = i;
  }
  // Inserting after an unterminated last line would join the two lines, so that line gets an
  // ending first.
  if (lines_[insert_after].ending.empty()) lines_[insert_after].ending = ending;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_after) + 1, make_line(std::move(key_line)));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.ending;
  }
  return text;
}

void IniFile::Save(const std::string& path, FileSystem& fs) const {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (!folder.empty()) {
    // The directory error is dropped on purpose, so that any failure is reported by the atomic
    // write that follows.
    std::error_code ignored;  // a folder that cannot be made fails below, with the file's message
    std::filesystem::create_directories(folder, ignored);
  }
  WriteFileAtomically(path, Utf8ToCp932Lossy(path), Text(), fs);
}

}  // namespace fenrik
