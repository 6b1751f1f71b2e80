// Fuzz target: arbitrary bytes as one or two logs merged into an archive,
// then searched. Every range must lie in its log, every thread must hold its
// room's messages, and every hit must stand at a character start inside its
// line; anything else (or a crash) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <vector>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "archive/archive_search.h"
#include "archive/pattern_matcher.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckArchive(const fenrik::Archive& archive) {
  const auto& messages = archive.messages();
  size_t in_rooms = 0;
  for (const fenrik::ArchiveRoom& room : archive.rooms()) {
    Check(room.first_message == in_rooms);
    in_rooms += room.message_count;
    Check(room.thread_order.size() == room.message_count);
    for (uint32_t index : room.thread_order) {
      Check(index >= room.first_message && index < room.first_message + room.message_count);
      const fenrik::ArchiveMessage& message = messages[index];
      Check(message.thread_root < messages.size() && messages[message.thread_root].room == message.room);
      Check(message.parent == fenrik::kNoMessage || messages[message.parent].room == message.room);
    }
  }
  Check(in_rooms == messages.size());
  auto check_capture = [&](const fenrik::Capture& capture) {
    Check(capture.file < archive.files().size());
    Check(capture.begin <= capture.body_begin && capture.body_begin <= capture.end);
    Check(capture.end <= archive.files()[capture.file].bytes().size());
    archive.HeaderLine(capture);
    archive.DateLine(capture);
  };
  for (const fenrik::ArchiveMessage& message : messages) {
    check_capture(message.source);
    for (const fenrik::Capture& variant : archive.Variants(message)) check_capture(variant);
    archive.Title(message);
  }
}

void CheckSearch(const fenrik::Archive& archive, std::string_view pattern, bool ignore_case, int jobs) {
  fenrik::SearchQuery query;
  query.pattern = std::string(pattern);
  query.ignore_case = ignore_case;
  uint32_t last = 0;
  bool first = true;
  fenrik::SearchArchive(archive, query, jobs, [&](const fenrik::SearchResult& result) {
    Check(result.message < archive.messages().size());
    Check(first || result.message > last);
    first = false;
    last = result.message;
    Check(!result.lines.empty());
    for (const fenrik::SearchLine& line : result.lines) {
      Check(line.hit + line.hit_size <= line.line.size() && line.hit_size > 0);
      Check(fenrik::AtCharacterStart(line.line, line.hit));
      if (!ignore_case) Check(line.line.substr(line.hit, line.hit_size) == pattern);
    }
  });
}

}  // namespace

// The first byte chooses where the input is cut into two logs (0: one log)
// and how long the search pattern is; the pattern is taken from the end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned control = data[0];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t pattern_size = std::min<size_t>(1 + (control & 3), text.size());
  const std::string_view pattern = text.substr(text.size() - pattern_size);
  const size_t cut = (control >> 2) == 0 ? text.size() : text.size() * (control >> 2) / 64;
  std::vector<std::pair<std::string, std::string>> logs{{"a.log", std::string(text.substr(0, cut))}};
  if (cut < text.size()) logs.push_back({"b.log", std::string(text.substr(cut))});
  for (bool delimiter_switch : {false, true}) {
    fenrik::ArchiveOptions options;
    options.delimiter_switch = delimiter_switch;
    options.jobs = 1;
    const fenrik::Archive archive = fenrik::OpenArchiveFromTexts(logs, options);
    CheckArchive(archive);
    if (!pattern.empty()) {
      CheckSearch(archive, pattern, false, 1);
      CheckSearch(archive, pattern, true, 2);
    }
  }
  return 0;
}
