#pragma once
// Reads a log piece by piece through one reusable buffer, so that a log of
// any size is read at the speed of the bytes without holding all of it: each
// piece ends right after a line end (or at the end of the log), so the lines
// of the pieces, one after the other, are the lines of the whole log.
//
// A piece is a stretch of whole lines sized for one buffer or the
// processor's cache, cut at any line end, read one after the other. The
// archive's chunks (archive/log_chunks.h) are another idea: stretches cut
// where a message starts, so that workers read them apart; a chunk is read
// piece by piece.
#include <functional>
#include <string>
#include <string_view>

#include "logmodel/file_system.h"

namespace fenrik {

// Calls `on_piece` for consecutive pieces of the file at `path`, read through
// `fs` (none for an empty file). A piece stays valid only during its call.
// Returns false when the file cannot be opened (missing, a folder, no
// permission) or a read fails; the pieces passed before a failed read stay
// passed. Exceptions of `on_piece` pass through.
bool ForEachLogPiece(const std::string& path, const std::function<void(std::string_view)>& on_piece,
                     FileSystem& fs = PosixFileSystem());

// The same for a text already in memory: pieces of about `piece_size` bytes.
void ForEachTextPiece(std::string_view text, const std::function<void(std::string_view)>& on_piece,
                      size_t piece_size = size_t{1} << 18);

}  // namespace fenrik
