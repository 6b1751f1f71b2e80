#pragma once
// The building of an archive once its logs are opened (open_archive.cpp):
// every log is read in chunks (log_chunks.h) on up to options.jobs workers,
// their messages are gathered with the archive's rooms, the captures of one
// message are merged (the latest wins, bodies that differ become variants)
// and the rooms' threads are built with the title tree's thread building.
#include "archive/archive.h"

namespace fenrik {

// Fills `archive`, whose files() are set (opened, held or left on disk).
void BuildArchive(Archive& archive, const ArchiveOptions& options);

}  // namespace fenrik
