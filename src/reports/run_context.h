#pragma once
// What every report reads besides its own options: the log file list with its
// ticks, the aggregation period, the clock and the delimiter switch. Run-wide
// values are passed in here; the reports keep no state of their own.
#include <string>
#include <vector>

#include "logmodel/date_time.h"
#include "logmodel/file_name.h"
#include "logmodel/file_system.h"
#include "reports/aggregation_period.h"

namespace fenrik {

// One entry of the log file list.
struct LogFileEntry : FileName {
  bool ticked = true;
};

struct RunContext {
  std::vector<LogFileEntry> files;  // in list order
  AggregationPeriod period;
  DateTime now;                     // the clock: today's date and the current time
  bool delimiter_switch = false;    // a line beginning with blank and backspace ends a message
  int jobs = 1;                     // worker threads for the files of a run (1: all on the caller's thread)
  // What the run reads the logs through and reads and writes the known-ID
  // file through (a test passes one that fails a call).
  FileSystem* file_system = &PosixFileSystem();
};

// The known-ID file of the digest and the known-ID command.
struct KnownIdFile : FileName {
  bool enabled = false;  // in use: named at start-up and existing then
};

}  // namespace fenrik
