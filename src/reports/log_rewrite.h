#pragma once
// Log processing: rewrites one forum log into a cleaned copy.
#include <string>

#include "logmodel/date_time.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/file_system.h"
#include "logmodel/message_record.h"
#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

// The options of one processing run, as the processing settings window holds them.
struct ProcessingSettings {
  FileName InputFile;                     // the log to read
  FileName OutputFile;                    // the file to write
  bool AlignLastNumber = false;           // rewrite the last-number field of every header
  std::string LastNumberText = "65000";   // five digits, 00001..65000
  bool RemoveDelimiters = false;          // delete blank+backspace pairs from body lines
  bool RemoveEof = false;                 // delete 0x1A from body lines
  bool RemoveTabs = false;                // delete TAB from body lines
  bool TrimLineEnds = false;              // cut trailing bytes <= 0x20 from body lines
  bool RecountComments = false;           // write the recounted comment count into date lines
  bool SkipDeleted = false;               // leave out messages deleted by poster or SYSOP
  int ForumHeaders = 0;                   // 0 keep, 1 remove all
  int PeriodKind = 0;                     // 0 by message number, 1 by date
  std::string StartNumberText = "00001";
  std::string EndNumberText = "65000";
  DateTime StartDate;                     // whole days
  DateTime EndDate;
};

// A check of the file names that failed before anything was done; the window
// sounds and shows it in a message box instead of the error box.
class InputCheckError : public FenrikError {
 public:
  using FenrikError::FenrikError;
};

// The log processing run: puts out a cleaned copy of one log (the name is the
// system's own; it has nothing to do with logging out). The whole run: the
// checks, the description lines in `sink`, the rewrite of InputFile into
// OutputFile (replacing it only when complete), the closing lines. `now`
// gives the run's date for the forum header line.
// The input is read and the output written through `fs`.
void LogOut(const ProcessingSettings& settings, DateTime now, bool delimiter_switch, ReportSink& sink,
            FileSystem& fs = PosixFileSystem());

// Sets every record's CommentCount to the number of records after it in the
// list whose CommentTo is its Number (a comment standing before the message
// it refers to does not count).
void CommentReCount(MessageList& list);

}  // namespace fenrik
