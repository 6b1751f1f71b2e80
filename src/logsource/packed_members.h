#pragma once
// The members of packed files as one run reads them. Each packed file is
// unpacked once, its members handed out in stored order: a request for a
// later member goes on from where the last one ended, so reading the members
// of a .tar.gz one after the other decompresses it once; only a request for
// an earlier member opens the file again. Threads may ask at once: the
// requests for one packed file wait for each other.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "logsource/packed_file.h"

namespace fenrik {

class PackedMembers {
 public:
  explicit PackedMembers(const UnpackLimits& limits = {}) : limits_(limits) {}

  // Passes member `index` (as PackedFile numbers them) of the packed file at
  // `path`, shown as `packed_name`, to `on_block` block after block, after
  // `on_size` with its size as its header gives it (-1 when unknown). Ends as
  // PackedFile does for damage and members that unpack too far; a member that
  // is no longer there (the file changed) ends with CannotOpenMessage of
  // `packed_name`.
  void Read(const std::string& path, std::string_view packed_name, size_t index,
            const std::function<void(int64_t)>& on_size, const std::function<void(std::string_view)>& on_block);

 private:
  // One packed file: the reader, moved to `member` when `positioned`.
  struct Unpacking {
    std::mutex mutex;
    std::unique_ptr<PackedFile> file;
    PackedMember member;
    bool positioned = false;
  };

  UnpackLimits limits_;
  std::mutex mutex_;  // guards files_
  std::map<std::string, std::shared_ptr<Unpacking>> files_;
};

}  // namespace fenrik
