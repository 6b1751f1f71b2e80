#pragma once
// Inflates a gzip file, one member or several one after the other, with
// zlib, checking each member's CRC and length. libarchive's own gzip reading
// checks neither, so that a damaged .gz or .tar.gz would unpack to wrong
// bytes without a word; PackedFile reads gzip through this instead and hands
// libarchive the unpacked bytes.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fenrik {

class GzipStream {
 public:
  // `read_packed(buffer, size)` gives the next packed bytes: their number,
  // 0 at the end, -1 when reading fails.
  explicit GzipStream(std::function<ssize_t(char*, size_t)> read_packed);
  ~GzipStream();
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // The next block of unpacked bytes (valid until the next call): false at
  // the end, and on damage with `error` set ("gzip: ...").
  bool Next(std::string_view& block, std::string& error);
  // The packed bytes inflated so far.
  uint64_t packed_bytes() const { return packed_bytes_; }
  // The file name the first member's header keeps (gzip keeps it unless told
  // not to), as stored; empty when it has none or its header is not read yet.
  std::string original_name() const;

 private:
  bool Fill(std::string& error);

  std::function<ssize_t(char*, size_t)> read_packed_;
  struct State;
  std::unique_ptr<State> state_;
  uint64_t packed_bytes_ = 0;
};

}  // namespace fenrik
