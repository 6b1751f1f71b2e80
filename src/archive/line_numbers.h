#pragma once
// Line numbers of byte offsets in the logs of an archive, for many offsets
// in any order (the messages of a search in archive order): the first
// question about a log counts its lines once, noting the count at every
// 4 kB; each answer then counts on from the nearest note.
#include <cstdint>
#include <vector>

#include "archive/archive.h"

namespace fenrik {

class LineNumbers {
 public:
  explicit LineNumbers(const Archive& archive) : archive_(archive), notes_(archive.files().size()) {}

  // As Archive::LineNumberAt: the 1-based number of the line `offset` stands in.
  size_t At(uint32_t file, uint64_t offset);

 private:
  static constexpr uint64_t kStep = 4096;
  const Archive& archive_;
  std::vector<std::vector<uint32_t>> notes_;  // per log: the line at offsets 0, kStep, 2 kStep, ...
};

}  // namespace fenrik
