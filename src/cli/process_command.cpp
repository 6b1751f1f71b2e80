// fenrik-cli process: rewrites one log into a cleaned copy.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "reports/log_rewrite.h"
#include "reports/number_edit.h"

namespace fenrik::cli {
namespace {

// The process options added to the shared output ones; options marked true take a value, while
// --delimiters (also -D) and the removal switches are bare flags.
std::vector<OptionSpec> ProcessOptionSpecs() {
  return WithOptions(OutputOptionSpecs(), {
                                              {"--output", "", true},
                                              {"--align-last", "", true},
                                              {"--remove-delimiters", "", false},
                                              {"--remove-eof", "", false},
                                              {"--remove-tabs", "", false},
                                              {"--trim-line-ends", "", false},
                                              {"--recount-comments", "", false},
                                              {"--skip-deleted", "", false},
                                              {"--remove-forum-headers", "", false},
                                              {"--numbers", "", true},
                                              {"--dates", "", true},
                                              {"--delimiters", "-D", false},
                                          });
}

// A number option as the window's five-digit edit takes it: digits (blanks
// stand for empty positions), normalised by the edit's exit rule. Leading
// zeros beyond five positions go first, so that the result always has five
// digits ("000007" is 00007; "123456" falls back like any value over 65000).
std::string ReadNumberOption(const std::string& option, std::string text, std::string_view fallback) {
  // Only digits and blanks pass, so "-5" or "abc" ends the run as a usage error. An empty text
  // passes and is left to the edit's fallback, which is why "..6" starts at 00001.
  for (char c : text)
    if ((c < '0' || c > '9') && c != ' ')
      throw UsageError(option + ": '" + text + "' is not a number");
  // Trimming stops once five characters are left, so the subtraction never goes below five:
  // "0000012" loses two zeros and becomes "00012", while "12" keeps its length.
  size_t extra = 0;
  while (text.size() - extra > 5 && (text[extra] == '0' || text[extra] == ' ')) ++extra;
  text.erase(0, extra);
  return NormaliseNumberEdit(std::move(text), fallback);
}

// Input and output names are built the same way, from the path as typed and its EntryText form.
FileName ReadFileName(const std::string& path) { return FileName{path, EntryText(path)}; }

}  // namespace

// Reads every option before the operands are checked, then hands the filled settings to LogOut
// inside RunWithSink, whose status becomes the command's.
int RunProcess(const Args& args) {
  const std::vector<OptionSpec> specs = ProcessOptionSpecs();
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);

  ProcessingSettings settings;
  // Both dates default to the day of --now, and only --dates replaces them.
  settings.StartDate = output.now.Date();
  settings.EndDate = output.now.Date();
  // Options are walked in the order typed, so whichever of --numbers and --dates comes later sets
  // PeriodKind. For example, "--numbers 1..1 --dates D..D" ends with kind 1 and the date range.
  for (const auto& [name, value] : line.options()) {
    if (name == "--numbers") {
      auto [from, to] = SplitRange(name, value);
      // The two ends fall back differently: a start that fails the edit gives 00001 and an end
      // gives 65000, so "0..00002" reads as 00001 to 00002.
      settings.StartNumberText = ReadNumberOption(name, from, "00001");
      settings.EndNumberText = ReadNumberOption(name, to, "65000");
      settings.PeriodKind = 0;
    } else if (name == "--dates") {
      auto [from, to] = SplitRange(name, value);
      settings.StartDate = ReadDayOption(name, from);
      settings.EndDate = ReadDayOption(name, to);
      settings.PeriodKind = 1;
    }
  }
  // Only the last --align-last counts: "12" followed by "1 2" yields 00102.
  if (const std::string* align = line.Last("--align-last")) {
    settings.AlignLastNumber = true;
    settings.LastNumberText = ReadNumberOption("--align-last", *align, "65000");
  }
  settings.RemoveDelimiters = line.Has("--remove-delimiters");
  settings.RemoveEof = line.Has("--remove-eof");
  settings.RemoveTabs = line.Has("--remove-tabs");
  settings.TrimLineEnds = line.Has("--trim-line-ends");
  settings.RecountComments = line.Has("--recount-comments");
  settings.SkipDeleted = line.Has("--skip-deleted");
  settings.ForumHeaders = line.Has("--remove-forum-headers") ? 1 : 0;
  // The -D switch is kept out of the settings and given to LogOut beside them.
  const bool delimiter_switch = line.Has("--delimiters");

  const std::string* out = line.Last("--output");
  if (!out) throw UsageError("--output OUT is required");
  // An empty string still counts as an INPUT here; the empty name is refused later by the rewrite
  // with status 1, not as a usage error.
  if (line.operands().empty()) throw UsageError("no INPUT given");
  if (line.operands().size() > 1) throw UsageError("process takes exactly one INPUT");
  settings.InputFile = ReadFileName(line.operands()[0]);
  settings.OutputFile = ReadFileName(*out);

  return RunWithSink(output, [&](ConsoleSink& sink) { LogOut(settings, output.now, delimiter_switch, sink); });
}

}  // namespace fenrik::cli
