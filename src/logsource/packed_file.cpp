#include "logsource/packed_file.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/messages.h"
#include "logsource/input_messages.h"

namespace fenrik {
namespace {

// Small enough that the packed bytes read so far tell a member's packed
// size closely (the limit on how far it unpacks), large enough for speed.
constexpr size_t kReadBlock = size_t{1} << 14;

constexpr std::string_view kGzipMagic = "\x1F\x8B";

// For the calls into libarchive, the thread's character type is UTF-8: the
// member names it converts (7z's UTF-16, ZIP's flagged UTF-8, LZH's CP932)
// then come out as UTF-8 whatever the program's locale, and the names it does
// not convert as they are stored.
class Utf8Names {
 public:
  Utf8Names() {
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 != static_cast<locale_t>(0)) previous_ = ::uselocale(utf8);
  }
  ~Utf8Names() {
    if (previous_ != static_cast<locale_t>(0)) ::uselocale(previous_);
  }
  Utf8Names(const Utf8Names&) = delete;
  Utf8Names& operator=(const Utf8Names&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

struct Filter {
  int code;
  const char* name;    // the filter alone: "gzip"
  const char* suffix;  // after "tar.": "gz"
};

constexpr std::array<Filter, 7> kFilters = {{
    {ARCHIVE_FILTER_GZIP, "gzip", "gz"},
    {ARCHIVE_FILTER_BZIP2, "bzip2", "bz2"},
    {ARCHIVE_FILTER_XZ, "xz", "xz"},
    {ARCHIVE_FILTER_LZMA, "lzma", "lzma"},
    {ARCHIVE_FILTER_COMPRESS, "compress", "Z"},
    {ARCHIVE_FILTER_ZSTD, "zstd", "zst"},
    {ARCHIVE_FILTER_LZ4, "lz4", "lz4"},
}};

// The name of a member that a compressed file (not an archive) stands for:
// the file's own name without its compression suffix.
std::string UnpackedName(std::string_view packed_name) {
  const size_t slash = packed_name.rfind('/');
  std::string base(slash == std::string_view::npos ? packed_name : packed_name.substr(slash + 1));
  for (std::string_view suffix : {".gz", ".bz2", ".xz", ".lzma", ".Z", ".zst", ".lz4", ".GZ", ".BZ2", ".XZ"}) {
    if (base.size() > suffix.size() && std::string_view(base).ends_with(suffix)) {
      base.resize(base.size() - suffix.size());
      break;
    }
  }
  return base;
}

// The unpacked size a gzip file's last four bytes give (modulo 4 GiB, which
// a log stays below).
int64_t GzipTrailerSize(std::string_view trailer) {
  const auto* b = reinterpret_cast<const unsigned char*>(trailer.data());
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<int64_t>(b[3]) << 24);
}

std::string LimitText(uint64_t bytes) {
  if (bytes % (uint64_t{1} << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
  if (bytes % (uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool LooksPacked(std::string_view start) {
  static constexpr std::string_view kSignatures[] = {
      "\x1F\x8B\x08",                           // gzip (deflate)
      std::string_view("\xFD" "7zXZ\0", 6),     // xz
      "\x1F\x9D",                               // compress
      "\x28\xB5\x2F\xFD",                       // zstd
      "\x04\x22\x4D\x18",                       // lz4
      "PK\x03\x04",                             // ZIP
      "PK\x05\x06",                             // an empty ZIP
      "PK\x07\x08",                             // a spanned ZIP
      "7z\xBC\xAF\x27\x1C",                     // 7z
      "Rar!\x1A\x07",                           // RAR
      "MSCF",                                   // CAB
  };
  for (std::string_view signature : kSignatures)
    if (start.starts_with(signature)) return true;
  // bzip2: "BZh", the block size, and the magic of its first block (a text
  // may well start with "BZh").
  if (start.size() >= 10 && start.starts_with("BZh") && start[3] >= '1' && start[3] <= '9' &&
      start.substr(4, 6) == "\x31\x41\x59\x26\x53\x59")
    return true;
  // LZH: "-lh5-" and the like after the header's size and checksum.
  if (start.size() >= 7 && start.substr(2, 2) == "-l" && start[6] == '-' &&
      ((start[4] == 'h' && std::string_view("01234567ds").find(start[5]) != std::string_view::npos) ||
       (start[4] == 'z' && std::string_view("s45").find(start[5]) != std::string_view::npos)))
    return true;
  // tar: "ustar" in its first header.
  return start.size() >= 262 && start.substr(257, 5) == "ustar";
}

PackedFile::PackedFile(std::string_view name, const UnpackLimits& limits) : name_(name), limits_(limits) {
  Utf8Names names;  // libarchive takes the character type it converts names to from the first calls
  archive_ = archive_read_new();
  archive_read_support_filter_all(archive_);
  archive_read_support_format_zip(archive_);
  archive_read_support_format_lha(archive_);
  archive_read_support_format_tar(archive_);
  archive_read_support_format_7zip(archive_);
  archive_read_support_format_rar(archive_);
  archive_read_support_format_rar5(archive_);
  archive_read_support_format_cab(archive_);
  archive_read_support_format_raw(archive_);
  // LZH headers carry no charset; Japanese tools wrote CP932.
  archive_read_set_format_option(archive_, "lha", "hdrcharset", "CP932");
}

PackedFile::~PackedFile() {
  archive_read_free(archive_);
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<PackedFile> PackedFile::Open(const std::string& path, std::string_view name,
                                             const UnpackLimits& limits) {
  std::unique_ptr<PackedFile> file(new PackedFile(name, limits));
  file->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (file->fd_ < 0 || ::fstat(file->fd_, &st) != 0 || S_ISDIR(st.st_mode)) throw FenrikError(CannotOpenMessage(name));
  file->file_size_ = static_cast<uint64_t>(st.st_size);
  char head[2] = {0, 0};
  char trailer[4];
  const bool gzip = ::pread(file->fd_, head, 2, 0) == 2 && std::string_view(head, 2) == kGzipMagic;
  if (gzip && file->file_size_ >= 18 && ::pread(file->fd_, trailer, 4, st.st_size - 4) == 4)
    file->gzip_size_ = GzipTrailerSize(std::string_view(trailer, 4));
  if (gzip) {
    const int fd = file->fd_;
    file->gzip_ = std::make_unique<GzipStream>([fd](char* buffer, size_t size) {
      for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
      }
    });
  }
  if (!file->Start({})) return nullptr;
  return file;
}

std::unique_ptr<PackedFile> PackedFile::OpenBytes(std::string_view bytes, std::string_view name,
                                                  const UnpackLimits& limits) {
  std::unique_ptr<PackedFile> file(new PackedFile(name, limits));
  file->file_size_ = bytes.size();
  if (bytes.starts_with(kGzipMagic)) {
    if (bytes.size() >= 18) file->gzip_size_ = GzipTrailerSize(bytes.substr(bytes.size() - 4));
    file->gzip_ = std::make_unique<GzipStream>([bytes, at = size_t{0}](char* buffer, size_t size) mutable {
      const size_t n = std::min(size, bytes.size() - at);
      std::memcpy(buffer, bytes.data() + at, n);
      at += n;
      return static_cast<ssize_t>(n);
    });
  }
  if (!file->Start(bytes)) return nullptr;
  return file;
}

ssize_t PackedFile::ReadGzip(archive* a, void* self, const void** buffer) {
  auto* file = static_cast<PackedFile*>(self);
  std::string_view block;
  if (file->gzip_->Next(block, file->gzip_error_)) {
    *buffer = block.data();
    return static_cast<ssize_t>(block.size());
  }
  if (file->gzip_error_.empty()) return 0;
  archive_set_error(a, EILSEQ, "%s", file->gzip_error_.c_str());
  return ARCHIVE_FATAL;
}

uint64_t PackedFile::PackedBytes() const {
  if (gzip_) return gzip_->packed_bytes();
  const int64_t read = archive_filter_bytes(archive_, -1);
  return read > 0 ? static_cast<uint64_t>(read) : 0;
}

bool PackedFile::Start(std::string_view memory) {
  Utf8Names names;
  int opened;
  if (gzip_) {
    opened = archive_read_open(archive_, this, nullptr, &PackedFile::ReadGzip, nullptr);
  } else if (fd_ >= 0) {
    opened = archive_read_open_fd(archive_, fd_, kReadBlock);
  } else {
    opened = archive_read_open_memory(archive_, memory.data(), memory.size());
  }
  if (opened != ARCHIVE_OK) {
    if (!gzip_error_.empty()) Fail({});
    return false;
  }
  const int result = archive_read_next_header(archive_, &entry_);
  const int format = archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK;
  if (result < ARCHIVE_WARN && result != ARCHIVE_EOF) {
    // Damage in a gzip file shows before libarchive sees any format.
    if (format == 0 && gzip_error_.empty()) return false;  // no format of libarchive's takes it
    Fail({});
  }
  const int filter = gzip_ ? ARCHIVE_FILTER_GZIP : archive_filter_code(archive_, 0);
  // The raw format takes anything; only a compressed file is a packed one.
  if (format == ARCHIVE_FORMAT_RAW && filter == ARCHIVE_FILTER_NONE) return false;
  have_entry_ = result != ARCHIVE_EOF;
  ended_ = result == ARCHIVE_EOF;
  switch (format) {
    case ARCHIVE_FORMAT_ZIP: format_ = "ZIP"; break;
    case ARCHIVE_FORMAT_LHA: format_ = "LZH"; break;
    case ARCHIVE_FORMAT_TAR: format_ = "tar"; break;
    case ARCHIVE_FORMAT_7ZIP: format_ = "7z"; break;
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5: format_ = "RAR"; break;
    case ARCHIVE_FORMAT_CAB: format_ = "CAB"; break;
    case ARCHIVE_FORMAT_RAW: break;
    default: format_ = archive_format_name(archive_) ? archive_format_name(archive_) : "packed"; break;
  }
  solid_ = format == ARCHIVE_FORMAT_7ZIP || format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5 ||
           format == ARCHIVE_FORMAT_CAB;
  for (const Filter& f : kFilters) {
    if (f.code != filter) continue;
    format_ = format_.empty() ? std::string(f.name) : format_ + "." + f.suffix;
  }
  return true;
}

void PackedFile::Fail(std::string_view member) const {
  const char* reason = archive_error_string(archive_);
  const std::string name = member.empty() ? name_ : name_ + "/" + std::string(member);
  throw FenrikError(DamagedPackedMessage(name, reason ? reason : "unreadable"));
}

std::string PackedFile::MemberName(archive_entry* entry) const {
  const char* stored = archive_entry_pathname(entry);
  if (!stored) stored = archive_entry_pathname_utf8(entry);
  std::string name = stored ? stored : "";
  if ((archive_format(archive_) & ARCHIVE_FORMAT_BASE_MASK) == ARCHIVE_FORMAT_RAW) {
    // A compressed file: the name gzip keeps, else the file's own without its suffix.
    name = gzip_ ? gzip_->original_name() : name == "data" ? std::string() : name;
    if (name.empty()) return UnpackedName(name_);
  }
  const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii && IsValidUtf8(name)) return Utf8ToCp932Lossy(name);
  return name;  // ASCII, or CP932 as stored
}

bool PackedFile::Next(PackedMember& member) {
  Utf8Names names;
  for (;;) {
    if (ended_) return false;
    if (!have_entry_) {
      const int result = archive_read_next_header(archive_, &entry_);
      if (result == ARCHIVE_EOF) {
        ended_ = true;
        // gzip's check covers the whole file: a tar.gz is whole only once
        // the rest after its last member has been checked too.
        if (gzip_) {
          for (std::string_view rest; gzip_->Next(rest, gzip_error_);) {
          }
          if (!gzip_error_.empty()) throw FenrikError(DamagedPackedMessage(name_, gzip_error_));
        }
        return false;
      }
      if (result < ARCHIVE_WARN) Fail({});
    }
    have_entry_ = false;
    if (archive_entry_filetype(entry_) != AE_IFREG && archive_entry_filetype(entry_) != 0) continue;
    member.name = MemberName(entry_);
    member.index = next_index_++;
    member.size = archive_entry_size_is_set(entry_) ? archive_entry_size(entry_) : -1;
    member_ = member.name;
    if (member.size < 0 && format_ == "gzip") member.size = gzip_size_;
    member_start_ = static_cast<int64_t>(PackedBytes());
    return true;
  }
}

void PackedFile::Read(const std::function<void(std::string_view)>& on_block) {
  Utf8Names names;
  const std::string whole_name = name_ + "/" + member_;
  if (archive_entry_size_is_set(entry_) && static_cast<uint64_t>(archive_entry_size(entry_)) > limits_.max_size)
    throw FenrikError(UnpacksTooFarMessage(whole_name, LimitText(limits_.max_size)));
  uint64_t total = 0;
  for (;;) {
    const void* block;
    size_t size;
    la_int64_t offset;
    const int result = archive_read_data_block(archive_, &block, &size, &offset);
    if (result == ARCHIVE_EOF) break;
    if (result != ARCHIVE_OK) Fail(member_);  // a warning here is a wrong CRC
    total += size;
    if (total > limits_.max_size) throw FenrikError(UnpacksTooFarMessage(whole_name, LimitText(limits_.max_size)));
    // The packed bytes of a member: those read since its header (at least a
    // read block, which may have come before it), or for a format read out of
    // order, the whole file.
    const int64_t read = static_cast<int64_t>(PackedBytes()) - member_start_;
    uint64_t packed = std::max<uint64_t>(read > 0 ? static_cast<uint64_t>(read) : 0, kReadBlock);
    if (solid_) packed = std::max(packed, file_size_);
    if (total / limits_.max_ratio > packed)
      throw FenrikError(UnpacksTooFarMessage(whole_name, std::to_string(limits_.max_ratio) + " times its packed size"));
    on_block(std::string_view(static_cast<const char*>(block), size));
  }
}

}  // namespace fenrik
