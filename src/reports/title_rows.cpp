#include "reports/title_rows.h"

#include <cstdint>

#include "logmodel/date_time.h"

namespace fenrik {
namespace {

// The rows are written field by field here rather than through the general
// formatter: these few fields make up most of the title reports' work. Each
// helper gives exactly what the formatter's directive gives.

// "%Wd" (digits = 1) and "%.Pd" (width = 0): the sign, at least `digits`
// digits, right-aligned in `width` bytes.
void AppendNumber(std::string& row, int64_t value, size_t width, int digits) {
  char text[32];
  char* const end = text + sizeof text;
  char* p = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (end - p < digits) *--p = '0';
  if (value < 0) *--p = '-';
  const size_t length = static_cast<size_t>(end - p);
  if (length < width) row.append(width - length, ' ');
  row.append(p, length);
}

// "%Ws" and "%-Ws": never cut.
void AppendRight(std::string& row, std::string_view text, size_t width) {
  if (text.size() < width) row.append(width - text.size(), ' ');
  row.append(text);
}
void AppendLeft(std::string& row, std::string_view text, size_t width) {
  row.append(text);
  if (text.size() < width) row.append(width - text.size(), ' ');
}

void AppendTwoDigits(std::string& row, int value) {
  const char digits[2] = {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
  row.append(digits, 2);
}

// "mm/dd" of the date formatter.
void AppendMonthDay(std::string& row, const DateTime::Parts& parts) {
  AppendTwoDigits(row, parts.month);
  row.push_back('/');
  AppendTwoDigits(row, parts.day);
}

}  // namespace

std::string_view TitleHeaderLine(TitleLayout layout) {
  return layout == TitleLayout::kNifty ? "番号   ID       登録日      TO     CO 題名"
                                       : " 番号 登録日ID       発言者           題名";
}

void AppendNiftyRowHead(std::string& row, const MessageRecord& record, bool zero_padded) {
  row.push_back(' ');
  if (zero_padded)
    AppendNumber(row, record.Number, 0, 5);
  else
    AppendNumber(row, record.Number, 5, 1);
  row.push_back(' ');
  AppendRight(row, record.Id.view(), 8);
  row.push_back(' ');
}

void AppendNiftyRowTail(std::string& row, const MessageRecord& record) {
  // "mm/dd hh:nn "
  const DateTime::Parts parts = record.PostedAt.parts();
  AppendMonthDay(row, parts);
  row.push_back(' ');
  AppendTwoDigits(row, parts.hour);
  row.push_back(':');
  AppendTwoDigits(row, parts.minute);
  row.push_back(' ');
  if (record.CommentTo != 0) {
    AppendNumber(row, record.CommentTo, 0, 5);  // "%.5d "
    row.push_back(' ');
  } else {
    row.append(6, ' ');
  }
  AppendNumber(row, record.CommentCount, 3, 1);  // "%3d "
  row.push_back(' ');
  row.append(record.Title.view());
}

void AppendBrowseRow(std::string& row, const MessageRecord& record) {
  // "%.5d mm/dd %8s %-16s title"
  AppendNumber(row, record.Number, 0, 5);
  row.push_back(' ');
  AppendMonthDay(row, record.PostedAt.parts());
  row.push_back(' ');
  AppendRight(row, record.Id.view(), 8);
  row.push_back(' ');
  AppendLeft(row, record.Handle.view(), 16);
  row.push_back(' ');
  row.append(record.Title.view());
}

}  // namespace fenrik
