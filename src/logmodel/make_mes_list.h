#pragma once
// Turns a forum log into MessageRecords: a three-state parser over its line
// events (seeking a header, header read, collecting the body).
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "logmodel/file_system.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/line_events.h"
#include "logmodel/mes_date_reader.h"
#include "logmodel/message_record.h"

namespace fenrik {

// The parser behind MakeMesList, for readers that scan the lines of a log
// themselves: fed every line event in order (counted, see line_events.h), it
// passes the record of each complete message to `on_message` (valid during
// the call) when the next header, a delimiter line or Finish completes it.
// Errors as MakeMesList's. Without `count_chars` the titles are not counted;
// events without counts (chars 0) then leave CharCount 0.
//
// The message list's rules, one state machine:
//  - a forum header line with a two-digit year is passed over in every state
//    (it neither ends a message nor parts a header from its date line);
//  - seeking: a header starts a message (header read);
//  - header read: a date line completes it (body); any other line drops the
//    header, and the line itself is dropped too (seeking);
//  - body: a header completes the message and starts the next; with the
//    delimiter switch a delimiter line completes it (seeking); every other
//    line, a date line or a four-digit-year forum header too, adds its
//    characters.
// The rewrite reads the same events by rules of its own (log_rewrite.cpp).
class MessageParser {
 public:
  MessageParser(bool delimiter_switch, std::function<void(const MessageRecord&)> on_message,
                bool count_chars = true)
      : on_message_(std::move(on_message)), delimiter_switch_(delimiter_switch), count_chars_(count_chars) {}

  void Line(const LineEvent& line) {
    // Most lines of a log only add their characters.
    if (state_ == State::kBody && line.kind == LineKind::kBody)
      AddChars(line.chars);
    else
      OtherLine(line);
  }

  void Finish();

 private:
  enum class State { kSeeking, kHeaderRead, kBody };

  void AddChars(int32_t chars) {
    // 32-bit like the record's CharCount; wraps around in a message of more
    // than 2^31 characters instead of overflowing.
    char_count_ += static_cast<uint32_t>(chars);
    pending_.CharCount = static_cast<int32_t>(char_count_);
  }
  void OtherLine(const LineEvent& line);
  void StartMessage(const LineEvent& header);
  void ReadDateLine(std::string_view line);

  std::function<void(const MessageRecord&)> on_message_;
  const bool delimiter_switch_;
  const bool count_chars_;
  State state_ = State::kSeeking;
  MessageRecord pending_;
  uint32_t char_count_ = 0;
  MesDateReader dates_;
};

// Appends one record per complete message of the log text, in file order.
// `delimiter_switch` makes a line beginning with blank and backspace end a
// message. An impossible date ends the run with "'%s' は日付または時刻ではありません"
// (the widened date-time text), a comment-to text that is not a number with
// "'%s' は整数ではありません"; the records appended before stay in the list.
void MakeMesList(MessageList& list, std::string_view log_text, bool delimiter_switch);

// The same for a file: reads `path` (through `fs`) first; a file that cannot
// be read ends the run with "ﾌｧｲﾙ %s は開けません", `name` (the entry's text) in
// place of %s. `read_ahead` lets a large file be read and scanned on a second
// thread while this one makes the records.
void MakeMesList(MessageList& list, const std::string& path, std::string_view name,
                 bool delimiter_switch, bool read_ahead = true, FileSystem& fs = PosixFileSystem());

// The same records one at a time, in file order, without keeping them: for
// reports that only total them up. The record passed is valid during the call.
void ForEachMessage(const std::string& path, std::string_view name, bool delimiter_switch,
                    const std::function<void(const MessageRecord&)>& on_message, bool read_ahead = true,
                    FileSystem& fs = PosixFileSystem());

// Widens the two-digit year of a "yy/mm/dd hh:nn:ss" text (87-99 -> 19yy,
// 00-86 -> 20yy) and reads it; ends the run with the date message when the
// widened text names no real instant. Shared with the log rewriting.
DateTime WidenedMesDateTime(std::string_view date_time_text);

}  // namespace fenrik
