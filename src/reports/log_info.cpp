#include "reports/log_info.h"

#include <sys/stat.h>

#include <cerrno>

#include "logmodel/fenrik_error.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/int_text.h"
#include "logmodel/log_file.h"
#include "logmodel/log_lines.h"
#include "logmodel/make_mes_list.h"
#include "logmodel/messages.h"
#include "logmodel/text_format.h"

namespace fenrik {

std::vector<std::string> LogInformation(const FileName& file) {
  LogFile log;
  if (!LogFile::TryRead(file.path, log)) {
    struct stat st;
    if (::stat(file.path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
      throw FenrikError(FileNotFoundMessage());
    throw FenrikError(CannotOpenMessage(file.text));
  }
  int64_t lines = 0;
  int64_t articles = 0;
  int32_t lowest = 65001;
  int32_t highest = 0;
  DateTime earliest = *DateTime::FromParts(2085, 12, 31);
  DateTime latest = *DateTime::FromParts(1985, 4, 1);
  ForEachLine(log.bytes(), [&](std::string_view line) {
    ++lines;
    MesHeaderFields header;
    if (GetMesHeader5(line, header) || GetMesHeader3(line, header)) {
      ++articles;
      const int32_t number = StrToInt(header.number);
      if (number < lowest) lowest = number;
      if (number > highest) highest = number;
    }
    char text[kMesDateTimeSize];
    if (GetMesDateTime(line, text)) {
      const DateTime posted = WidenedMesDateTime(std::string_view(text, kMesDateTimeSize));
      if (posted < earliest) earliest = posted;
      if (posted > latest) latest = posted;
    }
  });
  std::vector<std::string> out;
  out.push_back(file.text);
  out.emplace_back();
  out.push_back(Format("  LOG File Size : %d Byte", {static_cast<long long>(log.size())}));
  out.push_back(Format("    %8d Lines   %5d Articles", {static_cast<long long>(lines),
                                                         static_cast<long long>(articles)}));
  out.push_back(Format("    #%.5d - #%.5d ", {lowest, highest}));
  out.push_back(FormatDateTime("    yy/mm/dd hh:nn:ss", earliest) + " - " +
                FormatDateTime("    yy/mm/dd hh:nn:ss", latest));
  return out;
}

}  // namespace fenrik
