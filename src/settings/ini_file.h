#pragma once
// A small INI file in the manner of the Windows profile functions: "[name]"
// opens a section, "key=value" holds a value, section and key names match
// without regard to letter case (the first of equal names wins). Writing a
// key replaces its value where it stands, or adds it at the end of its
// section, creating the section at the end of the file; every other line,
// comment and unknown key stays byte for byte. Plain C++, no Qt.
//
// Values are raw text in the system's narrow encoding (UTF-8); a stored value
// that is not valid UTF-8 is read as CP932, so a file carried over from
// Windows still reads.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/file_system.h"

namespace fenrik {

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view bytes);

  // Reads the file at `path`; a file that does not exist reads as empty. Any
  // other failure ends with "ﾌｧｲﾙ %s は開けません" (CP932), so that a file that
  // could not be read is never written over with defaults. The file is
  // opened through `fs`.
  static IniFile Load(const std::string& path, FileSystem& fs = PosixFileSystem());

  // The value of `key` in `section`, surrounding blanks and one pair of
  // enclosing quotes removed; nullopt when there is no such key.
  std::optional<std::string> Read(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // The value as a decimal integer; `fallback` when missing or not a number.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);

  // The file's bytes as they are to be written.
  std::string Text() const;
  // Creates the folder when needed and replaces the file atomically; a
  // failure ends with "ﾌｧｲﾙ %s を作成できません" (CP932). The file is written
  // through `fs`.
  void Save(const std::string& path, FileSystem& fs = PosixFileSystem()) const;

 private:
  struct Line {
    std::string text;    // without its line end
    std::string ending;  // "\r\n", "\n" or "" for a last line without one
  };
  enum class Kind { kOther, kSection, kKey };
  struct Parsed {
    Kind kind = Kind::kOther;
    std::string_view name;   // section or key name, trimmed
    std::string_view value;  // key lines: the raw value, trimmed
    size_t value_start = 0;  // key lines: offset just after '='
  };

  Parsed ParseLine(size_t index) const;
  // Index of the first header line of `section`, or npos.
  size_t FindSection(std::string_view section) const;
  // End of the section starting at header `index` (the next header or the end).
  size_t SectionEnd(size_t index) const;
  std::string_view NewLineEnding() const;

  std::vector<Line> lines_;
};

// ASCII letters compared without regard to case, every other byte as it is.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace fenrik
