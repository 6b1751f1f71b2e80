// Fuzz target: the line splitter and the line recognisers over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "logmodel/count_mes_chars.h"
#include "logmodel/forum_log_line.h"
#include "logmodel/log_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto lines = fenrik::SplitLines(text);
  size_t count = 0;
  size_t covered = 0;
  fenrik::ForEachLine(text, [&](std::string_view line) {
    // Every line is a view into the text, without line ends, in order, and
    // the two ways of splitting agree.
    if (count >= lines.size() || lines[count] != line || line.data() < text.data() ||
        line.data() + line.size() > text.data() + text.size() ||
        line.find_first_of("\r\n") != std::string_view::npos)
      std::abort();
    ++count;
    covered += line.size();
    fenrik::IsForumHeaderYY(line);
    fenrik::IsForumHeaderYYYY(line);
    fenrik::MesHeaderFields fields;
    if (fenrik::GetMesHeader5(line, fields) != fenrik::IsMesHeader5(line)) std::abort();
    if (fenrik::GetMesHeader3(line, fields) != fenrik::IsMesHeader3(line)) std::abort();
    if (fenrik::IsMesDateLine(line)) {
      char date_time[fenrik::kMesDateTimeSize];
      fenrik::GetMesDateTime(line, date_time);
      fenrik::GetCommentTo(line);
      fenrik::GetCommentCount(line);
    }
    fenrik::CountMesChars(line);
  });
  if (count != lines.size() || covered > size) std::abort();
  return 0;
}
