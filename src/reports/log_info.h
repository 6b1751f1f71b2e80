#pragma once
// The log information: size, line and article counts, number range and date
// range of one log, as the processing window's information box shows it.
#include <string>
#include <vector>

#include "reports/run_context.h"

namespace fenrik {

// The lines of the information text (CP932). A missing file ends with
// "ﾌｧｲﾙが見つかりません", any other unreadable one with "ﾌｧｲﾙ %s は開けません", an
// impossible date with "'%s' は日付または時刻ではありません".
std::vector<std::string> LogInformation(const FileName& file);

}  // namespace fenrik
