#pragma once
// The "グラフ" window: the numbers of the last post statistics run as bar
// charts, one tab each (days on a date axis, months, hours, weekdays and the
// ranking's top 30). Hovering a bar shows its value; the chart of the tab in
// front can be saved as PNG or SVG.
#include <QWidget>
#include <string>

#include "reports/post_stats.h"

class QChartView;
class QPushButton;
class QTabWidget;

namespace fenrik {

class UserPrompts;

// How many participants the ranking chart shows.
inline constexpr int kChartRankCount = 30;

// The chart of `view` as PNG bytes (drawn at the view's size) or as an SVG
// document titled `title`.
std::string ChartPng(QChartView* view);
std::string ChartSvg(QChartView* view, const QString& title);

// Writes the chart of `view` to `path` through the atomic writer: SVG when
// the name ends in ".svg" (any case), PNG otherwise. A failure raises
// FenrikError "ﾌｧｲﾙ %s を作成できません".
void SaveChart(QChartView* view, const QString& path);

class StatsChartsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StatsChartsWindow(UserPrompts& prompts, QWidget* parent = nullptr);

  // Replaces the charts with those of `figures`.
  void ShowFigures(const StatsFigures& figures);

  QTabWidget* Tabs() const { return Tabs1; }
  // The chart views, by tab: "DayChart", "MonthChart", "HourChart",
  // "WeekChart", "RankChart".
  QChartView* DayChart = nullptr;
  QChartView* MonthChart = nullptr;
  QChartView* HourChart = nullptr;
  QChartView* WeekChart = nullptr;
  QChartView* RankChart = nullptr;
  QPushButton* SaveChartButton = nullptr;

 private:
  // Asks for a file name and saves the chart of the tab in front.
  void SaveCurrentChart();

  UserPrompts& prompts_;
  QTabWidget* Tabs1 = nullptr;
  QString save_file_;
};

}  // namespace fenrik
