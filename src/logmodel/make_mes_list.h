#pragma once
// Turns a forum log into MessageRecords: a three-state parser over its lines
// (seeking a header, header read, collecting the body).
#include <functional>
#include <string>
#include <string_view>

#include "logmodel/message_record.h"

namespace fenrik {

// Appends one record per complete message of the log text, in file order.
// `delimiter_switch` makes a line beginning with blank and backspace end a
// message. An impossible date ends the run with "'%s' は日付または時刻ではありません"
// (the widened date-time text), a comment-to text that is not a number with
// "'%s' は整数ではありません"; the records appended before stay in the list.
void MakeMesList(MessageList& list, std::string_view log_text, bool delimiter_switch);

// The same for a file: reads `path` first; a file that cannot be read ends the
// run with "ﾌｧｲﾙ %s は開けません", `name` (the entry's text) in place of %s.
// `read_ahead` lets a large file be read and scanned on a second thread
// while this one makes the records.
void MakeMesList(MessageList& list, const std::string& path, std::string_view name,
                 bool delimiter_switch, bool read_ahead = true);

// The same records one at a time, in file order, without keeping them: for
// reports that only total them up. The record passed is valid during the call.
void ForEachMessage(const std::string& path, std::string_view name, bool delimiter_switch,
                    const std::function<void(const MessageRecord&)>& on_message, bool read_ahead = true);

// Widens the two-digit year of a "yy/mm/dd hh:nn:ss" text (87-99 -> 19yy,
// 00-86 -> 20yy) and reads it; ends the run with the date message when the
// widened text names no real instant. Shared with the log rewriting.
DateTime WidenedMesDateTime(std::string_view date_time_text);

}  // namespace fenrik
