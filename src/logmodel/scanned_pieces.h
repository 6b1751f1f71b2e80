#pragma once
// Reads a log piece by piece with its lines already split and counted: a
// second thread reads and scans the next pieces while the caller works on
// the current one, so that reading a large log costs the caller little more
// than its own work on the lines.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "logmodel/file_system.h"
#include "logmodel/line_scan.h"

namespace fenrik {

using ScannedPieceFn = std::function<void(std::string_view piece, std::span<const ScannedLine> lines)>;

// Calls `on_piece` on the calling thread for consecutive pieces of the file
// at `path` (read through `fs`), as ForEachLogPiece cuts them, with the lines
// of each (offsets into the piece). Files smaller than `threaded_from` bytes,
// and pipes, are read and scanned on the calling thread. Returns false when
// the file cannot be opened or a read fails; exceptions of `on_piece` pass
// through (the second thread is stopped first).
bool ForEachScannedLogPiece(const std::string& path, const ScannedPieceFn& on_piece, size_t threaded_from,
                            FileSystem& fs = PosixFileSystem());

}  // namespace fenrik
