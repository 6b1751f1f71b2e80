#pragma once
// Counts the messages a search finds without building the archive: the logs
// are read chunk by chunk into buffers that serve chunk after chunk (no fresh
// memory for the logs' bytes, which costs more than reading them), each
// chunk's messages are read with the archive's reader, and of a message only
// a small key is kept, and whether it is found.
#include <cstddef>
#include <optional>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_search.h"

namespace fenrik {

// The number SearchArchive returns for `query` over the archive of `files`
// (options.delimiter_switch, options.jobs, options.file_system), or nullopt
// when the count needs the archive itself: case ignored, a room filter, a
// log that is no regular file or cannot be read in full, an error in a log
// (its message is the archive's to print), or a message holding the
// pattern's bytes that was captured more than once (its captures merge).
std::optional<size_t> CountSearchMatches(const std::vector<FileName>& files, const ArchiveOptions& options,
                                         const SearchQuery& query);

}  // namespace fenrik
