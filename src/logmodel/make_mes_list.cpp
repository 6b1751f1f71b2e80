#include "logmodel/make_mes_list.h"

#include <algorithm>

#include "logmodel/count_mes_chars.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/int_text.h"
#include "logmodel/log_file.h"
#include "logmodel/log_lines.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

int TwoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool IsHeader(std::string_view line, MesHeaderFields& fields) {
  return GetMesHeader5(line, fields) || GetMesHeader3(line, fields);
}

struct PendingMessage {
  MesHeaderFields header;
  std::string_view date_line;
  int32_t char_count = 0;
};

void Emit(MessageList& list, const PendingMessage& pending) {
  char text[kMesDateTimeSize];
  GetMesDateTime(pending.date_line, text);
  MessageRecord record;
  record.PostedAt = WidenedMesDateTime(std::string_view(text, kMesDateTimeSize));
  std::string_view comment_to = GetCommentTo(pending.date_line);
  record.CommentTo = comment_to.empty() ? 0 : StrToInt(comment_to);
  record.Number = StrToInt(pending.header.number);
  record.Id = pending.header.id;
  record.Handle = pending.header.handle;
  record.Title = pending.header.title;
  record.ParenNumber = StrToInt(pending.date_line.substr(1, 2));
  record.CommentCount = GetCommentCount(pending.date_line);
  record.CharCount = pending.char_count;
  list.push_back(record);
}

}  // namespace

DateTime WidenedMesDateTime(std::string_view date_time_text) {
  // Date lines hold only digits where the parts stand, so the year and the
  // other parts are read straight from their columns.
  char widened[kMesDateTimeSize + 2];
  const bool nineteen = date_time_text.size() == kMesDateTimeSize &&
                        TwoDigits(date_time_text.data()) >= 87;
  widened[0] = nineteen ? '1' : '2';
  widened[1] = nineteen ? '9' : '0';
  for (size_t i = 0; i < date_time_text.size() && i < kMesDateTimeSize; ++i)
    widened[2 + i] = date_time_text[i];
  const std::string_view text(widened, 2 + std::min(date_time_text.size(), kMesDateTimeSize));
  if (date_time_text.size() == kMesDateTimeSize) {
    const char* p = date_time_text.data();
    if (auto value = DateTime::FromParts(1900 + TwoDigits(p) + (nineteen ? 0 : 100), TwoDigits(p + 3),
                                         TwoDigits(p + 6), TwoDigits(p + 9), TwoDigits(p + 12),
                                         TwoDigits(p + 15)))
      return *value;
  }
  throw FenrikError(NotDateTimeMessage(text));
}

void MakeMesList(MessageList& list, std::string_view log_text, bool delimiter_switch) {
  // Room for the records a log of this size usually holds (a message takes
  // some hundreds of bytes), so that the list seldom grows while it is
  // filled; at least doubling keeps many files appended one after the other
  // linear.
  const size_t expected = list.size() + log_text.size() / 256 + 16;
  if (expected > list.capacity()) list.reserve(std::max(expected, 2 * list.capacity()));
  int state = 0;  // 0 seeking a header, 1 header read, 2 collecting the body
  PendingMessage pending;
  ForEachLine(log_text, [&](std::string_view line) {
    if (IsForumHeaderYY(line)) return;
    switch (state) {
      case 0:
        if (IsHeader(line, pending.header)) {
          pending.char_count = CountMesChars(pending.header.title);
          state = 1;
        }
        break;
      case 1:
        if (IsMesDateLine(line)) {
          pending.date_line = line;
          state = 2;
        } else {
          state = 0;  // the header without its date line is dropped, and so is this line
        }
        break;
      default: {
        MesHeaderFields next;
        if (IsHeader(line, next)) {
          Emit(list, pending);
          pending.header = next;
          pending.char_count = CountMesChars(next.title);
          pending.date_line = {};
          state = 1;
        } else if (delimiter_switch && line.size() >= 2 && line[0] == ' ' && line[1] == '\b') {
          Emit(list, pending);
          pending = PendingMessage();
          state = 0;
        } else {
          // 32-bit like the record's CharCount; wraps around in a message of
          // more than 2^31 characters instead of overflowing.
          pending.char_count = static_cast<int32_t>(static_cast<uint32_t>(pending.char_count) +
                                                    static_cast<uint32_t>(CountMesChars(line)));
        }
        break;
      }
    }
  });
  if (state == 2) Emit(list, pending);
}

void MakeMesList(MessageList& list, const std::string& path, std::string_view name,
                 bool delimiter_switch) {
  LogFile file = LogFile::Read(path, name);
  MakeMesList(list, file.bytes(), delimiter_switch);
}

}  // namespace fenrik
