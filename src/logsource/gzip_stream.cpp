#include "logsource/gzip_stream.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace fenrik {
namespace {

constexpr size_t kPackedBlock = size_t{1} << 14;
constexpr size_t kUnpackedBlock = size_t{1} << 18;

}  // namespace

struct GzipStream::State {
  z_stream zlib{};
  gz_header header{};
  unsigned char name[256] = {};
  std::string error;  // damage found after the block handed out last
  bool started = false;
  bool member_open = false;  // within a member (its header read, its trailer not)
  bool packed_end = false;
  bool ended = false;
  std::unique_ptr<unsigned char[]> packed{new unsigned char[kPackedBlock]};
  std::unique_ptr<unsigned char[]> unpacked{new unsigned char[kUnpackedBlock]};
};

GzipStream::GzipStream(std::function<ssize_t(char*, size_t)> read_packed)
    : read_packed_(std::move(read_packed)), state_(new State) {
  // 16 + 15: a gzip wrapper (its CRC and length checked) around a 32 kB window.
  state_->started = inflateInit2(&state_->zlib, 16 + MAX_WBITS) == Z_OK;
  state_->header.name = state_->name;
  state_->header.name_max = sizeof state_->name - 1;
  if (state_->started) inflateGetHeader(&state_->zlib, &state_->header);
}

std::string GzipStream::original_name() const {
  if (state_->header.done != 1) return {};
  return reinterpret_cast<const char*>(state_->name);
}

GzipStream::~GzipStream() {
  if (state_->started) inflateEnd(&state_->zlib);
}

bool GzipStream::Fill(std::string& error) {
  const ssize_t n = read_packed_(reinterpret_cast<char*>(state_->packed.get()), kPackedBlock);
  if (n < 0) {
    error = "gzip: the packed file could not be read";
    return false;
  }
  state_->zlib.next_in = state_->packed.get();
  state_->zlib.avail_in = static_cast<uInt>(n);
  state_->packed_end = n == 0;
  return true;
}

bool GzipStream::Next(std::string_view& block, std::string& error) {
  State& s = *state_;
  if (!s.started) {
    error = "gzip: zlib could not be started";
    return false;
  }
  if (!s.error.empty()) {
    error = s.error;
    return false;
  }
  while (!s.ended) {
    if (s.zlib.avail_in == 0 && !s.packed_end && !Fill(error)) return false;
    if (s.zlib.avail_in == 0 && s.packed_end) {
      if (s.member_open) {
        error = "gzip: the file ends within its data";
        return false;
      }
      s.ended = true;
      break;
    }
    if (!s.member_open) {
      // Between members: zeros that pad the file end it; another member goes on.
      while (s.zlib.avail_in > 0 && *s.zlib.next_in == 0) {
        ++s.zlib.next_in;
        --s.zlib.avail_in;
        ++packed_bytes_;
      }
      if (s.zlib.avail_in == 0) continue;
      s.member_open = true;
    }
    s.zlib.next_out = s.unpacked.get();
    s.zlib.avail_out = kUnpackedBlock;
    const uInt before = s.zlib.avail_in;
    const int result = inflate(&s.zlib, Z_NO_FLUSH);
    packed_bytes_ += before - s.zlib.avail_in;
    const size_t produced = kUnpackedBlock - s.zlib.avail_out;
    if (result == Z_STREAM_END) {
      s.member_open = false;
      inflateReset(&s.zlib);  // (the first member's header stays where it was read)
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && s.zlib.avail_in == 0)) {
      // The bytes before the damage go out first, so that the damage is the
      // member's, found while it is read.
      s.error = std::string("gzip: ") + (s.zlib.msg ? s.zlib.msg : "damaged data");
      if (produced == 0) {
        error = s.error;
        return false;
      }
    }
    if (produced > 0) {
      block = std::string_view(reinterpret_cast<const char*>(s.unpacked.get()), produced);
      return true;
    }
  }
  return false;
}

}  // namespace fenrik
