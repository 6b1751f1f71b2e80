// fenrik-cli: the batch front end of Fenrik's reports.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "version.h"

namespace {

// Printed to stderr on a missing or unknown command, and to stdout for --help or -h.
constexpr std::string_view kUsage =
    "Usage:\n"
    "  fenrik-cli stats     [COMMON] [--order chars|posts] [--graphs LETTERS]   FILE...\n"
    "  fenrik-cli titles    [COMMON] [--layout nifty|browse]                   FILE...\n"
    "  fenrik-cli tree      [COMMON] [--layout nifty|browse]                   FILE...\n"
    "  fenrik-cli digest    [COMMON] [--known-ids IDFILE]                      FILE...\n"
    "  fenrik-cli known-ids [COMMON] --known-ids IDFILE                        FILE...\n"
    "  fenrik-cli process   [OUTPUT] [PROCESS OPTIONS] --output OUT            INPUT\n"
    "  fenrik-cli info      [OUTPUT]                                           FILE\n"
    "  fenrik-cli search    [COMMON] [--in title,body,id,handle] [--ignore-case] [--count] [--json]\n"
    "                       [--room FORUM:N] [--id ID]                         PATTERN FILE...\n"
    "  fenrik-cli show      [COMMON] --message FORUM:N/NUMBER|NUMBER [--thread] FILE...\n"
    "  fenrik-cli export    [COMMON] --format jsonl|csv|mbox|sqlite --output OUT\n"
    "                       [--room FORUM:N] [--fts]                          FILE...\n"
    "  fenrik-cli html      [COMMON] --output DIR [--force] [--order chars|posts] FILE...\n"
    "  fenrik-cli --help | --version\n"
    "\n"
    "OUTPUT:  --encoding utf-8|cp932  --crlf  --now \"yyyy/mm/dd hh:nn\"\n"
    "COMMON:  OUTPUT  --dates FROM..TO  --numbers FROM..TO  -D|--delimiters\n"
    "         --jobs N (threads for many files; default the number of cores)\n"
    "stats:   --graphs any of d m h w (per date, month, hour, weekday)\n"
    "search:  PATTERN is found in titles, bodies, IDs and handles (--in narrows it),\n"
    "         on whole Shift-JIS characters; -i|--ignore-case for ASCII and full-width\n"
    "         letters; -c|--count; --json prints one JSON object per message (UTF-8)\n"
    "show:    prints the message as captured (and other captures whose body differs);\n"
    "         --thread prints its thread as an indented tree, then every message of it\n"
    "export:  the messages of the logs merged (recaptures, threads), in room and number\n"
    "         order, as JSON Lines, CSV (UTF-8 with BOM), mbox (mboxrd, threaded) or an\n"
    "         SQLite database; OUT is replaced only when complete; --dates and --numbers\n"
    "         select messages; --fts (sqlite) adds a full-text index (slow to build);\n"
    "         the output is always UTF-8 (--encoding and --crlf do not apply)\n"
    "html:    writes a static web site of the logs (UTF-8, relative links) into DIR,\n"
    "         built beside it and renamed into place; an existing DIR only with --force;\n"
    "         --dates and --numbers limit what the statistics pages count\n"
    "PROCESS OPTIONS:\n"
    "  --align-last NNNNN  --remove-delimiters  --remove-eof  --remove-tabs\n"
    "  --trim-line-ends  --recount-comments  --skip-deleted  --remove-forum-headers\n"
    "  --numbers FROM..TO (default 00001..65000) | --dates FROM..TO  -D|--delimiters\n"
    "\n"
    "Exit status: 0 done, 1 the run ended with an error, 2 wrong usage.\n"
    "search and show: 0 found, 1 nothing found, 2 wrong usage or a file could not be read.\n"
    "html: 0 done, 1 the site could not be written, 2 wrong usage, DIR exists without --force\n"
    "      or a file could not be read (no site is written then).\n";

// Pairs a command name, matched against argv[1], with its runner, which gets the arguments after
// the name.
struct Command {
  std::string_view name;
  int (*run)(const fenrik::cli::Args&);
};

// Searched in order by main; a name not listed here is an unknown command and gets the usage
// status.
constexpr Command kCommands[] = {
    {"stats", fenrik::cli::RunStats},         {"titles", fenrik::cli::RunTitles},
    {"tree", fenrik::cli::RunTree},           {"digest", fenrik::cli::RunDigest},
    {"known-ids", fenrik::cli::RunKnownIds},  {"process", fenrik::cli::RunProcess},
    {"info", fenrik::cli::RunInfo},           {"search", fenrik::cli::RunSearch},
    {"show", fenrik::cli::RunShow},           {"export", fenrik::cli::RunExport},
    {"html", fenrik::cli::RunHtml},
};

}  // namespace

// Sets the allocator up, handles --help and --version itself, and hands any other first argument
// to the matching runner.
int main(int argc, char** argv) {
  using fenrik::cli::kExitUsage;
  // Memory a report frees is kept for the next file of the run instead of
  // going back to the system, which hands memory out afresh at a page fault
  // per 4 kB: blocks up to 32 MB come from the heap, and up to 256 MB freed
  // at its top stay there.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // No command at all: the usage text goes to stderr, with the usage status.
  if (argc < 2) {
    std::fputs(kUsage.data(), stderr);
    return kExitUsage;
  }
  const std::string_view name = argv[1];
  // These are recognised only as the first argument; after a command name they go to that
  // command's own parsing.
  if (name == "--help" || name == "-h" || name == "--version") {
    if (name == "--version")
      std::puts("fenrik-cli " FENRIK_VERSION);
    else
      std::fputs(kUsage.data(), stdout);
    // fflush brings out a write that failed in stdio's buffer, such as one to a closed pipe or a
    // full disk, so the run ends with kExitError instead of 0.
    if (std::fflush(stdout) != 0) {
      std::perror("fenrik-cli: cannot write the output");
      return fenrik::cli::kExitError;
    }
    return 0;
  }
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    // Only UsageError is caught here; a runner's exit status is returned as it is.
    try {
      // Args spans argv[2] to argv[argc - 1], so neither the program name nor the command name is
      // among them.
      return command.run(fenrik::cli::Args(argv + 2, argv + argc));
    } catch (const fenrik::cli::UsageError& error) {
      // The message names the command as typed, which the tests check as the "fenrik-cli info:"
      // start of stderr.
      std::fprintf(stderr, "fenrik-cli %s: %s\nTry 'fenrik-cli --help'.\n", argv[1], error.what());
      return kExitUsage;
    }
  }
  // Reached only when no entry matched; the whole usage text follows the message.
  std::fprintf(stderr, "fenrik-cli: unknown command '%s'\n%s", argv[1], kUsage.data());
  return kExitUsage;
}
