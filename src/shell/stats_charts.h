#pragma once
// The "グラフ" window: the numbers of the last post statistics run as bar
// charts, one tab each (days on a date axis, months, hours, weekdays and the
// ranking's top 30). Hovering a bar shows its value; the chart of the tab in
// front can be saved as PNG or SVG.
#include <QList>
#include <QPointF>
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

// The outline of the date chart of `view` in full, one step per bucket (see
// OutlineForColumns for its form); what the chart draws may be this cut to
// the plot's pixel columns. Empty for other charts.
QList<QPointF> FullDateOutline(QChartView* view);

class StatsChartsWindow : public QWidget {
  Q_OBJECT

 public:
  explicit StatsChartsWindow(UserPrompts& prompts, QWidget* parent = nullptr);

  // Replaces the charts with those of `figures`: the chart in front at once,
  // each other one when its tab is chosen (a chart out of sight would cost
  // the run its layout for nothing).
  void ShowFigures(StatsFigures figures);

  // The tabs, one chart view each, named by objectName: "DayChart",
  // "MonthChart", "HourChart", "WeekChart", "RankChart".
  QTabWidget* Tabs() const { return tabs_; }

 private:
  // Asks for a file name and saves the chart of the tab in front.
  void SaveCurrentChart();
  // Draws the figures in `view` unless it shows them already.
  void FillChart(QChartView* view);

  UserPrompts& prompts_;
  QTabWidget* tabs_ = nullptr;
  QChartView* day_chart_ = nullptr;
  QChartView* month_chart_ = nullptr;
  QChartView* hour_chart_ = nullptr;
  QChartView* week_chart_ = nullptr;
  QChartView* rank_chart_ = nullptr;
  QString save_file_;
  StatsFigures figures_;
  QList<QChartView*> stale_;  // the charts that do not show figures_ yet
};

}  // namespace fenrik
