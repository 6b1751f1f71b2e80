/*
 * Finds the message a result-view line points at. The line must begin with a number, and the
 * nearest heading above it, either a 《》 list heading or a digest heading, gives the log's name.
 * Lines are read only through the caller's accessor.
 */
#include "shell/report_line_target.h"

namespace fenrik {
namespace {

const QString kListOpen = QStringLiteral("《");
const QString kListClose = QStringLiteral("》");
const QString kDigestOpen = QStringLiteral("【");
const QString kDigestClose = QStringLiteral(" ダイジェスト】");

// The number a row starts with (blanks, then digits, then a blank), or none.
std::optional<int32_t> LeadingNumber(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && text[at] == QLatin1Char(' ')) ++at;
  const qsizetype digits = at;
  while (at < text.size() && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) ++at;
  // Rejects a row with no digits, with more than nine digits (so the value always fits int32_t),
  // or with digits not followed by a blank. For example, "  12 re" gives 12 and "12" gives none.
  if (at == digits || at - digits > 9 || at >= text.size() || text[at] != QLatin1Char(' ')) return std::nullopt;
  return text.mid(digits, at - digits).toInt();
}

// The log a heading line names, or none.
std::optional<QString> HeadingFile(const QString& text) {
  // The size test keeps the name non-empty, so "《》" alone gives none.
  if (text.startsWith(kListOpen) && text.endsWith(kListClose) && text.size() > 2)
    return text.mid(1, text.size() - 2);
  if (text.startsWith(kDigestOpen) && text.endsWith(kDigestClose) && text.size() > kDigestClose.size() + 1)
    return text.mid(1, text.size() - 1 - kDigestClose.size());
  return std::nullopt;
}

}  // namespace

std::optional<ReportLineTarget> ReportLineTargetAt(const std::function<QString(int)>& line, int index) {
  const std::optional<int32_t> number = LeadingNumber(line(index));
  if (!number) return std::nullopt;
  for (int at = index - 1; at >= 0; --at) {
    if (std::optional<QString> file = HeadingFile(line(at))) return ReportLineTarget{*file, *number};
  }
  return std::nullopt;
}

}  // namespace fenrik
