#pragma once
// Where the archive cuts a log into chunks. A chunk is a stretch of one log
// that starts where a message starts, so that the workers read the chunks of
// a log apart and together find the messages of reading it whole: it is the
// unit of work of the archive's reading. (A chunk is read piece by piece: a
// piece, see logmodel/log_pieces.h, is a stretch of whole lines sized for one
// buffer or the processor's cache, cut at any line end.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logmodel/file_system.h"

namespace fenrik {

// Bytes [begin, end) of log `file`.
struct Chunk {
  uint32_t file;
  size_t begin, end;
};

// A place at or after `from` where a log can be cut so that reading the two
// chunks apart gives the messages of reading it whole; SIZE_MAX when none is
// found within `reach` bytes.
size_t SafeCut(std::string_view text, size_t from, size_t reach);

// Cuts log `file`, whose bytes are in memory, into chunks of about
// `chunk_size` bytes (a longer one where no place to cut is near), appending
// them to `chunks`.
void PlanTextChunks(uint32_t file, std::string_view text, size_t chunk_size, std::vector<Chunk>& chunks);

// The same for log `file` left on disk (open as `fd`, `size` bytes long),
// reading only a little after each chunk's nominal end through `fs`.
// `window` is a buffer to reuse. False when the log cannot be read (`chunks`
// is then as it was).
bool PlanLogChunks(FileSystem& fs, uint32_t file, int fd, size_t size, size_t chunk_size, std::string& window,
                   std::vector<Chunk>& chunks);

}  // namespace fenrik
