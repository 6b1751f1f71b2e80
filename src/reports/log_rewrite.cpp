#include "reports/log_rewrite.h"

#include <sys/stat.h>

#include <string_view>
#include <unordered_map>
#include <vector>

#include "logmodel/atomic_file.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/int_text.h"
#include "logmodel/log_file.h"
#include "logmodel/log_lines.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/text_format.h"

namespace fenrik {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kCommentCountMark = "コメント数：";

// True when both names exist and denote one file (a link, "./a" and "a").
bool SameExistingFile(const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void CheckFileNames(const ProcessingSettings& settings) {
  if (settings.InputFile.path.empty()) throw InputCheckError("入力ﾛｸﾞﾌｧｲﾙ名が指定されていません");
  if (settings.OutputFile.path.empty()) throw InputCheckError("出力先が指定されていません");
  // Rewriting a file into itself would replace the input it reads.
  if (settings.InputFile.path == settings.OutputFile.path ||
      SameExistingFile(settings.InputFile.path, settings.OutputFile.path))
    throw InputCheckError("入力ログﾌｧｲﾙ名と出力先が同じです");
}

// The lines that tell the user what the run is going to do.
void DescribeRun(const ProcessingSettings& settings, ReportSink& sink) {
  sink.AppendLine(settings.InputFile.text + " を");
  sink.AppendLine(settings.OutputFile.text + "に");
  if (settings.AlignLastNumber)
    sink.AppendLine("  ヘッダの最終発言番号を " + settings.LastNumberText + " に揃え");
  if (settings.RemoveDelimiters || settings.RemoveEof || settings.RemoveTabs || settings.TrimLineEnds) {
    std::string line = "  ";
    if (settings.RemoveDelimiters) line += "デリミタを削除 : ";
    if (settings.RemoveEof) line += "EOFを削除 : ";
    if (settings.RemoveTabs) line += "TABを削除 : ";
    if (settings.TrimLineEnds) line += "行末空白を削除";
    sink.AppendLine(line);
  }
  if (settings.PeriodKind == 0)
    sink.AppendLine("  番号指定：#" + settings.StartNumberText + " ～ #" + settings.EndNumberText);
  else
    sink.AppendLine("  日付指定：" + FormatDateTime("yy/mm/dd", settings.StartDate) + " ～ " +
                    FormatDateTime("yy/mm/dd", settings.EndDate));
  if (settings.RecountComments) sink.AppendLine("  コメント数は再計算して");
  if (settings.SkipDeleted) sink.AppendLine("  削除発言は出力しないで");
  sink.AppendLine(settings.ForumHeaders == 0 ? "  会議室ヘッダはそのままで、" : "  会議室ヘッダを全て削除して、");
  sink.AppendLine("ログを加工して出力します...");
}

// The first output line: the first two-digit-year forum header of the log
// (or a four-digit-year one that is the very first line) with the run's date
// in place of the capture date. False when the log has none.
bool FirstOutputLine(std::string_view text, DateTime now, std::string& out) {
  size_t pos = 0;
  const size_t size = text.size();
  for (bool first = true; pos < size; first = false) {
    const size_t end = FindLineBreak(text, pos);
    const std::string_view line = text.substr(pos, end - pos);
    if (IsForumHeaderYY(line)) {
      out.assign(line.substr(0, line.size() - 10));
      AppendDateTime(out, "yy/mm/dd", now);
      out += " -";
      return true;
    }
    if (first && IsForumHeaderYYYY(line)) {
      out.assign(line.substr(0, line.size() - 12));
      AppendDateTime(out, "yyyy/mm/dd", now);
      out += " -";
      return true;
    }
    if (end == size) break;
    pos = end + 1;
    if (text[end] == '\r' && pos < size && text[pos] == '\n') ++pos;
  }
  return false;
}

bool IsHeaderLine(std::string_view line) { return IsMesHeader5(line) || IsMesHeader3(line); }

// Rewrites and writes one message at a time (`LogOutMain`).
class MessageRewriter {
 public:
  MessageRewriter(const ProcessingSettings& settings, const MessageList& list, AtomicFileWriter& out)
      : settings_(settings), out_(out) {
    if (settings.RecountComments) {
      // The recounted count of the first record of each number.
      counts_.reserve(list.size());
      for (const MessageRecord& record : list) counts_.try_emplace(record.Number, record.CommentCount);
    }
    from_ = settings.StartDate.Date();
    to_ = settings.EndDate.Date().AddDays(1);
    line_.reserve(4096);
  }

  void WriteLine(std::string_view line) {
    out_.Write(line);
    out_.Write(kLineEnd);
  }

  void LogOutMain(std::string_view header, std::string_view date_line,
                  const std::vector<std::string_view>& body) {
    MesHeaderFields fields;
    const bool five = GetMesHeader5(header, fields);
    if (!five) GetMesHeader3(header, fields);
    const int32_t number = StrToInt(fields.number);

    char date_text[kMesDateTimeSize];
    GetMesDateTime(date_line, date_text);
    const DateTime posted = WidenedMesDateTime(std::string_view(date_text, kMesDateTimeSize));

    if (settings_.PeriodKind == 0) {
      if (number < StrToInt(settings_.StartNumberText) || number > StrToInt(settings_.EndNumberText))
        return;
    } else if (posted < from_ || !(posted < to_)) {
      return;
    }
    if (settings_.SkipDeleted && (IsAuthorDeletedTitle(fields.title) || fields.id == kDeletedMarker))
      return;

    if (settings_.AlignLastNumber) {
      if (five) {
        line_.assign(header.substr(0, 6));
        line_.append(settings_.LastNumberText);
        line_.append(header.substr(11));
      } else {
        const int32_t value = StrToInt(settings_.LastNumberText);
        line_.assign(header.substr(0, 4));
        if (value >= 1 && value <= 999) {
          line_.push_back(static_cast<char>('0' + value / 100));
          line_.push_back(static_cast<char>('0' + value / 10 % 10));
          line_.push_back(static_cast<char>('0' + value % 10));
        } else {
          line_.append("999");
        }
        line_.append(header.substr(7));
      }
      WriteLine(line_);
    } else {
      WriteLine(header);
    }

    WriteLine(RecountedDateLine(date_line, number));

    for (std::string_view line : body) {
      const std::string_view cleaned = CleanBodyLine(line);
      if (settings_.ForumHeaders == 1 && IsForumHeaderYY(cleaned)) continue;
      WriteLine(cleaned);
    }
  }

 private:
  // The date line with the recounted comment count, for the three standard
  // lengths; any other line as it is.
  std::string_view RecountedDateLine(std::string_view date_line, int32_t number) {
    if (!settings_.RecountComments) return date_line;
    auto found = counts_.find(number);
    if (found == counts_.end() || found->second == 0) return date_line;
    line_.assign(date_line);
    switch (date_line.size()) {
      case 21:
        line_.append(21, ' ');
        line_.append(kCommentCountMark);
        break;
      case 40:
        line_.append("  ");
        line_.append(kCommentCountMark);
        break;
      case 54:
        break;
      default:
        return date_line;
    }
    AppendFormat(line_, "%d", {found->second});
    return line_;
  }

  // The body clean-ups in their fixed order: line ends, EOF, TAB, delimiters.
  std::string_view CleanBodyLine(std::string_view line) {
    if (settings_.TrimLineEnds)
      while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.remove_suffix(1);
    if (!settings_.RemoveEof && !settings_.RemoveTabs && !settings_.RemoveDelimiters) return line;
    // Most lines hold none of the three control bytes (all below 0x1B).
    bool any_control = false;
    for (char c : line) any_control |= static_cast<unsigned char>(c) <= 0x1A;
    if (!any_control) return line;
    // One pass: the EOF and TAB bytes are dropped before the delimiter step
    // sees the line, and a blank followed by a backspace cancels out as it
    // would by deleting pairs from the start again and again (the result of
    // such deletions does not depend on their order).
    line_.resize(line.size());
    char* out = line_.data();
    size_t n = 0;
    for (char c : line) {
      if (c == '\x1a' && settings_.RemoveEof) continue;
      if (c == '\t' && settings_.RemoveTabs) continue;
      if (c == '\b' && settings_.RemoveDelimiters && n > 0 && out[n - 1] == ' ') {
        --n;
        continue;
      }
      out[n++] = c;
    }
    line_.resize(n);
    return line_;
  }

  const ProcessingSettings& settings_;
  AtomicFileWriter& out_;
  std::unordered_map<int32_t, int32_t> counts_;
  DateTime from_;
  DateTime to_;
  std::string line_;  // the line being built, reused
};

}  // namespace

void CommentReCount(MessageList& list) {
  // Walking backwards, `later[n]` is the number of records after the current
  // one that comment on message n.
  std::unordered_map<int32_t, int32_t> later;
  later.reserve(list.size());
  for (size_t i = list.size(); i-- > 0;) {
    MessageRecord& record = list[i];
    auto found = later.find(record.Number);
    const int32_t count = found == later.end() ? 0 : found->second;
    ++later[record.CommentTo];
    record.CommentCount = count;
  }
}

void LogOut(const ProcessingSettings& settings, DateTime now, bool delimiter_switch, ReportSink& sink) {
  CheckFileNames(settings);
  DescribeRun(settings, sink);

  // One read of the input serves both the message list and the rewrite.
  const LogFile input = LogFile::Read(settings.InputFile.path, settings.InputFile.text);
  const std::string_view text = input.bytes();
  MessageList list;
  MakeMesList(list, text, delimiter_switch);
  CommentReCount(list);

  std::string first_line;
  const bool has_first_line = FirstOutputLine(text, now, first_line);

  AtomicFileWriter out(settings.OutputFile.path, settings.OutputFile.text);
  MessageRewriter rewriter(settings, list, out);
  if (has_first_line) rewriter.WriteLine(first_line);

  enum class State { Seeking, HaveHeader, InMessage } state = State::Seeking;
  std::string_view header;
  std::string_view date_line;
  std::vector<std::string_view> body;
  ForEachLine(text, [&](std::string_view line) {
    switch (state) {
      case State::Seeking:
        if (IsHeaderLine(line)) {
          header = line;
          state = State::HaveHeader;
        }
        break;
      case State::HaveHeader:
        if (IsMesDateLine(line)) {
          date_line = line;
          body.clear();
          state = State::InMessage;
        } else {
          state = State::Seeking;  // the header goes, and so does this line
        }
        break;
      case State::InMessage:
        if (IsHeaderLine(line)) {
          rewriter.LogOutMain(header, date_line, body);
          header = line;
          date_line = {};
          body.clear();
          state = State::HaveHeader;
        } else {
          body.push_back(line);
        }
        break;
    }
  });
  if (state == State::InMessage) rewriter.LogOutMain(header, date_line, body);

  out.Commit();
  sink.AppendLine("");
  sink.AppendLine(".....終了！");
}

}  // namespace fenrik
