#pragma once
// What the reader's commands (search, show) share: the archive of the FILE
// operands, with every log that could not be read named on stderr, and the
// rooms named as FORUM:N.
#include <string>

#include "archive/archive.h"
#include "cli/cli_common.h"

namespace fenrik::cli {

// Exit status of the reader's commands when a file could not be read (as grep).
inline constexpr int kExitTrouble = 2;

struct OpenedArchive {
  Archive archive;
  bool unreadable = false;  // a log could not be read at all
};

// Opens the logs of `run`; prints each log's error (an unreadable file, an
// impossible date) on stderr through `sink`.
// `threads` builds the rooms' threads and counts the characters; a search
// does without both. A search with case kept passes its pattern's bytes as
// `only_holding`: then only the messages it can find are kept. Without
// `hold_bytes` the logs are left on disk (ArchiveOptions::hold_bytes).
OpenedArchive OpenRunArchive(const RunContext& run, ConsoleSink& sink, bool threads,
                             const std::string& only_holding = std::string(), bool hold_bytes = true);

// The room named "FORUM:N" (N as the forum header writes it, or as a
// number), or kAnyRoom when there is none.
uint32_t FindRoom(const Archive& archive, const std::string& forum_and_number);

// "FORUM:N" of a room, or the log's text for an unknown room (CP932).
std::string RoomLabel(const Archive& archive, const ArchiveRoom& room);

}  // namespace fenrik::cli
