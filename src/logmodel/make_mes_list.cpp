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

// Reserves room for the records a log of `bytes` usually holds (a message
// takes some hundreds of bytes), so that the list seldom grows while it is
// filled; at least doubling keeps many files appended one after the other
// linear.
void ReserveFor(MessageList& list, size_t bytes) {
  const size_t expected = list.size() + bytes / 256 + 16;
  if (expected > list.capacity()) list.reserve(std::max(expected, 2 * list.capacity()));
}

// Feeds the scanned lines of one piece of a log to the builder.
void FeedLines(MessageParser& builder, std::string_view piece, std::span<const ScannedLine> lines) {
  ForEachCountedLineEvent(piece, lines, [&builder](const LineEvent& line) { builder.Line(line); });
}

// Files from this size on are read ahead on a second thread, where allowed.
constexpr size_t kReadAheadFrom = size_t{4} << 20;

void ReadMessages(const std::string& path, std::string_view name, bool delimiter_switch, bool read_ahead,
                  FileSystem& fs, std::function<void(const MessageRecord&)> on_message) {
  MessageParser builder(delimiter_switch, std::move(on_message));
  auto feed = [&](std::string_view piece, std::span<const ScannedLine> lines) { FeedLines(builder, piece, lines); };
  const size_t threaded_from = read_ahead ? kReadAheadFrom : SIZE_MAX;
  if (!ForEachScannedLogPiece(path, feed, threaded_from, fs)) throw FenrikError(CannotOpenMessage(name));
  builder.Finish();
}

}  // namespace

void MessageParser::OtherLine(const LineEvent& line) {
  if (line.kind == LineKind::kForumHeaderYY) return;
  switch (state_) {
    case State::kSeeking:
      if (IsMesHeader(line.kind)) StartMessage(line);
      break;
    case State::kHeaderRead:
      if (line.kind == LineKind::kMesDateLine) {
        ReadDateLine(line.text);  // may end the run: the state stays
        state_ = State::kBody;
      } else {
        state_ = State::kSeeking;
      }
      break;
    case State::kBody:
      if (IsMesHeader(line.kind)) {
        on_message_(pending_);
        StartMessage(line);
      } else if (delimiter_switch_ && line.kind == LineKind::kDelimiter) {
        on_message_(pending_);
        state_ = State::kSeeking;
      } else {
        AddChars(line.chars);
      }
      break;
  }
}

void MessageParser::Finish() {
  if (state_ == State::kBody) on_message_(pending_);
  state_ = State::kSeeking;
}

void MessageParser::StartMessage(const LineEvent& line) {
  MesHeaderFields header;
  if (line.kind == LineKind::kMesHeader5)
    GetMesHeader5(line.text, header);
  else
    GetMesHeader3(line.text, header);
  pending_ = MessageRecord();
  // The header's layout holds only digits in the number's columns.
  for (char c : header.number) pending_.Number = pending_.Number * 10 + (c - '0');
  pending_.Id = header.id;
  pending_.Handle = header.handle;
  pending_.Title = header.title;
  char_count_ = count_chars_ ? static_cast<uint32_t>(CountMesChars(header.title)) : 0;
  pending_.CharCount = static_cast<int32_t>(char_count_);
  state_ = State::kHeaderRead;
}

// The date, the comment-to number and the counts of the date line; an
// impossible date or a comment-to text that is no number ends the run.
void MessageParser::ReadDateLine(std::string_view line) {
  pending_.PostedAt = dates_.Read(line);
  std::string_view comment_to = GetCommentTo(line);
  pending_.CommentTo = comment_to.empty() ? 0 : StrToInt(comment_to);
  // " n" or "nn": a blank or a digit, then a digit.
  pending_.ParenNumber = (line[1] == ' ' ? 0 : (line[1] - '0') * 10) + (line[2] - '0');
  pending_.CommentCount = GetCommentCount(line);
}

DateTime WidenedMesDateTime(std::string_view date_time_text) {
  // Date lines hold only digits where the parts stand, so the year and the
  // other parts are read straight from their columns.
  char widened[kMesDateTimeSize + 2];
  const bool whole = date_time_text.size() == kMesDateTimeSize;
  const int yy = whole ? TwoDigits(date_time_text.data()) : 0;
  const bool nineteen = WidenedYear(yy) - yy == 1900;
  widened[0] = nineteen ? '1' : '2';
  widened[1] = nineteen ? '9' : '0';
  for (size_t i = 0; i < date_time_text.size() && i < kMesDateTimeSize; ++i)
    widened[2 + i] = date_time_text[i];
  const std::string_view text(widened, 2 + std::min(date_time_text.size(), kMesDateTimeSize));
  if (whole) {
    const char* p = date_time_text.data();
    if (auto value = DateTime::FromParts(WidenedYear(yy), TwoDigits(p + 3),
                                         TwoDigits(p + 6), TwoDigits(p + 9), TwoDigits(p + 12),
                                         TwoDigits(p + 15)))
      return *value;
  }
  throw FenrikError(NotDateTimeMessage(text));
}

void MakeMesList(MessageList& list, std::string_view log_text, bool delimiter_switch) {
  ReserveFor(list, log_text.size());
  MessageParser builder(delimiter_switch, [&list](const MessageRecord& record) { list.push_back(record); });
  LineScanner scanner;
  ForEachTextPiece(log_text, [&](std::string_view piece) { FeedLines(builder, piece, scanner.Scan(piece)); });
  builder.Finish();
}

void MakeMesList(MessageList& list, const std::string& path, std::string_view name,
                 bool delimiter_switch, bool read_ahead, FileSystem& fs) {
  struct stat st;
  if (fs.Stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ReserveFor(list, static_cast<size_t>(st.st_size));
  ReadMessages(path, name, delimiter_switch, read_ahead, fs,
               [&list](const MessageRecord& record) { list.push_back(record); });
}

void ForEachMessage(const std::string& path, std::string_view name, bool delimiter_switch,
                    const std::function<void(const MessageRecord&)>& on_message, bool read_ahead, FileSystem& fs) {
  ReadMessages(path, name, delimiter_switch, read_ahead, fs, on_message);
}

}  // namespace fenrik
