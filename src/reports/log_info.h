#pragma once
// The log information: size, line and article counts, number range and date
// range of one log, as the processing window's information box shows it.
#include <cstdint>
#include <string>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/file_system.h"
#include "reports/run_context.h"

namespace fenrik {

// What the information text tells of a log. Sizes and counts are 64-bit: a
// log may be larger than 2 GiB.
struct LogSummary {
  int64_t size = 0;        // bytes
  int64_t lines = 0;
  int64_t articles = 0;    // message headers
  int32_t lowest = 65001;  // message numbers
  int32_t highest = 0;
  DateTime earliest;       // date lines
  DateTime latest;
};

// The lines of the information text of `summary` for the file named `text`.
std::vector<std::string> LogInformationText(const std::string& text, const LogSummary& summary);

// The lines of the information text (CP932). A missing file ends with
// "ﾌｧｲﾙが見つかりません", any other unreadable one with "ﾌｧｲﾙ %s は開けません", an
// impossible date with "'%s' は日付または時刻ではありません".
std::vector<std::string> LogInformation(const FileName& file, FileSystem& fs = PosixFileSystem());

}  // namespace fenrik
