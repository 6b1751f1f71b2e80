/*
 * Measures ForEachLine over the shared sample text, in bytes per second.
 */
#include <benchmark/benchmark.h>

#include "logmodel/log_lines.h"
#include "testing/perftest_log.h"

namespace fenrik {
namespace {

void BM_ForEachLine(benchmark::State& state) {
  const std::string& text = perftest::SampleText();
  for (auto _ : state) {
    size_t lines = 0, bytes = 0;
    ForEachLine(text, [&](std::string_view line) {
      ++lines;
      bytes += line.size();
    });
    // Keeps the counts alive so the line callback is not optimized away.
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ForEachLine);

}  // namespace
}  // namespace fenrik
