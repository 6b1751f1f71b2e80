#pragma once
// A packed file (.gz, .zip, .lzh/.lha, .tar, .tar.gz/.tgz, .7z, and the
// other formats libarchive reads), read member after member in stored order.
// Only regular files count as members. Member names come out in CP932: those
// stored in UTF-8 (7z always, ZIP with its UTF-8 flag, tar from Unix) are
// converted, those stored in CP932 without a flag (as Japanese Windows tools
// wrote ZIP and LZH) pass as they are.
//
// A member that unpacks to more than the limits (4 GiB, or 1,000 times its
// packed size) is not read: the check runs on the bytes as they come, not on
// what the header claims.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "logsource/gzip_stream.h"

struct archive;
struct archive_entry;

namespace fenrik {

// True when `start` (a file's first bytes) begins as a packed file does.
bool LooksPacked(std::string_view start);

struct UnpackLimits {
  uint64_t max_size = uint64_t{4} << 30;  // bytes of one member
  uint64_t max_ratio = 1000;              // its unpacked size over its packed size
};

struct PackedMember {
  std::string name;   // its path in the packed file (CP932)
  size_t index = 0;   // its place among the members, from 0
  int64_t size = -1;  // as the header (or a gzip file's trailer) gives it; -1 when it does not
};

class PackedFile {
 public:
  // Opens the file at `path`; `name` is how messages call it (CP932). A file
  // that cannot be opened ends with CannotOpenMessage; nullptr when
  // libarchive does not read it as a packed file.
  static std::unique_ptr<PackedFile> Open(const std::string& path, std::string_view name,
                                          const UnpackLimits& limits = {});
  // The same over bytes in memory, which must outlive the object.
  static std::unique_ptr<PackedFile> OpenBytes(std::string_view bytes, std::string_view name,
                                               const UnpackLimits& limits = {});
  ~PackedFile();
  PackedFile(const PackedFile&) = delete;
  PackedFile& operator=(const PackedFile&) = delete;

  // Moves to the next member; false after the last. A damaged file ends with
  // DamagedPackedMessage.
  bool Next(PackedMember& member);
  // Passes the bytes of the member Next moved to, block after block, to
  // `on_block` (at most once per member). Damage, or a member that unpacks
  // beyond the limits, ends with DamagedPackedMessage or UnpacksTooFarMessage
  // naming NAME/MEMBER, after the blocks before it.
  void Read(const std::function<void(std::string_view)>& on_block);

  // The format, as a user knows it: "gzip", "ZIP", "LZH", "tar", "tar.gz",
  // "7z", ...
  const std::string& format() const { return format_; }

 private:
  PackedFile(std::string_view name, const UnpackLimits& limits);
  // Opens libarchive: over the bytes of a gzip file unpacked by `gzip_` when
  // there is one, else over the file or the bytes in memory (`fd_` or
  // `memory`). Then reads the first header: false when libarchive knows no
  // such format.
  bool Start(std::string_view memory);
  // libarchive's read callback over `gzip_`.
  static ssize_t ReadGzip(archive* a, void* self, const void** buffer);
  // The packed bytes read so far.
  uint64_t PackedBytes() const;
  std::string MemberName(archive_entry* entry) const;
  [[noreturn]] void Fail(std::string_view member) const;

  archive* archive_ = nullptr;
  int fd_ = -1;
  std::unique_ptr<GzipStream> gzip_;
  std::string gzip_error_;
  std::string name_;
  UnpackLimits limits_;
  uint64_t file_size_ = 0;
  std::string format_;
  bool solid_ = false;            // a format read out of order (7z, RAR, CAB): its packed bytes count as a whole
  archive_entry* entry_ = nullptr;  // the member read next, owned by archive_
  bool have_entry_ = false;       // Start's header not yet handed out
  bool ended_ = false;
  size_t next_index_ = 0;
  std::string member_;            // the member Next moved to
  int64_t member_start_ = 0;      // packed bytes read before its data
  int64_t gzip_size_ = -1;        // a gzip file's unpacked size, as its trailer gives it
};

}  // namespace fenrik
