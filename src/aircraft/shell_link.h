#pragma once
// Shortcut (.lnk) files, read from their public binary format: the header, an
// optional item ID list, the LinkInfo block with the target's local base path,
// and the string data with the target's path relative to the shortcut. No
// search is made for a target that has moved.
#include <optional>
#include <string>
#include <string_view>

#include "aircraft/windows_path.h"

namespace fenrik {

// The target paths a shortcut holds, CP932 text (either may be empty).
struct ShellLinkPaths {
  std::string local_path;     // LinkInfo: local base path + common path suffix
  std::string relative_path;  // string data: relative to the shortcut's folder
};

// nullopt when `bytes` is not a shell link or is cut short or inconsistent
// anywhere up to the relative path; nothing outside `bytes` is ever read.
std::optional<ShellLinkPaths> ParseShellLink(std::string_view bytes);

// The target of a shortcut, given its Windows path.
class ShortcutResolver {
 public:
  virtual ~ShortcutResolver() = default;
  // The target's Windows path (CP932), or empty on any failure.
  virtual std::string Resolve(std::string_view lnk_path) const = 0;
};

// Reads the shortcut file through the drive mapping: the local path when the
// shortcut has one, else the relative path joined to the shortcut's folder.
class ShellLinkFileResolver : public ShortcutResolver {
 public:
  explicit ShellLinkFileResolver(const PathMapper& paths) : paths_(paths) {}
  std::string Resolve(std::string_view lnk_path) const override;

 private:
  const PathMapper& paths_;
};

}  // namespace fenrik
