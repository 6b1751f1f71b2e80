// fenrik-cli html: the merged archive of the logs as a static web site.
#include <cstdio>
#include <string>

#include "cli/archive_operands.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "reports/aggregation_period.h"
#include "webarchive/site_folder.h"
#include "webarchive/site_writer.h"

namespace fenrik::cli {

int RunHtml(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(),
                                 {{"--output", "-o", true}, {"--force", "", false}, {"--order", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  const std::string* folder = line.Last("--output");
  // An empty --output counts as absent; the UsageError reaches main, which prints it and returns
  // the usage status.
  if (folder == nullptr || folder->empty()) throw UsageError("html needs --output DIR");
  ReportOptions options;
  ReadOrderOption(line, options);
  const bool force = line.Has("--force");
  // Takes output.now, so it must come after ReadOutputOptions, which sets it from --now or the
  // local time.
  ReadCommonReportOptions(line, output.now, options);
  const RunContext run = ReadRunContext(line, output, options);
  web::SiteOptions site;
  site.by_posts = options.by_posts;
  // Checked before any log is read: nothing is replaced without --force.
  if (!force && web::SiteFolderExists(*folder)) {
    std::fprintf(stderr, "fenrik-cli html: %s exists; give --force to replace it\n", folder->c_str());
    return kExitUsage;
  }
  bool unreadable = false;
  const int status = RunWithSink(output, [&](ConsoleSink& sink) {
    OpenedArchive opened = OpenRunArchive(run, sink, true);
    // Copied out of the callback so that the code after RunWithSink can report a log that could
    // not be read.
    unreadable = opened.unreadable;
    if (unreadable) return;  // no site of part of the logs
    const InPeriod in_period(run.period);
    // The callback holds in_period by reference, so it stays valid only while PublishSite runs
    // inside this lambda.
    if (in_period.active()) site.counted = [&in_period](const MessageRecord& record) { return in_period(record); };
    web::PublishSite(*folder, force,
                     [&](const std::string& temp) { web::WriteSite(opened.archive, temp, site); });
  });
  // A failed sink run's status wins; otherwise an unreadable log gives kExitTrouble, and no site
  // has been written.
  if (status != kExitDone) return status;
  return unreadable ? kExitTrouble : kExitDone;
}

}  // namespace fenrik::cli
