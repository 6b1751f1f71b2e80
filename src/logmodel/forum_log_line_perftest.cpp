/*
 * Measures the forum line recognisers and the header extractors with Google Benchmark over every
 * line of a sample log, which is split once and shared by all the benchmarks.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "logmodel/forum_log_line.h"
#include "logmodel/log_lines.h"
#include "testing/perftest_log.h"

namespace fenrik {
namespace {

const std::vector<std::string_view>& Lines() {
  // Split on first use and kept, so the splitting stays outside the timed loops.
  static const std::vector<std::string_view> lines = SplitLines(perftest::SampleText());
  return lines;
}

// Each recogniser over every line of the text, as the parser meets them.
template <bool (*Recognise)(std::string_view)>
void BM_Recogniser(benchmark::State& state) {
  const auto& lines = Lines();
  size_t bytes = 0;
  for (std::string_view line : lines) bytes += line.size();
  for (auto _ : state) {
    size_t hits = 0;
    // Counting hits and passing them to DoNotOptimize keeps the calls from being optimised away.
    for (std::string_view line : lines) hits += Recognise(line) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  // Reports throughput as the text's bytes per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK_TEMPLATE(BM_Recogniser, IsForumHeaderYY);
BENCHMARK_TEMPLATE(BM_Recogniser, IsForumHeaderYYYY);
BENCHMARK_TEMPLATE(BM_Recogniser, IsMesHeader5);
BENCHMARK_TEMPLATE(BM_Recogniser, IsMesHeader3);
BENCHMARK_TEMPLATE(BM_Recogniser, IsMesDateLine);

void BM_GetMesHeader(benchmark::State& state) {
  const auto& lines = Lines();
  for (auto _ : state) {
    size_t hits = 0;
    MesHeaderFields fields;
    // Tries the five-digit layout first; || skips the three-digit one when it matches.
    for (std::string_view line : lines) hits += GetMesHeader5(line, fields) || GetMesHeader3(line, fields);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_GetMesHeader);

}  // namespace
}  // namespace fenrik
