#pragma once
// Which message a line of the result view names: a row of a title list, a
// title tree or a digest starts with the message's number, and the report's
// file heading above it ("《name》", "【name ダイジェスト】") names the log.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace fenrik {

struct ReportLineTarget {
  QString file;  // the log as the heading names it
  int32_t number = 0;
};

// The target of line `index`, reading the view's lines through `line`; none
// when the line names no message or no log heading stands above it.
std::optional<ReportLineTarget> ReportLineTargetAt(const std::function<QString(int)>& line, int index);

}  // namespace fenrik
