// fenrik-cli search: the messages of the logs that hold a text.
#include <cstdio>
#include <cstring>

#include "archive/archive_search.h"
#include "archive/line_numbers.h"
#include "archive/search_count.h"
#include "cli/archive_operands.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/json_text.h"
#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"

namespace fenrik::cli {
namespace {

// Only the last --in counts; without it every field is searched. "title,body" splits at the comma
// into title (start 0) and body (start 6), after which start 11 passes the end and the loop stops.
// The loop runs while start is at most the size, so a trailing comma or an empty value yields an
// empty name and a usage error.
unsigned ReadFields(const CommandLine& line) {
  const std::string* in = line.Last("--in");
  if (in == nullptr) return kSearchAll;
  unsigned fields = 0;
  size_t start = 0;
  while (start <= in->size()) {
    size_t comma = in->find(',', start);
    if (comma == std::string::npos) comma = in->size();
    const std::string name = in->substr(start, comma - start);
    if (name == "title")
      fields |= kSearchTitle;
    else if (name == "body")
      fields |= kSearchBody;
    else if (name == "id")
      fields |= kSearchId;
    else if (name == "handle")
      fields |= kSearchHandle;
    else
      throw UsageError("--in takes a list of title, body, id, handle");
    start = comma + 1;
  }
  return fields;
}

// The pattern as typed (UTF-8, or CP932 bytes already) in CP932, once.
std::string ReadPattern(const std::string& typed) {
  // Empty patterns and ones with CR or LF are refused before any conversion.
  if (typed.empty()) throw UsageError("PATTERN is empty");
  if (typed.find_first_of("\r\n") != std::string::npos) throw UsageError("PATTERN holds a line break");
  // Bytes that are not valid UTF-8 are taken as CP932 already and kept as they are. Valid UTF-8 is
  // converted, and a character CP932 lacks is a usage error.
  if (!IsValidUtf8(typed)) return typed;
  auto cp932 = Utf8ToCp932(typed);
  if (!cp932) throw UsageError("PATTERN holds a character that Shift-JIS (CP932) cannot hold");
  return *cp932;
}

// The label used in the text view; the default case covers the body and any other value.
const char* FieldLabel(SearchField field) {
  switch (field) {
    case kSearchTitle: return "題名";
    case kSearchId: return "ID";
    case kSearchHandle: return "ハンドル";
    default: return "本文";
  }
}

// The same fields, named for JSON.
const char* FieldName(SearchField field) {
  switch (field) {
    case kSearchTitle: return "title";
    case kSearchId: return "id";
    case kSearchHandle: return "handle";
    default: return "body";
  }
}

// "1998-04-01T12:34:00+09:00": the service ran on Japan time.
std::string IsoDate(DateTime when) {
  return FormatDateTime("yyyy-mm-ddThh:nn:ss", when) + "+09:00";
}

// The block of one message: its room, number, date, ID, handle and title,
// then each matching line with the match in [[ ]].
void AppendBlock(ConsoleSink& sink, const Archive& archive, const SearchResult& result) {
  const ArchiveMessage& message = archive.messages()[result.message];
  const ArchiveRoom& room = archive.rooms()[message.room];
  char number[16];
  std::snprintf(number, sizeof number, "%05d", message.record.Number);
  std::string head = RoomLabel(archive, room);
  if (!room.unknown) head += " " + room.name;
  head += std::string(" #") + number + " " + FormatDateTime("yyyy/mm/dd hh:nn", message.record.PostedAt) + " " +
          std::string(message.record.Id.view()) + " " + std::string(message.record.Handle.view()) + " " +
          std::string(archive.Title(message));
  sink.AppendLine(head);
  for (const SearchLine& line : result.lines) {
    std::string text = std::string("  ") + FieldLabel(line.field);
    if (line.variant >= 0) text += "（別の取り込み）";
    text += ": ";
    text += line.line.substr(0, line.hit);
    text += "[[";
    text += line.line.substr(line.hit, line.hit_size);
    text += "]]";
    text += line.line.substr(line.hit + line.hit_size);
    sink.AppendLine(text);
  }
  sink.AppendLine("");
}

// Writes one JSON object per result, on its own line, ended by CRLF when output.crlf is set. A
// negative room number and a CommentTo of 0 become null. Deletion is "sysop", "poster" or null.
// source_line is looked up from the source's file index and byte offset.
void AppendJson(ConsoleSink& sink, const Archive& archive, LineNumbers& lines, const SearchResult& result, bool crlf) {
  const ArchiveMessage& message = archive.messages()[result.message];
  const ArchiveRoom& room = archive.rooms()[message.room];
  const ArchiveFile& file = archive.files()[message.source.file];
  std::string json = "{\"forum\":";
  AppendJsonString(json, room.forum);
  json += ",\"room\":" + (room.number >= 0 ? std::to_string(room.number) : std::string("null"));
  json += ",\"room_name\":";
  AppendJsonString(json, room.name);
  json += ",\"number\":" + std::to_string(message.record.Number);
  json += ",\"id\":";
  AppendJsonString(json, message.record.Id.view());
  json += ",\"handle\":";
  AppendJsonString(json, message.record.Handle.view());
  json += ",\"title\":";
  AppendJsonString(json, archive.Title(message));
  json += ",\"posted_at\":\"" + IsoDate(message.record.PostedAt) + "\"";
  json += ",\"comment_to\":" + (message.record.CommentTo != 0 ? std::to_string(message.record.CommentTo) : std::string("null"));
  json += ",\"comment_count\":" + std::to_string(message.record.CommentCount);
  const Deletion deletion = Archive::DeletionOf(message);
  json += std::string(",\"deleted\":") +
          (deletion == Deletion::kSysop ? "\"sysop\"" : deletion == Deletion::kPoster ? "\"poster\"" : "null");
  json += ",\"source_file\":";
  AppendJsonString(json, file.name.text);
  json += ",\"source_offset\":" + std::to_string(message.source.begin);
  json += ",\"source_line\":" + std::to_string(lines.At(message.source.file, message.source.begin));
  json += ",\"matches\":[";
  for (size_t k = 0; k < result.lines.size(); ++k) {
    const SearchLine& line = result.lines[k];
    if (k > 0) json += ',';
    json += std::string("{\"field\":\"") + FieldName(line.field) + "\"";
    json += ",\"variant\":" + (line.variant >= 0 ? std::to_string(line.variant) : std::string("null"));
    json += ",\"line\":";
    AppendJsonString(json, line.line);
    json += ",\"before\":";
    AppendJsonString(json, line.line.substr(0, line.hit));
    json += ",\"match\":";
    AppendJsonString(json, line.line.substr(line.hit, line.hit_size));
    json += ",\"after\":";
    AppendJsonString(json, line.line.substr(line.hit + line.hit_size));
    json += '}';
  }
  json += "]}";
  json += crlf ? "\r\n" : "\n";
  // The line already carries its end, so it goes through AppendEncoded rather than AppendLine.
  sink.AppendEncoded(json);
}

}  // namespace

// Parses the options and the pattern first. Inside RunWithSink it either counts without building
// the archive, or opens the archive and streams each result as a block or as JSON. The exit status
// comes from the sink status, unreadable files and the number found.
int RunSearch(const Args& args) {
  const auto specs = WithOptions(CommonOptionSpecs(), {{"--in", "", true},
                                                       {"--ignore-case", "-i", false},
                                                       {"--count", "-c", false},
                                                       {"--json", "", false},
                                                       {"--room", "", true},
                                                       {"--id", "", true}});
  CommandLine line(args, specs);
  OutputOptions output = ReadOutputOptions(line);
  SearchQuery query;
  query.fields = ReadFields(line);
  query.ignore_case = line.Has("--ignore-case");
  if (const std::string* id = line.Last("--id")) query.id = EntryText(*id);
  // A PATTERN plus at least one FILE is required, so a lone pattern is a usage error.
  if (line.operands().size() < 2) throw UsageError("search needs a PATTERN and at least one FILE");
  query.pattern = ReadPattern(line.operands()[0]);
  RunContext run = ReadRunContext(line, output);
  // ReadRunContext took every operand as a file, so the first one, the PATTERN, is dropped here.
  run.files.erase(run.files.begin());  // the FILE operands follow the PATTERN
  InPeriod period(run.period);
  const bool count_only = line.Has("--count");
  const bool json = line.Has("--json");
  size_t found = 0;
  bool unreadable = false;
  const int status = RunWithSink(output, [&](ConsoleSink& sink) {
    if (period.active()) {
      if (!period.Converts()) period.ConvertAll();  // ends the run with the value's message
      // The lambda holds period by reference; period outlives every search made in this call.
      query.accept = [&period](const MessageRecord& record) { return period(record); };
    }
    // The quick count is tried only for --count without -i or --room. A nullopt from
    // CountSearchMatches falls through to the full archive search below.
    if (count_only && !query.ignore_case && line.Last("--room") == nullptr) {
      // Counted without the archive where it is not needed: every log reads
      // cleanly, and no capture without the pattern merges with one that holds it.
      ArchiveOptions options;
      options.delimiter_switch = run.delimiter_switch;
      options.jobs = run.jobs;
      const std::vector<FileName> files(run.files.begin(), run.files.end());
      if (const std::optional<size_t> count = CountSearchMatches(files, options, query)) {
        found = *count;
        sink.AppendLine(std::to_string(found));
        return;
      }
    }
    // Case kept, a message the search finds holds the pattern's bytes.
    OpenedArchive opened = OpenRunArchive(run, sink, false, query.ignore_case ? std::string() : query.pattern);
    unreadable = opened.unreadable;
    const Archive& archive = opened.archive;
    if (const std::string* room = line.Last("--room")) {
      query.room = FindRoom(archive, *room);
      // found stays 0, so an unknown room ends with status 1 and no output.
      if (query.room == kAnyRoom) return;  // no such room: nothing found
    }
    LineNumbers lines(archive);
    // The callback prints nothing under --count; found is the number SearchArchive returns.
    found = SearchArchive(archive, query, run.jobs, [&](const SearchResult& result) {
      if (count_only) return;
      if (json)
        AppendJson(sink, archive, lines, result, output.crlf);
      else
        AppendBlock(sink, archive, result);
    });
    if (count_only) sink.AppendLine(std::to_string(found));
  });
  // A failed sink or any unreadable file outranks matches: the reader test expects status 2 for a
  // missing file beside a matching one.
  if (status != kExitDone) return kExitTrouble;
  if (unreadable) return kExitTrouble;
  // Otherwise the status is 0 when something was found and 1 when nothing was, as grep does.
  return found > 0 ? 0 : 1;
}

}  // namespace fenrik::cli
