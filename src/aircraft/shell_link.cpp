/*
 * Reads the target paths from the bytes of a shortcut file and resolves a shortcut named by its
 * Windows path. Reader gives little-endian and string reads that return false instead of stepping
 * past the bytes. ParseShellLink walks the header, the optional ID list, the LinkInfo block and
 * the string data in that order, moving one offset forward by sizes stored in the file and giving
 * up on the first size that does not fit. ReadLinkInfo builds the local path from base and suffix,
 * falling back to the Unicode forms, and ReadStringData reads one counted string. Resolve prefers
 * the local path and otherwise joins the relative path to the shortcut's folder.
 */
#include "aircraft/shell_link.h"

#include <cstdint>
#include <cstring>

#include "aircraft/utf16_text.h"
#include "logmodel/log_file.h"

namespace fenrik {
namespace {

// The first U32 must equal this, and the file must hold at least this many bytes.
constexpr uint32_t kHeaderSize = 0x4C;
// Compared byte for byte with the 16 bytes at offset 4.
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Bits of the header flags at offset 0x14.
constexpr uint32_t kHasLinkTargetIdList = 0x01;
constexpr uint32_t kHasLinkInfo = 0x02;
constexpr uint32_t kHasName = 0x04;
constexpr uint32_t kHasRelativePath = 0x08;
constexpr uint32_t kIsUnicode = 0x80;
constexpr uint32_t kForceNoLinkInfo = 0x100;
// A bit of the LinkInfo block's own flags, not of the header's.
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x01;

// Bounds-checked little-endian reads over the file's bytes.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool U16(size_t at, uint32_t& out) const {
    // Testing at > size first keeps size - at from wrapping: with 5 bytes, at 4 leaves 1, which is
    // less than 2, so the read fails.
    if (at > bytes_.size() || bytes_.size() - at < 2) return false;
    out = Byte(at) | (Byte(at + 1) << 8);
    return true;
  }
  bool U32(size_t at, uint32_t& out) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    out = Byte(at) | (Byte(at + 1) << 8) | (Byte(at + 2) << 16) | (static_cast<uint32_t>(Byte(at + 3)) << 24);
    return true;
  }
  // A 0-terminated narrow string starting at `at`, the terminator before `end`.
  bool CString(size_t at, size_t end, std::string& out) const {
    // memchr searches only [at, end), so the terminator must lie inside the block and never past
    // the bytes.
    if (at >= end || end > bytes_.size()) return false;
    const void* zero = std::memchr(bytes_.data() + at, 0, end - at);
    if (zero == nullptr) return false;
    out.assign(bytes_.data() + at, static_cast<const char*>(zero));
    return true;
  }
  // A 0-terminated UTF-16 string starting at `at`, the terminator before `end`.
  bool WString(size_t at, size_t end, std::u16string& out) const {
    out.clear();
    // p + 1 < end keeps both bytes of a unit inside; running out before a zero unit, or an odd
    // last byte, returns false.
    for (size_t p = at; p + 1 < end && end <= bytes_.size(); p += 2) {
      uint32_t unit = Byte(p) | (Byte(p + 1) << 8);
      if (unit == 0) return true;
      out.push_back(static_cast<char16_t>(unit));
    }
    return false;
  }
  size_t size() const { return bytes_.size(); }
  std::string_view bytes() const { return bytes_; }

 private:
  uint32_t Byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  std::string_view bytes_;
};

// The LinkInfo block at `at` of `size` bytes: the local base path and suffix.
bool ReadLinkInfo(const Reader& r, size_t at, uint32_t size, std::string& local_path) {
  // The caller has checked that size bytes remain after at, so end never exceeds the byte count.
  const size_t end = at + size;
  uint32_t header_size, flags, base_offset, suffix_offset;
  // The fields read lie at offsets 4, 8, 0x10 and 0x18, so a block under 0x1C bytes cannot hold
  // them; a header claiming more than the block is rejected.
  if (size < 0x1C || !r.U32(at + 4, header_size) || !r.U32(at + 8, flags) || !r.U32(at + 0x10, base_offset) ||
      !r.U32(at + 0x18, suffix_offset) || header_size > size)
    return false;
  // This returns success but leaves local_path empty.
  if ((flags & kVolumeIdAndLocalBasePath) == 0) return true;  // a network target: no local path
  std::string base, suffix;
  // The offsets count from the block start; one pointing past the block fails in CString.
  if (!r.CString(at + base_offset, end, base)) return false;
  // A suffix offset of 0 means there is no suffix.
  if (suffix_offset != 0 && !r.CString(at + suffix_offset, end, suffix)) return false;
  // A header of 0x24 bytes or more holds the two Unicode offsets at 0x1C and 0x20.
  if (base.empty() && header_size >= 0x24) {
    // Only the Unicode forms may hold the path.
    uint32_t base_unicode, suffix_unicode;
    if (!r.U32(at + 0x1C, base_unicode) || !r.U32(at + 0x20, suffix_unicode)) return false;
    std::u16string units;
    if (base_unicode != 0) {
      if (!r.WString(at + base_unicode, end, units)) return false;
      base = Utf16ToCp932Lossy(units);
    }
    if (suffix_unicode != 0) {
      if (!r.WString(at + suffix_unicode, end, units)) return false;
      suffix = Utf16ToCp932Lossy(units);
    }
  }
  // For example, base "C:\AC97\" and suffix "AirCraft.exe" give "C:\AC97\AirCraft.exe".
  local_path = base + suffix;
  return true;
}

