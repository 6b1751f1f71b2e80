#include "logmodel/make_mes_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "logmodel/count_mes_chars.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/int_text.h"
#include "logmodel/line_scan.h"
#include "logmodel/log_pieces.h"
#include "logmodel/scanned_pieces.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

int TwoDigits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool IsHeader(std::string_view line, MesHeaderFields& fields) {
  return GetMesHeader5(line, fields) || GetMesHeader3(line, fields);
}

// The three-state parser (seeking a header, header read, collecting the
// body), fed one line at a time with its character count. A message's record
// is filled as its lines come, so no line has to outlive the piece of the log
// it was read in; it is appended when the next header, a delimiter line or
// the end of the log completes it.
template <typename OnMessage>
class MesListBuilder {
 public:
  MesListBuilder(OnMessage& on_message, bool delimiter_switch)
      : on_message_(on_message), delimiter_switch_(delimiter_switch) {}

  void Line(std::string_view line, int32_t chars) {
    // Most lines of a log are body text that begins with none of the bytes
    // that begin a header, a forum header or a delimiter line.
    if (state_ == 2 && !line.empty()) {
      const char c = line[0];
      if (c != '-' && c != ' ' && !(c >= '0' && c <= '9')) {
        char_count_ += static_cast<uint32_t>(chars);
        pending_.CharCount = static_cast<int32_t>(char_count_);
        return;
      }
    }
    if (IsForumHeaderYY(line)) return;
    switch (state_) {
      case 0:
        if (IsHeader(line, header_)) StartMessage(header_);
        break;
      case 1:
        if (IsMesDateLine(line)) {
          ReadDateLine(line);
          state_ = 2;
        } else {
          state_ = 0;  // the header without its date line is dropped, and so is this line
        }
        break;
      default:
        if (IsHeader(line, header_)) {
          on_message_(pending_);
          StartMessage(header_);
        } else if (delimiter_switch_ && line.size() >= 2 && line[0] == ' ' && line[1] == '\b') {
          on_message_(pending_);
          state_ = 0;
        } else {
          // 32-bit like the record's CharCount; wraps around in a message of
          // more than 2^31 characters instead of overflowing.
          char_count_ += static_cast<uint32_t>(chars);
          pending_.CharCount = static_cast<int32_t>(char_count_);
        }
        break;
    }
  }

  void Finish() {
    if (state_ == 2) on_message_(pending_);
    state_ = 0;
  }

 private:
  void StartMessage(const MesHeaderFields& header) {
    pending_ = MessageRecord();
    pending_.Number = Digits(header.number);  // the header's layout holds only digits there
    pending_.Id = header.id;
    pending_.Handle = header.handle;
    pending_.Title = header.title;
    char_count_ = static_cast<uint32_t>(CountMesChars(header.title));
    pending_.CharCount = static_cast<int32_t>(char_count_);
    state_ = 1;
  }

  // The date, the comment-to number and the counts of the date line; an
  // impossible date or a comment-to text that is no number ends the run.
  void ReadDateLine(std::string_view line) {
    pending_.PostedAt = PostedAt(line);
    std::string_view comment_to = GetCommentTo(line);
    pending_.CommentTo = comment_to.empty() ? 0 : StrToInt(comment_to);
    // " n" or "nn": a blank or a digit, then a digit.
    pending_.ParenNumber = (line[1] == ' ' ? 0 : (line[1] - '0') * 10) + (line[2] - '0');
    pending_.CommentCount = GetCommentCount(line);
  }

  static int32_t Digits(std::string_view digits) {
    int32_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    return value;
  }

  // The date line's date and time. Messages of one day follow each other, so
  // the day's value is kept: a line of the same "yy/mm/dd" only adds its
  // time. Anything else (a new day, a time that is no time) goes the full way.
  DateTime PostedAt(std::string_view line) {
    const std::string_view day = line.substr(7, 8);
    const int hour = TwoDigits(line.data() + 16);
    const int minute = TwoDigits(line.data() + 19);
    if (have_day_ && day == std::string_view(day_, 8) && hour <= 23 && minute <= 59)
      return DateTime::FromSeconds(day_start_ + hour * 3600 + minute * 60);
    char text[kMesDateTimeSize];
    GetMesDateTime(line, text);
    const DateTime posted = WidenedMesDateTime(std::string_view(text, kMesDateTimeSize));
    std::copy_n(day.data(), 8, day_);
    day_start_ = posted.seconds() - hour * 3600 - minute * 60;
    have_day_ = true;
    return posted;
  }

  OnMessage& on_message_;
  const bool delimiter_switch_;
  int state_ = 0;  // 0 seeking a header, 1 header read, 2 collecting the body
  MesHeaderFields header_;
  MessageRecord pending_;
  uint32_t char_count_ = 0;
  bool have_day_ = false;
  char day_[8] = {};
  int64_t day_start_ = 0;
};

// Reserves room for the records a log of `bytes` usually holds (a message
// takes some hundreds of bytes), so that the list seldom grows while it is
// filled; at least doubling keeps many files appended one after the other
// linear.
void ReserveFor(MessageList& list, size_t bytes) {
  const size_t expected = list.size() + bytes / 256 + 16;
  if (expected > list.capacity()) list.reserve(std::max(expected, 2 * list.capacity()));
}

// Feeds the lines of one piece of a log to the builder.
template <typename Builder>
void FeedPiece(Builder& builder, std::string_view piece, LineScanner& scanner) {
  for (const ScannedLine& line : scanner.Scan(piece))
    builder.Line(piece.substr(line.begin, line.end - line.begin), line.chars);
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
  ReserveFor(list, log_text.size());
  auto append = [&list](const MessageRecord& record) { list.push_back(record); };
  MesListBuilder builder(append, delimiter_switch);
  LineScanner lines;
  ForEachTextPiece(log_text, [&](std::string_view piece) { FeedPiece(builder, piece, lines); });
  builder.Finish();
}

// Files from this size on are read ahead on a second thread, where allowed.
constexpr size_t kReadAheadFrom = size_t{4} << 20;

template <typename OnMessage>
void ReadMessages(const std::string& path, std::string_view name, bool delimiter_switch, bool read_ahead,
                  OnMessage& on_message) {
  MesListBuilder builder(on_message, delimiter_switch);
  auto feed = [&](std::string_view piece, std::span<const ScannedLine> lines) {
    for (const ScannedLine& line : lines) builder.Line(piece.substr(line.begin, line.end - line.begin), line.chars);
  };
  const size_t threaded_from = read_ahead ? kReadAheadFrom : SIZE_MAX;
  if (!ForEachScannedLogPiece(path, feed, threaded_from)) throw FenrikError(CannotOpenMessage(name));
  builder.Finish();
}

void MakeMesList(MessageList& list, const std::string& path, std::string_view name,
                 bool delimiter_switch, bool read_ahead) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ReserveFor(list, static_cast<size_t>(st.st_size));
  auto append = [&list](const MessageRecord& record) { list.push_back(record); };
  ReadMessages(path, name, delimiter_switch, read_ahead, append);
}

void ForEachMessage(const std::string& path, std::string_view name, bool delimiter_switch,
                    const std::function<void(const MessageRecord&)>& on_message, bool read_ahead) {
  ReadMessages(path, name, delimiter_switch, read_ahead, on_message);
}

}  // namespace fenrik
