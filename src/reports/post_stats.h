#pragma once
// The post statistics report: the ranking of participants and the
// distribution graphs.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "logmodel/message_record.h"
#include "reports/distribution_graphs.h"
#include "reports/rank.h"
#include "reports/report_sink.h"
#include "reports/run_context.h"

namespace fenrik {

// The numbers a run printed, for a second view of them (the window's
// charts): the ranking in its printed order and the buckets of all four
// distributions (filled whether or not their graphs were asked for).
struct StatsFigures {
  bool by_posts = false;           // the ranking's order
  std::vector<RankRecord> ranking;  // every participant, as printed
  std::vector<DateCount> days;     // days with messages, earliest first
  std::vector<DateCount> months;   // months with messages, earliest first
  std::array<int32_t, 24> hours{};
  std::array<int32_t, 7> weekdays{};  // Sunday first
};

struct StatsOptions {
  bool by_posts = false;  // ranking order: posts ("発言数順") instead of characters ("文字数順")
  bool day = false;       // per-date graph
  bool month = false;     // per-month graph
  bool hour = false;      // per-hour graph
  bool week = false;      // per-weekday graph
  // When set, receives the run's numbers on the run's thread, once they are
  // totalled and ranked and before the report's text is written.
  std::function<void(StatsFigures)> on_figures = nullptr;
};

// Runs the whole report over the ticked files of `run`.
void MakeMesCount(const RunContext& run, const StatsOptions& options, ReportSink& sink);

// The order of a ranking list: pointers to its records, sorted in place.
using RankOrder = std::vector<RankRecord*>;

// Each sorts by one key, largest first, with the list sort, and writes that
// key's competition rank (equal keys share the best rank: 1, 1, 3).
// MakeOrderRankAve computes Average first.
void MakeOrderRankChar(RankOrder& order);
void MakeOrderRankMes(RankOrder& order);
void MakeOrderRankAve(RankOrder& order);

// Ranks three ways: by average, then by posts and characters (characters
// order) or by characters and posts (posts order). The order of equal keys
// depends on this sequence of sorts. Leaves the list in the mode's order.
void SortRank(RankOrder& order, bool by_posts);

// The longest-message record before any message is counted.
MessageRecord InitialMaxMessage();

// The totals of the post statistics, one message at a time: the ranking's
// per-participant totals with the longest message, and the counts of the
// distribution graphs. The report and the web archive's statistics pages
// total with it.
struct StatsTally {
  RankList ranks;
  MessageRecord longest = InitialMaxMessage();
  RankTally rank_tally{ranks, longest};
  GraphTally graphs;

  // Counts a message that passed the period test.
  void Add(const MessageRecord& message) {
    rank_tally.Add(message);
    graphs.Add(message.PostedAt);
  }
  // Adds the totals of the messages that follow those counted so far.
  void Merge(const StatsTally& later) {
    rank_tally.Merge(later.ranks, later.longest);
    graphs.Merge(later.graphs);
  }
  // The ranking in the order of `by_posts` (SortRank), pointing into ranks.
  RankOrder Ranked(bool by_posts);
};

// The totals line's sums over a ranking, added as the report's 32-bit
// counters add (wrapping around).
struct RankTotals {
  int32_t chars = 0;
  int32_t posts = 0;
};
RankTotals TotalsOf(const RankOrder& order);

}  // namespace fenrik
