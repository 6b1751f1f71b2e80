#pragma once
// Substring search over the messages of an archive: titles, bodies (the
// lines after the date line), IDs and handles, on the raw CP932 bytes at
// character boundaries, with filters by room, ID and date. Results come in
// archive order, message by message, as they are found.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive.h"
#include "logmodel/date_time.h"

namespace fenrik {

enum SearchField : unsigned {
  kSearchTitle = 1,
  kSearchBody = 2,
  kSearchId = 4,
  kSearchHandle = 8,
  kSearchAll = 15,
};

inline constexpr uint32_t kAnyRoom = UINT32_MAX;

struct SearchQuery {
  std::string pattern;          // CP932; one holding a line break matches nothing
  unsigned fields = kSearchAll;  // SearchField bits
  bool ignore_case = false;     // letters of either case and width alike
  uint32_t room = kAnyRoom;     // an index into rooms(), or every room
  std::string id;               // only this poster's messages, when not empty
  std::optional<DateTime> from, to;  // only messages posted within [from, to]
  // Only messages this test accepts (a report's period, say), when set; it
  // is called from several threads at once.
  std::function<bool(const MessageRecord&)> accept;
};

// One line of a message that holds the pattern.
struct SearchLine {
  SearchField field = kSearchBody;
  std::string_view line;  // the title, body line, ID or handle, as captured
  size_t hit = 0;         // where the first match in it starts
  size_t hit_size = 0;
  int variant = -1;       // -1 for the message's capture, else its index in Variants()
};

struct SearchResult {
  uint32_t message = kNoMessage;
  std::vector<SearchLine> lines;  // title, ID, handle, then the body lines in order
};

// Calls `on_result` for every matching message in archive order, on the
// calling thread, while `jobs` threads search ahead. Returns the number of
// matching messages.
size_t SearchArchive(const Archive& archive, const SearchQuery& query, int jobs,
                     const std::function<void(const SearchResult&)>& on_result);

}  // namespace fenrik
