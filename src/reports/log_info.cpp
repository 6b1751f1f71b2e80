/*
 * Builds a log's information text by streaming the file once in pieces, adding each piece's byte
 * count and, per line event, counting lines, message headers with their number range and date
 * lines with their date range into a LogSummary. LogInformationText only formats a summary, so it
 * works without any file. A failed read becomes a not-found error when stat reports ENOENT or
 * ENOTDIR, otherwise a cannot-open error.
 */
#include "reports/log_info.h"

#include <sys/stat.h>

#include <cerrno>

#include "logmodel/fenrik_error.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/int_text.h"
#include "logmodel/line_events.h"
#include "logmodel/log_pieces.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/messages.h"
#include "logmodel/text_format.h"

namespace fenrik {

std::vector<std::string> LogInformation(const FileName& file, FileSystem& fs) {
  LogSummary summary;
  // Bounds start inverted so the first date line replaces both; a log without date lines reports
  // these bounds unchanged.
  summary.earliest = *DateTime::FromParts(2085, 12, 31);
  summary.latest = *DateTime::FromParts(1985, 4, 1);
  // Every line counts; a header counts an article and its number, a date
  // line its date, wherever they stand.
  auto on_line = [&](const LineEvent& line) {
    ++summary.lines;
    MesHeaderFields header;
    switch (line.kind) {
      case LineKind::kMesHeader5:
      case LineKind::kMesHeader3: {
        if (line.kind == LineKind::kMesHeader5)
          GetMesHeader5(line.text, header);
        else
          GetMesHeader3(line.text, header);
        ++summary.articles;
        const int32_t number = StrToInt(header.number);
        // With no headers, lowest stays at its initial 65001 and highest at 0.
        if (number < summary.lowest) summary.lowest = number;
        if (number > summary.highest) summary.highest = number;
        break;
      }
      case LineKind::kMesDateLine: {
        char text[kMesDateTimeSize];
        GetMesDateTime(line.text, text);
        const DateTime posted = WidenedMesDateTime(std::string_view(text, kMesDateTimeSize));
        if (posted < summary.earliest) summary.earliest = posted;
        if (posted > summary.latest) summary.latest = posted;
        break;
      }
      default:
        break;
    }
  };
  const bool read = ForEachLogPiece(
      file.path,
      [&](std::string_view piece) {
        summary.size += static_cast<int64_t>(piece.size());
        ForEachLineEvent(piece, on_line);
      },
      fs);
  if (!read) {
    struct stat st;
    // errno is read only when Stat itself failed, so it describes that call.
    if (fs.Stat(file.path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
      throw FenrikError(FileNotFoundMessage());
    throw FenrikError(CannotOpenMessage(file.text));
  }
  return LogInformationText(file.text, summary);
}

std::vector<std::string> LogInformationText(const std::string& text, const LogSummary& summary) {
  std::vector<std::string> out;
  out.push_back(text);
  out.emplace_back();
  // Counts are cast to long long so values past 32 bits keep every digit.
  out.push_back(Format("  LOG File Size : %d Byte", {static_cast<long long>(summary.size)}));
  out.push_back(Format("    %8d Lines   %5d Articles", {static_cast<long long>(summary.lines),
                                                         static_cast<long long>(summary.articles)}));
  // %.5d zero-pads, so message 1 prints as #00001.
  out.push_back(Format("    #%.5d - #%.5d ", {summary.lowest, summary.highest}));
  out.push_back(FormatDateTime("    yy/mm/dd hh:nn:ss", summary.earliest) + " - " +
                FormatDateTime("    yy/mm/dd hh:nn:ss", summary.latest));
  return out;
}

}  // namespace fenrik
