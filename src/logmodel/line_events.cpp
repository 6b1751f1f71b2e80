/*
 * Sends a marked line to the recogniser its mark names, trying the five-digit header before the
 * three-digit one and the two-digit year before the four-digit one; any failed test gives kBody.
 */
#include "logmodel/line_events.h"

namespace fenrik {

LineKind KindOfMarkedLine(std::string_view line, uint8_t first) {
  switch (first) {
    case 1:
      if (IsMesHeader5(line)) return LineKind::kMesHeader5;
      return IsMesHeader3(line) ? LineKind::kMesHeader3 : LineKind::kBody;
    case 2:
      if (IsForumHeaderYY(line)) return LineKind::kForumHeaderYY;
      return IsForumHeaderYYYY(line) ? LineKind::kForumHeaderYYYY : LineKind::kBody;
    case 3:
      return IsMesDateLine(line) ? LineKind::kMesDateLine : LineKind::kBody;
    default:
      return line.size() >= 2 && line[1] == '\b' ? LineKind::kDelimiter : LineKind::kBody;
  }
}

}  // namespace fenrik
