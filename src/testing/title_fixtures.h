#pragma once
// Test helpers of the title reports: a sink that records what a report
// writes, forum log fixtures built from a few fields, and a scratch folder.
// Included only by tests compiled with CP932 literals.
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "reports/run_context.h"
#include "testing/monotonic_seconds.h"
#include "testing/recording_sink.h"
#include "testing/temporary_folder.h"
#include "testing/test_log.h"

namespace fenrik::title_testing {

using testing_support::RecordingSink;

// One message of a fixture log.
struct LogMessage {
  int number;
  std::string id = "ABC00001";
  std::string handle = "ぽち";
  std::string title = "題名";
  std::string posted = "98/04/01 12:34";  // "yy/mm/dd hh:nn"
  int comment_to = 0;                       // 0: no comment-to part
};

// The forum header line, then the header line, the date line and one body
// line of every message, CR LF.
inline std::string LogText(const std::vector<LogMessage>& messages) {
  std::string text = testing_support::ForumHeader("FSAMPLE", 3, "雑談", "98/04/01");
  for (const LogMessage& m : messages) {
    testing_support::TestMessage message;
    message.number = m.number;
    message.id = m.id;
    message.handle = m.handle;
    message.when = m.posted;
    message.title = m.title;
    message.paren = 12;
    message.comment_to = m.comment_to;
    message.body = "本文です。\r\n";
    testing_support::AppendMessage(text, message);
  }
  return text;
}

// The tests' one temporary folder.
using ScratchFolder = testing_support::TemporaryFolder;
using testing_support::ReadWhole;

using testing_support::MonotonicSeconds;

// A ticked entry whose text is its name (the path without the folder).
inline LogFileEntry Entry(const std::string& path) {
  LogFileEntry entry;
  entry.path = path;
  entry.text = path.substr(path.rfind('/') + 1);
  entry.ticked = true;
  return entry;
}

// A run over `files` with the clock at 1998/05/01 09:30 and the start-up
// period values (no period set).
inline RunContext RunOver(std::vector<LogFileEntry> files) {
  RunContext run;
  run.now = *DateTime::FromParts(1998, 5, 1, 9, 30);
  run.period = AggregationPeriod::Defaults(run.now);
  run.files = std::move(files);
  return run;
}

}  // namespace fenrik::title_testing