// One StringData entry at `at`: a count of characters, then the characters.
bool ReadStringData(const Reader& r, size_t& at, bool unicode, std::string& out) {
  uint32_t count;
  if (!r.U16(at, count)) return false;
  at += 2;
  // The count is in characters: Unicode entries take two bytes each, and at most 0x1FFFE bytes in
  // all.
  const size_t bytes = unicode ? count * 2u : count;
  if (at > r.size() || r.size() - at < bytes) return false;
  if (unicode) {
    std::u16string units;
    units.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      uint32_t unit = 0;
      // The result is ignored because the range check above covers every unit.
      r.U16(at + 2 * i, unit);
      units.push_back(static_cast<char16_t>(unit));
    }
    out = Utf16ToCp932Lossy(units);
  } else {
    out.assign(r.bytes().substr(at, bytes));
  }
  at += bytes;
  return true;
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::optional<ShellLinkPaths> ParseShellLink(std::string_view bytes) {
  const Reader r(bytes);
  uint32_t header_size, flags;
  // The short-circuit order matters: the size check comes before memcmp reads bytes 4 to 19.
  if (!r.U32(0, header_size) || header_size != kHeaderSize || bytes.size() < kHeaderSize ||
      std::memcmp(bytes.data() + 4, kLinkClsid, sizeof kLinkClsid) != 0 || !r.U32(0x14, flags))
    return std::nullopt;
  size_t at = kHeaderSize;
  if (flags & kHasLinkTargetIdList) {
    uint32_t id_list_size;
    // The stored size does not count its own two bytes, hence the step of 2 before skipping the
    // list.
    if (!r.U16(at, id_list_size)) return std::nullopt;
    at += 2;
    // The U16 read succeeded, so at is within the bytes and the subtraction cannot wrap.
    if (bytes.size() - at < id_list_size) return std::nullopt;
    at += id_list_size;
  }
  ShellLinkPaths paths;
  if (flags & kHasLinkInfo) {
    uint32_t link_info_size;
    // The LinkInfo size counts the whole block, including this field.
    if (!r.U32(at, link_info_size) || bytes.size() - at < link_info_size) return std::nullopt;
    // With ForceNoLinkInfo set, the block is stepped over unread.
    if ((flags & kForceNoLinkInfo) == 0 && !ReadLinkInfo(r, at, link_info_size, paths.local_path))
      return std::nullopt;
    at += link_info_size;
  }
  const bool unicode = (flags & kIsUnicode) != 0;
  std::string name;
  // The name is read only to move past it to the relative path.
  if ((flags & kHasName) && !ReadStringData(r, at, unicode, name)) return std::nullopt;
  if ((flags & kHasRelativePath) && !ReadStringData(r, at, unicode, paths.relative_path)) return std::nullopt;
  return paths;
}

std::string ShellLinkFileResolver::Resolve(std::string_view lnk_path) const {
  // An empty result means the path could not be mapped, for example a drive with no mapping.
  const std::string native = paths_.ToNative(lnk_path);
  if (native.empty()) return std::string();
  LogFile file;
  if (!LogFile::TryRead(native, file)) return std::string();
  std::optional<ShellLinkPaths> paths = ParseShellLink(file.bytes());
  if (!paths) return std::string();
  if (!paths->local_path.empty()) return paths->local_path;
  if (paths->relative_path.empty()) return std::string();
  // A drive path or a native path stands alone; anything else is joined without resolving "..".
  // For example, "..\AC97\AirCraft.exe" beside "C:\...\Programs\Rel.lnk" gives
  // "C:\...\Programs\..\AC97\AirCraft.exe".
  if (HasDrive(paths->relative_path) || IsNativePath(paths->relative_path)) return paths->relative_path;
  return std::string(FolderPart(lnk_path)) + paths->relative_path;
}

}  // namespace fenrik
