#pragma once
// Windows paths as AirCraft 97 writes them (CP932, "\" separators, drive
// letters) and the native paths they name on this system.
#include <string>
#include <string_view>

namespace fenrik {

// Everything up to and including the last "\", "/" or ":"; empty when there
// is none. In a Windows path the second byte of a CP932 character is never a
// separator.
std::string_view FolderPart(std::string_view path);
// `folder` with "\" appended unless it is empty or already ends in "\" or
// "/" ("/" for a native path).
std::string WithBackslash(std::string_view folder);
// True for a path that is already native ("/..."), used as it is.
bool IsNativePath(std::string_view path);

// Turns a Windows path into the native path of the file or folder it names.
class PathMapper {
 public:
  virtual ~PathMapper() = default;
  // `windows_path` is CP932; the result is a native (UTF-8) path with "/"
  // separators, keeping a trailing separator; empty when the path names
  // nothing this system can reach.
  virtual std::string ToNative(std::string_view windows_path) const = 0;
};

// Wine's drive mapping: "X:" is the link dosdevices/x: of the prefix. The
// rest of the path is found without regard to letter case, as Windows does;
// parts that do not exist are kept as written. A path that is already native
// is used as it is; a relative path only has its separators turned; a UNC
// path names nothing.
class WinePathMapper : public PathMapper {
 public:
  explicit WinePathMapper(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string ToNative(std::string_view windows_path) const override;

 private:
  std::string prefix_;
};

// `relative` (native, "/" separators) below `base` (an existing native
// folder, no trailing "/"), each part matched without regard to case where no
// exact match exists. Returns base + "/" + the parts.
std::string FindIgnoringCase(const std::string& base, std::string_view relative);

// `path` (native) when it exists; else the entry of its folder whose name
// equals its last part without regard to case; empty when there is none.
std::string FindFileIgnoringCase(const std::string& path);

}  // namespace fenrik
