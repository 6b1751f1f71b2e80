/*
 * Turns a parsed command line into the settings a command runs with: option tables for the parser,
 * output options (encoding, line ends, clock), the report period and delimiter switch, and the run
 * context with its worker count and file entries. A command parses with these specs and reads
 * OutputOptions first, because its `now` seeds the default period. It then calls
 * ReadCommonReportOptions and ReadRunContext. Any bad value ends in UsageError. RunWithSink wraps
 * the command body, so a FenrikError or running out of memory becomes kExitError after the
 * buffered lines, and a failed stdout write overrides the status.
 */
#include "cli/cli_common.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/ordered_jobs.h"

namespace fenrik::cli {

// Each entry is {name, alias, takes_value}; an empty alias means the option has only its canonical
// spelling.
std::vector<OptionSpec> OutputOptionSpecs() {
  return {
      {"--encoding", "", true},
      {"--crlf", "", false},
      {"--now", "", true},
  };
}

std::vector<OptionSpec> CommonOptionSpecs() {
  return WithOptions(OutputOptionSpecs(), {
                                              {"--dates", "", true},
                                              {"--numbers", "", true},
                                              {"--delimiters", "-D", false},
                                              {"--jobs", "", true},
                                          });
}

// The result keeps the order of `base`, then `more`, with no check for duplicate names; the parser
// takes the last spec that matches.
std::vector<OptionSpec> WithOptions(const std::vector<OptionSpec>& base, std::vector<OptionSpec> more) {
  std::vector<OptionSpec> all = base;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

namespace {

// tm_year counts from 1900 and tm_mon from 0, hence the adjustments; seconds are kept, unlike in
// the --now format.
DateTime LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return *DateTime::FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                              tm.tm_sec);
}

// Empty text is refused, so a range like "..5" fails; only ASCII 0-9 count, with no sign or
// spaces.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

OutputOptions ReadOutputOptions(const CommandLine& line) {
  OutputOptions output;
  // Last() makes a repeated --encoding count once, the final one; without it `output.utf8` keeps
  // the value OutputOptions starts with.
  if (const std::string* encoding = line.Last("--encoding")) {
    if (*encoding == "utf-8" || *encoding == "utf8" || *encoding == "UTF-8")
      output.utf8 = true;
    else if (*encoding == "cp932" || *encoding == "CP932")
      output.utf8 = false;
    else
      throw UsageError("--encoding must be utf-8 or cp932");
  }
  output.crlf = line.Has("--crlf");
  if (const std::string* now = line.Last("--now")) {
    auto value = TryParseDateTime(*now);
    if (!value) throw UsageError("--now must be \"yyyy/mm/dd hh:nn\"");
    output.now = *value;
  } else {
    output.now = LocalNow();
  }
  return output;
}

// Splits at the first "..", so "1..20" gives "1" and "20" and "1...3" gives "1" and ".3"; an empty
// side is left for the caller to reject.
std::pair<std::string, std::string> SplitRange(const std::string& option, const std::string& value) {
  size_t dots = value.find("..");
  if (dots == std::string::npos) throw UsageError(option + " must be FROM..TO");
  return {value.substr(0, dots), value.substr(dots + 2)};
}

// Besides parsing, the text must be exactly ten characters, the length of yyyy/mm/dd, so any
// shorter or longer form TryParseDate might accept is refused.
DateTime ReadDayOption(const std::string& option, const std::string& text) {
  auto value = TryParseDate(text);
  if (!value || text.size() != 10) throw UsageError(option + ": '" + text + "' is not a day (yyyy/mm/dd)");
  return *value;
}

void ReadOrderOption(const CommandLine& line, ReportOptions& options) {
  if (const std::string* order = line.Last("--order")) {
    // "chars" leaves by_posts as it was; any other word is a UsageError.
    if (*order == "posts")
      options.by_posts = true;
    else if (*order != "chars")
      throw UsageError("--order must be chars or posts");
  }
}

void ReadCommonReportOptions(const CommandLine& line, const DateTime& now, ReportOptions& options) {
  options.period = AggregationPeriod::Defaults(now);
  // Walks every option in order rather than using Last(), so when both --dates and --numbers
  // appear, the later one sets the mode.
  for (const auto& [name, value] : line.options()) {
    if (name == "--dates") {
      auto [from, to] = SplitRange(name, value);
      // Parsed only to validate; the period keeps the raw strings.
      ReadDayOption(name, from);
      ReadDayOption(name, to);
      options.period.Mode = 1;
      options.period.DateFrom = from;
      options.period.DateTo = to;
    } else if (name == "--numbers") {
      auto [from, to] = SplitRange(name, value);
      // Nine digits at most caps each end at 999999999.
      if (!AllDigits(from) || !AllDigits(to) || from.size() > 9 || to.size() > 9)
        throw UsageError("--numbers must be FROM..TO with decimal numbers");
      options.period.Mode = 2;
      options.period.NumFrom = from;
      options.period.NumTo = to;
    }
  }
  options.delimiter_switch = line.Has("--delimiters");
}

RunContext ReadRunContext(const CommandLine& line, const OutputOptions& output, const ReportOptions& options) {
  RunContext run;
  run.now = output.now;
  ApplyToRun(options, run);
  run.jobs = DefaultJobCount();
  if (const std::string* jobs = line.Last("--jobs")) {
    // The length test runs before stoi, so stoi never sees a value it could overflow on; "0" fails
    // the at-least-1 test and "10000" fails the length test.
    if (!AllDigits(*jobs) || jobs->size() > 4 || std::stoi(*jobs) < 1)
      throw UsageError("--jobs must be a number of threads, at least 1");
    run.jobs = std::stoi(*jobs);
  }
  // Checked after the options, so an option error is reported before a missing FILE.
  if (line.operands().empty()) throw UsageError("no FILE given");
  for (const std::string& path : line.operands()) {
    LogFileEntry entry;
    entry.path = path;
    entry.text = EntryText(path);
    entry.ticked = true;
    run.files.push_back(std::move(entry));
  }
  return run;
}

RunContext ReadRunContext(const CommandLine& line, const OutputOptions& output) {
  ReportOptions options;
  ReadCommonReportOptions(line, output.now, options);
  return ReadRunContext(line, output, options);
}

std::string EntryText(const std::string& path) {
  // A path that is not valid UTF-8 is kept byte for byte as CP932 text; otherwise it is converted
  // from UTF-8.
  if (!IsValidUtf8(path)) return path;
  return Utf8ToCp932Lossy(path);
}

int RunWithSink(const OutputOptions& output, const std::function<void(ConsoleSink&)>& body) {
  ConsoleSink sink(output);
  int status = kExitDone;
  try {
    body(sink);
    // Flushing inside the try keeps the success path whole; on an error, PrintError flushes first,
    // so the lines already produced come before the message.
    sink.Flush();
  } catch (const FenrikError& error) {
    sink.PrintError(error.message());
    status = kExitError;
  } catch (const std::bad_alloc&) {
    // A log larger than the memory the process may have ends the run like
    // any other failure, not with an abort.
    sink.PrintError("メモリが不足しています");
    status = kExitError;
  }
  // Checked after both paths: a failed stdout write turns even a finished run into kExitError,
  // reported straight to stderr since the sink can no longer write.
  if (sink.write_error() != 0) {
    std::fprintf(stderr, "fenrik-cli: cannot write the output: %s\n", std::strerror(sink.write_error()));
    return kExitError;
  }
  return status;
}

}  // namespace fenrik::cli
