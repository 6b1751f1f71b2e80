#include "reports/log_rewrite.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "logmodel/atomic_file.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/int_text.h"
#include "logmodel/line_events.h"
#include "logmodel/log_file.h"
#include "logmodel/log_pieces.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/messages.h"

namespace fenrik {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kCommentCountMark = "コメント数：";

// True when both names exist and denote one file (a link, "./a" and "a").
bool SameExistingFile(FileSystem& fs, const std::string& a, const std::string& b) {
  struct stat sa;
  struct stat sb;
  return fs.Stat(a.c_str(), &sa) == 0 && fs.Stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void CheckFileNames(const ProcessingSettings& settings, FileSystem& fs) {
  if (settings.InputFile.path.empty()) throw InputCheckError("入力ﾛｸﾞﾌｧｲﾙ名が指定されていません");
  if (settings.OutputFile.path.empty()) throw InputCheckError("出力先が指定されていません");
  // Rewriting a file into itself would replace the input it reads.
  if (settings.InputFile.path == settings.OutputFile.path ||
      SameExistingFile(fs, settings.InputFile.path, settings.OutputFile.path))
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

// Calls `on_piece` for consecutive pieces of whole lines of the input (see
// ForEachLogPiece). A regular file is read piece by piece, so that it can be
// read twice without holding it; anything else (a pipe, a device) is read
// once into memory.
class InputPieces {
 public:
  InputPieces(const FileName& file, FileSystem& fs) : file_(file), fs_(fs) {
    struct stat st;
    if (fs.Stat(file.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      whole_ = LogFile::Read(file.path, file.text, fs);
  }

  template <typename OnPiece>
  void ForEach(OnPiece&& on_piece) const {
    if (whole_) {
      ForEachTextPiece(whole_->bytes(), on_piece);
    } else if (!ForEachLogPiece(file_.path, on_piece, fs_)) {
      throw FenrikError(CannotOpenMessage(file_.text));
    }
  }

 private:
  const FileName& file_;
  FileSystem& fs_;
  std::optional<LogFile> whole_;
};

// What the rewrite needs of the message list: for every message number, the
// recounted comment count of the first message of that number (the count
// CommentReCount gives it). Filled in list order.
class CommentTally {
 public:
  // Message numbers have at most five digits.
  static constexpr int32_t kNumbers = 100000;

  CommentTally() : tally_(kNumbers, 0) {}

  void Add(int32_t number, int32_t comment_to) {
    // The message's own comment-to comes first: a message commenting on its
    // own number does not count for itself.
    if (comment_to >= 0 && comment_to < kNumbers && tally_[comment_to] != 0) ++tally_[comment_to];
    if (tally_[number] == 0) tally_[number] = 1;
  }

  // 0 for a number no message of the list has.
  int32_t CountOf(int32_t number) const { return tally_[number] == 0 ? 0 : tally_[number] - 1; }

 private:
  std::vector<int32_t> tally_;  // per number: 0 none seen yet, else 1 + the comments on its first message
};

// The first pass over the log: the messages as MakeMesList finds them, with
// its checks (an impossible date or a comment-to that is no number ends the
// run before anything is written) but without counting characters, feeding
// the comment tally; and the first output line, the first two-digit-year
// forum header of the log (or a four-digit-year one that is the very first
// line) with the run's date in place of the capture date.
class ListPass {
 public:
  ListPass(bool delimiter_switch, DateTime now, CommentTally* tally)
      : now_(now),
        parser_(
            delimiter_switch,
            [tally](const MessageRecord& record) {
              if (tally) tally->Add(record.Number, record.CommentTo);
            },
            false) {}

  void Piece(std::string_view piece) {
    ForEachLineEvent(piece, [&](const LineEvent& line) {
      if (first_ || !has_first_line_) FirstLine(line);
      parser_.Line(line);
    });
  }

  void Finish() { parser_.Finish(); }

  // False when the log has no forum header for the first line.
  bool FirstOutputLine(std::string& out) const {
    out = first_line_;
    return has_first_line_;
  }

 private:
  void FirstLine(const LineEvent& event) {
    const std::string_view line = event.text;
    if (event.kind == LineKind::kForumHeaderYY) {
      if (!has_first_line_) {
        first_line_.assign(line.substr(0, line.size() - 10));
        AppendDateTime(first_line_, "yy/mm/dd", now_);
        first_line_ += " -";
        has_first_line_ = true;
      }
      first_ = false;
      return;
    }
    if (first_) {
      first_ = false;
      if (event.kind == LineKind::kForumHeaderYYYY) {
        first_line_.assign(line.substr(0, line.size() - 12));
        AppendDateTime(first_line_, "yyyy/mm/dd", now_);
        first_line_ += " -";
        has_first_line_ = true;
      }
    }
  }

  const DateTime now_;
  MessageParser parser_;
  bool first_ = true;  // no line seen yet
  bool has_first_line_ = false;
  std::string first_line_;
};

// Collects the output in blocks, so that the file is written in few calls;
// large blocks go to the file without a copy.
class OutputBlocks {
 public:
  explicit OutputBlocks(AtomicFileWriter& out) : out_(out), data_(new char[kSize]) {}

  void Append(std::string_view bytes) {
    if (bytes.size() > kSize - used_) {
      Flush();
      if (bytes.size() >= kDirectFrom) {
        out_.Write(bytes);
        return;
      }
    }
    std::memcpy(data_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // A line and the line end.
  void AppendLine(std::string_view line) {
    if (line.size() + 2 <= kSize - used_) {
      char* p = data_.get() + used_;
      std::memcpy(p, line.data(), line.size());
      p[line.size()] = '\r';
      p[line.size() + 1] = '\n';
      used_ += line.size() + 2;
      return;
    }
    Append(line);
    Append(kLineEnd);
  }

  void Flush() {
    if (used_ > 0) out_.Write(std::string_view(data_.get(), used_));
    used_ = 0;
  }

 private:
  static constexpr size_t kSize = size_t{1} << 18;
  static constexpr size_t kDirectFrom = size_t{1} << 16;

  AtomicFileWriter& out_;
  std::unique_ptr<char[]> data_;
  size_t used_ = 0;
};

// The second pass: cuts the log into messages (a header, its date line, the
// body up to the next header) and writes those that pass the period and the
// deleted-message check, rewritten (`LogOutMain`). Whether a message is
// written is known from its header and date line, so its body lines go out
// as they come: nothing outlives the piece it was read in but the header.
// Body lines that the options leave as they are and that end with CR LF are
// copied in runs, straight from the piece.
//
// The rewrite's rules, one state machine over the line events:
//  - seeking: a header is kept (have header); any other line is not written;
//  - have header: a date line makes the message, written or not by the
//    checks (in message); any other line drops the header and is not written
//    itself (seeking). Unlike the message list, which passes over a forum
//    header line with a two-digit year here and lists the message, the
//    rewrite drops a header whose date line does not follow it directly;
//  - in message: a header ends the message (have header); any other line,
//    a date line, a forum header or a delimiter line too, is a body line,
//    written cleaned up when the message is, except a forum header line with
//    a two-digit year (before or after the clean-up) when they are removed.
// A delimiter line ends nothing here, whatever the delimiter switch.
class RewritePass {
 public:
  RewritePass(const ProcessingSettings& settings, const CommentTally* tally, OutputBlocks& out)
      : settings_(settings),
        tally_(tally),
        out_(out),
        removing_(settings.RemoveEof || settings.RemoveTabs || settings.RemoveDelimiters),
        trim_(settings.TrimLineEnds),
        dropping_forum_headers_(settings.ForumHeaders == 1),
        start_number_(TryStrToInt(settings.StartNumberText)),
        end_number_(TryStrToInt(settings.EndNumberText)),
        last_number_(TryStrToInt(settings.LastNumberText)) {
    from_ = settings.StartDate.Date();
    to_ = settings.EndDate.Date().AddDays(1);
    header_copy_.reserve(256);
    line_.reserve(4096);
  }

  void Piece(std::string_view piece) {
    piece_ = piece;
    run_ = 0;
    ForEachLineEvent(piece, [&](const LineEvent& line) {
      // Most lines are body lines of a written message that stay in the run.
      if (in_run_ && !IsMesHeader(line.kind) && KeptAsItIs(line)) return;
      Line(line);
      in_run_ = state_ == State::InMessage && writing_;
    });
    if (state_ == State::InMessage && writing_) CopyRun(piece.size());
    // A header whose date line comes in the next piece outlives this one.
    if (state_ == State::HaveHeader) {
      header_copy_.assign(header_);
      header_ = header_copy_;
    }
  }

 private:
  enum class State { Seeking, HaveHeader, InMessage };

  void Line(const LineEvent& line) {
    switch (state_) {
      case State::Seeking:
        if (IsMesHeader(line.kind)) {
          ReadHeader(line);
          state_ = State::HaveHeader;
        }
        break;
      case State::HaveHeader:
        if (line.kind == LineKind::kMesDateLine) {
          StartMessage(line.text);
          run_ = line.next;
          state_ = State::InMessage;
        } else {
          state_ = State::Seeking;
        }
        break;
      case State::InMessage:
        if (IsMesHeader(line.kind)) {
          if (writing_) CopyRun(line.begin);
          ReadHeader(line);
          state_ = State::HaveHeader;
          break;
        }
        if (!writing_ || KeptAsItIs(line)) break;
        CopyRun(line.begin);
        {
          // The clean-up may make a forum header line of another line.
          const std::string_view cleaned = CleanBodyLine(line.text, line.low);
          if (!(dropping_forum_headers_ && IsForumHeaderYY(cleaned))) out_.AppendLine(cleaned);
        }
        run_ = line.next;
        break;
    }
  }

  // True for a body line the options leave as it is and that ends with CR
  // LF: it stays in the run of lines copied as they are.
  bool KeptAsItIs(const LineEvent& line) const {
    return line.crlf && !(line.low && removing_) &&
           !(trim_ && !line.text.empty() && static_cast<unsigned char>(line.text.back()) <= 0x20) &&
           !(dropping_forum_headers_ && line.kind == LineKind::kForumHeaderYY);
  }

  // Writes the run of unchanged lines up to `upto` of the piece.
  void CopyRun(size_t upto) {
    if (upto > run_) out_.Append(piece_.substr(run_, upto - run_));
    run_ = upto;
  }

  // Keeps a header line and its fields.
  void ReadHeader(const LineEvent& line) {
    MesHeaderFields fields;
    five_ = line.kind == LineKind::kMesHeader5;
    if (five_)
      GetMesHeader5(line.text, fields);
    else
      GetMesHeader3(line.text, fields);
    header_ = line.text;
    number_ = 0;
    for (char digit : fields.number) number_ = number_ * 10 + (digit - '0');
    id_at_ = static_cast<size_t>(fields.id.data() - line.text.data());
    title_at_ = static_cast<size_t>(fields.title.data() - line.text.data());
  }

  // The checks and the rewritten header and date line of a message; decides
  // whether its body is written.
  void StartMessage(std::string_view date_line) {
    const std::string_view header = header_;
    const bool five = five_;
    const int32_t number = number_;
    const DateTime posted = times_.Read(date_line);

    writing_ = false;
    if (settings_.PeriodKind == 0) {
      if (number < Number(start_number_, settings_.StartNumberText) ||
          number > Number(end_number_, settings_.EndNumberText))
        return;
    } else if (posted < from_ || !(posted < to_)) {
      return;
    }
    if (settings_.SkipDeleted && (IsAuthorDeletedTitle(header.substr(title_at_)) ||
                                  header.substr(id_at_, kDeletedMarker.size()) == kDeletedMarker))
      return;
    writing_ = true;

    out_.AppendLine(settings_.AlignLastNumber ? AlignedHeader(header, five) : header);
    out_.AppendLine(RecountedDateLine(date_line, number));
  }

  // The header with the last-number field set to the chosen number.
  std::string_view AlignedHeader(std::string_view header, bool five) {
    if (five) {
      if (header.substr(6, 5) == settings_.LastNumberText) return header;  // aligned already
      line_.assign(header.substr(0, 6));
      line_.append(settings_.LastNumberText);
      line_.append(header.substr(11));
      return line_;
    }
    const int32_t value = Number(last_number_, settings_.LastNumberText);
    line_.assign(header.substr(0, 4));
    if (value >= 1 && value <= 999) {
      line_.push_back(static_cast<char>('0' + value / 100));
      line_.push_back(static_cast<char>('0' + value / 10 % 10));
      line_.push_back(static_cast<char>('0' + value % 10));
    } else {
      line_.append("999");
    }
    line_.append(header.substr(7));
    return line_;
  }

  // A number of the settings, read once; one that is no number ends the run
  // where it is first needed.
  static int32_t Number(const std::optional<int32_t>& read, const std::string& text) {
    return read ? *read : StrToInt(text);
  }

  // The date line with the recounted comment count, for the three standard
  // lengths; any other line as it is.
  std::string_view RecountedDateLine(std::string_view date_line, int32_t number) {
    if (tally_ == nullptr) return date_line;
    const int32_t count = tally_->CountOf(number);
    if (count == 0) return date_line;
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
    char digits[16];
    line_.append(digits, std::to_chars(digits, digits + sizeof digits, count).ptr);
    return line_;
  }

  // The body clean-ups in their fixed order: line ends, EOF, TAB, delimiters.
  // `low`: the line holds a byte at or below 0x1A, as the three removed bytes
  // are; most lines hold none.
  std::string_view CleanBodyLine(std::string_view line, bool low) {
    if (settings_.TrimLineEnds)
      while (!line.empty() && static_cast<unsigned char>(line.back()) <= 0x20) line.remove_suffix(1);
    if (!removing_ || !low) return line;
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
  const CommentTally* const tally_;  // null when the counts are not recounted
  OutputBlocks& out_;
  const bool removing_;  // one of the byte removals is chosen
  const bool trim_;      // blanks and control bytes at line ends go
  const bool dropping_forum_headers_;  // two-digit-year forum header lines in bodies go
  const std::optional<int32_t> start_number_;
  const std::optional<int32_t> end_number_;
  const std::optional<int32_t> last_number_;
  DateTime from_;
  DateTime to_;
  State state_ = State::Seeking;
  bool writing_ = false;    // the current message passed the checks
  bool in_run_ = false;     // a body line of a written message comes next
  std::string_view piece_;  // the piece being read
  size_t run_ = 0;          // where the run of unchanged lines not yet written begins in the piece
  std::string_view header_;  // the last header, in the piece or in `header_copy_`
  std::string header_copy_;  // a header kept from an earlier piece than its date line
  bool five_ = false;       // its layout has five-digit numbers
  int32_t number_ = 0;      // its number
  size_t id_at_ = 0;        // where its ID and its title begin
  size_t title_at_ = 0;
  MesDateReader times_;
  std::string line_;        // the line being built, reused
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

void LogOut(const ProcessingSettings& settings, DateTime now, bool delimiter_switch, ReportSink& sink,
            FileSystem& fs) {
  CheckFileNames(settings, fs);
  DescribeRun(settings, sink);

  // The log is read twice, a piece at a time: once for the message list's
  // checks, the comment counts and the first line, once for the rewrite.
  const InputPieces input(settings.InputFile, fs);
  std::optional<CommentTally> tally;
  if (settings.RecountComments) tally.emplace();
  ListPass list_pass(delimiter_switch, now, tally ? &*tally : nullptr);
  input.ForEach([&](std::string_view piece) { list_pass.Piece(piece); });
  list_pass.Finish();
  std::string first_line;
  const bool has_first_line = list_pass.FirstOutputLine(first_line);

  AtomicFileWriter out(settings.OutputFile.path, settings.OutputFile.text, FileSync::kEach, fs);
  OutputBlocks blocks(out);
  if (has_first_line) blocks.AppendLine(first_line);
  RewritePass rewrite(settings, tally ? &*tally : nullptr, blocks);
  input.ForEach([&](std::string_view piece) { rewrite.Piece(piece); });
  blocks.Flush();

  out.Commit();
  sink.AppendLine("");
  sink.AppendLine(".....終了！");
}

}  // namespace fenrik
