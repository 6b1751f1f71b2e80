#pragma once
// What every fenrik-cli command shares: the OUTPUT and COMMON options, the
// log file entries built from the FILE operands, and the way a run ends
// (exit status 0 done, 1 the run ended with an error, 2 wrong usage).
#include <functional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_sink.h"
#include "reports/report_options.h"
#include "reports/run_context.h"

namespace fenrik::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitUsage = 2;

// --encoding, --crlf, --now.
std::vector<OptionSpec> OutputOptionSpecs();
// The output options plus --dates, --numbers, -D/--delimiters, --jobs.
std::vector<OptionSpec> CommonOptionSpecs();
// `base` followed by `more`.
std::vector<OptionSpec> WithOptions(const std::vector<OptionSpec>& base, std::vector<OptionSpec> more);

OutputOptions ReadOutputOptions(const CommandLine& line);

// "FROM..TO" split in two; UsageError when there is no "..".
std::pair<std::string, std::string> SplitRange(const std::string& option, const std::string& value);
// A "yyyy/mm/dd" that names a real day, or UsageError.
DateTime ReadDayOption(const std::string& option, const std::string& text);

// Sets the ranking order of --order chars|posts (characters when absent).
void ReadOrderOption(const CommandLine& line, ReportOptions& options);

// Sets the reports' options that every report command takes: the period of
// --dates/--numbers (the last one sets the mode; without either, the
// start-up period at `now`) and the delimiter switch. A command reads its
// own options into `options` first, so their errors come first.
void ReadCommonReportOptions(const CommandLine& line, const DateTime& now, ReportOptions& options);

// The run context of a report command: the operands as ticked entries (at
// least one), the clock, the worker threads (--jobs, default the number of
// cores), and the period and delimiter switch of `options`.
RunContext ReadRunContext(const CommandLine& line, const OutputOptions& output, const ReportOptions& options);
// The same with only the common report options, for a command that takes
// no other.
RunContext ReadRunContext(const CommandLine& line, const OutputOptions& output);

// The text of a path typed by the user as it stands in report lines: CP932
// (a name that is not valid UTF-8 is taken as CP932 bytes already).
std::string EntryText(const std::string& path);

// Runs `body` with a sink; a FenrikError prints its message on stderr and
// gives kExitError, after the lines already written.
int RunWithSink(const OutputOptions& output, const std::function<void(ConsoleSink&)>& body);

}  // namespace fenrik::cli
