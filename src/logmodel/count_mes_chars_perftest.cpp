/*
 * Benchmarks CountMesChars on the shared sample text, once per line after SplitLines and once on
 * the whole text. Both report the sample's full byte size per iteration, so their rates compare
 * directly.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "logmodel/count_mes_chars.h"
#include "logmodel/log_lines.h"
#include "testing/perftest_log.h"

namespace fenrik {
namespace {

// Line by line, as the message list builder counts a body.
void BM_CountMesCharsPerLine(benchmark::State& state) {
  const std::vector<std::string_view> lines = SplitLines(perftest::SampleText());
  for (auto _ : state) {
    int64_t count = 0;
    // Summing into count and passing the sum to DoNotOptimize keeps the per-line calls from being
    // optimized away.
    for (std::string_view line : lines) count += CountMesChars(line);
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * perftest::SampleText().size()));
}
BENCHMARK(BM_CountMesCharsPerLine);

void BM_CountMesCharsWhole(benchmark::State& state) {
  const std::string& text = perftest::SampleText();
  for (auto _ : state) benchmark::DoNotOptimize(CountMesChars(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CountMesCharsWhole);

}  // namespace
}  // namespace fenrik
