// fenrik-cli show: one message of the logs as it was captured, or its whole
// thread.
#include <cstdio>
#include <string>

#include "archive/archive_search.h"
#include "cli/archive_operands.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "logmodel/fenrik_error.h"
#include "logmodel/log_lines.h"

namespace fenrik::cli {
namespace {

// The lines of a capture, line ends removed.
void AppendCaptured(ConsoleSink& sink, std::string_view text) {
  // Splits the capture with ForEachLine and hands each piece to the sink as a line of its own.
  ForEachLine(text, [&sink](std::string_view line) { sink.AppendLine(line); });
}

// The message as captured, then every other capture whose body differs.
void AppendMessage(ConsoleSink& sink, const Archive& archive, const ArchiveMessage& message) {
  // The message's own capture comes first; each variant then follows under a separator naming its
  // file and the line where that capture begins.
  AppendCaptured(sink, archive.Text(message.source));
  for (const Capture& variant : archive.Variants(message)) {
    const ArchiveFile& file = archive.files()[variant.file];
    // LineNumberAt turns the variant's begin offset within its file into the line number shown in
    // the separator.
    sink.AppendLine("―― 本文の異なる取り込み: " + file.name.text + " " +
                    std::to_string(archive.LineNumberAt(variant.file, variant.begin)) + "行目 ――");
    AppendCaptured(sink, archive.Text(variant));
  }
}

// A row of the thread tree: two blanks per level, number, date, ID, handle, title.
std::string TreeRow(const Archive& archive, const ArchiveMessage& message) {
  char number[16];
  // "%05d" zero-pads to five digits, so number 42 prints as "00042"; 16 bytes hold any int32 with
  // its sign.
  std::snprintf(number, sizeof number, "%05d", message.record.Number);
  // The indent is two blanks per TreeLevel, so a reply at level 2 starts with four blanks before
  // its number.
  return std::string(2 * message.record.TreeLevel, ' ') + number + " " +
         FormatDateTime("yyyy/mm/dd hh:nn", message.record.PostedAt) + " " + std::string(message.record.Id.view()) +
         " " + std::string(message.record.Handle.view()) + " " + std::string(archive.Title(message));
}

// The parsed --message operand: the room part and the message number.
struct MessageTarget {
  std::string room;  // "FORUM:N", or empty for the only room
  int32_t number = 0;
};

// Splits at the last slash: "FORUM:3/120" gives room "FORUM:3" and number 120, while "120" alone
// leaves the room empty. A room part with no colon is a usage error.
MessageTarget ReadMessageTarget(const std::string& text) {
  MessageTarget target;
  const size_t slash = text.rfind('/');
  std::string number = text;
  if (slash != std::string::npos) {
    target.room = text.substr(0, slash);
    number = text.substr(slash + 1);
    if (target.room.find(':') == std::string::npos) throw UsageError("--message takes FORUM:N/NUMBER or NUMBER");
  }
  // Fewer than ten characters, all digits, keeps stoi within int32 (at most 999999999). An empty
  // number such as "FORUM:3/" fails, and a sign is rejected by the loop below.
  bool digits = !number.empty() && number.size() < 10;
  for (char c : number) digits = digits && c >= '0' && c <= '9';
  if (!digits) throw UsageError("--message takes FORUM:N/NUMBER or NUMBER");
  target.number = std::stoi(number);
  return target;
}

}  // namespace

// The exit status is kExitUsage when several rooms exist and none is named, kExitTrouble when the
// run failed or a file was unreadable, 0 when the message was shown, and 1 when it was not found.
int RunShow(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--message", "", true}, {"--thread", "", false}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  const std::string* message_text = line.Last("--message");
  if (message_text == nullptr) throw UsageError("show needs --message FORUM:N/NUMBER");
  // The operand is parsed before ReadRunContext, so its usage errors come before anything the run
  // context reports.
  const MessageTarget target = ReadMessageTarget(*message_text);
  RunContext run = ReadRunContext(line, output);
  const bool thread = line.Has("--thread");
  bool unreadable = false;
  bool shown = false;
  bool usage = false;
  // The lambda cannot return a status of its own, so it reports its outcome through the flags
  // captured by reference.
  const int status = RunWithSink(output, [&](ConsoleSink& sink) {
    OpenedArchive opened = OpenRunArchive(run, sink, true);
    unreadable = opened.unreadable;
    const Archive& archive = opened.archive;
    // kAnyRoom is kept when no room is named and the archive has no rooms at all.
    uint32_t room = kAnyRoom;
    if (!target.room.empty()) {
      room = FindRoom(archive, target.room);
    } else if (archive.rooms().size() == 1) {
      room = 0;
    } else if (archive.rooms().size() > 1) {
      // This goes straight to stderr rather than through the sink, and it sets usage so that the
      // run ends with kExitUsage.
      std::fputs("fenrik-cli show: the files hold several rooms; name one as FORUM:N/NUMBER\n", stderr);
      usage = true;
      return;
    }
    const uint32_t index = archive.Find(room, target.number);
    if (index == kNoMessage) {
      // When some file was unreadable, the miss may come from that file, so no not-found message
      // is printed; the exit status is trouble anyway.
      if (!unreadable) sink.PrintError("発言 " + *message_text + " は見つかりません");
      return;
    }
    shown = true;
    const ArchiveMessage& message = archive.messages()[index];
    if (!thread) {
      AppendMessage(sink, archive, message);
      return;
    }
    // The thread: its rows as an indented tree, then each message in that order.
    const ArchiveRoom& in_room = archive.rooms()[message.room];
    // Members are taken in the room's thread_order and matched on thread_root, so naming any
    // message of a thread shows the whole thread, with rows and bodies in the same order.
    std::vector<uint32_t> members;
    for (uint32_t k : in_room.thread_order)
      if (archive.messages()[k].thread_root == message.thread_root) members.push_back(k);
    for (uint32_t k : members) sink.AppendLine(TreeRow(archive, archive.messages()[k]));
    for (uint32_t k : members) {
      // A blank line separates each message from what comes before it.
      sink.AppendLine("");
      AppendMessage(sink, archive, archive.messages()[k]);
    }
  });
  // Usage outranks trouble, and trouble outranks not found.
  if (usage) return kExitUsage;
  if (status != kExitDone || unreadable) return kExitTrouble;
  return shown ? 0 : 1;
}

}  // namespace fenrik::cli
