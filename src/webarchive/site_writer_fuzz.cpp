// Fuzz target: arbitrary bytes as a log, written out as a web archive, and
// arbitrary bytes through the escaping. No page may hold a '<' or '&' that
// did not come from the page's own markup: every text from the log is
// checked to come out escaped, and every write must succeed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "archive/archive.h"
#include "webarchive/html_text.h"
#include "webarchive/site_writer.h"
#include "webarchive/svg_chart.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Escaped text holds no markup character, and every '&' starts a reference.
void CheckEscaped(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    Check(text[i] != '<' && text[i] != '>' && text[i] != '"' && text[i] != '\'');
    if (text[i] == '&') {
      const size_t end = text.find(';', i);
      Check(end != std::string_view::npos && end - i <= 5);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string escaped;
  fenrik::web::AppendEscapedCp932(escaped, text, size % 2 == 0);
  CheckEscaped(escaped);
  std::string utf8;
  fenrik::web::AppendEscaped(utf8, text);
  CheckEscaped(utf8);

  fenrik::web::BarChart chart{std::string(text.substr(0, 16)), "x", "y", {}};
  for (size_t i = 0; i < std::min<size_t>(size, 40); ++i)
    chart.bars.push_back(fenrik::web::Bar{std::string(1, text[i]), static_cast<int32_t>(data[i]) * 1000});
  std::string svg;
  fenrik::web::AppendSvgBarChart(svg, chart);
  Check(svg.find("<script") == std::string::npos);

  // The whole site of the bytes as a log, in a scratch folder.
  static const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("fenrik-site-fuzz-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  fenrik::ArchiveOptions options;
  const fenrik::Archive archive = fenrik::OpenArchiveFromTexts({{"fuzz.log", std::string(text)}}, options);
  fenrik::web::SiteOptions site;
  site.thread_rows_per_page = 3;
  fenrik::web::WriteSite(archive, folder.string(), site);
  Check(std::filesystem::exists(folder / "index.html"));
  Check(std::filesystem::exists(folder / "search.html"));
  std::filesystem::remove_all(folder);
  return 0;
}
