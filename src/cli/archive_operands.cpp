/*
 * Opens the archive of the run's logs with options taken from the run, prints every log's error
 * through the sink, and marks the result when a log could not be opened at all. It also turns a
 * "FORUM:N" operand into a room index, and names a room for output.
 */
#include "cli/archive_operands.h"

#include "archive/archive_search.h"
#include "logmodel/cp932.h"

namespace fenrik::cli {

OpenedArchive OpenRunArchive(const RunContext& run, ConsoleSink& sink, bool threads, const std::string& only_holding,
                             bool hold_bytes) {
  std::vector<FileName> files;
  for (const LogFileEntry& entry : run.files) files.push_back(entry);
  ArchiveOptions options;
  options.delimiter_switch = run.delimiter_switch;
  options.jobs = run.jobs;
  options.threads = threads;
  options.char_counts = threads;  // what the thread tree shows; a search needs neither
  options.only_holding = only_holding;
  options.hold_bytes = hold_bytes;
  OpenedArchive opened{OpenArchive(files, options)};
  // A log with an error can still be opened (an impossible date), so printing the error and
  // setting `unreadable` are separate checks.
  for (const ArchiveFile& file : opened.archive.files()) {
    if (!file.error.empty()) sink.PrintError(file.error);
    if (!file.opened) opened.unreadable = true;
  }
  return opened;
}

uint32_t FindRoom(const Archive& archive, const std::string& forum_and_number) {
  // The last colon splits the operand, so "F:X:3" gives forum "F:X" and number "3".
  const size_t colon = forum_and_number.rfind(':');
  if (colon == std::string::npos) return kAnyRoom;
  const std::string forum = forum_and_number.substr(0, colon);
  const std::string number = forum_and_number.substr(colon + 1);
  const auto& rooms = archive.rooms();
  for (uint32_t r = 0; r < rooms.size(); ++r)
    if (!rooms[r].unknown && rooms[r].forum == forum && rooms[r].number_text == number) return r;
  // Up to nine digits keep std::stoi inside int range. This second pass lets "03" find the room
  // whose number_text is "3".
  bool digits = !number.empty() && number.size() < 10;
  for (char c : number) digits = digits && c >= '0' && c <= '9';
  if (digits)
    for (uint32_t r = 0; r < rooms.size(); ++r)
      if (!rooms[r].unknown && rooms[r].forum == forum && rooms[r].number == std::stoi(number)) return r;
  return kAnyRoom;
}

std::string RoomLabel(const Archive& archive, const ArchiveRoom& room) {
  if (room.unknown) return archive.files()[room.unknown_file].name.text;
  return room.forum + ":" + room.number_text;
}

}  // namespace fenrik::cli
