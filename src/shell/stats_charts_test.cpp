// The chart window of the post statistics: after a run over the samples it
// shows the numbers the report printed, days without messages as zero bars on
// the date axis, a hovered bar's value, and saves PNG and SVG.
#include <cmath>
#include <ctime>

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <QXmlStreamReader>

#include "shell/chart_outline.h"
#include "shell/main_window.h"
#include "shell/result_view.h"
#include "shell/stats_charts.h"
#include "testing/fake_user_prompts.h"
#include "testing/find_control.h"
#include "testing/test_paths.h"

using namespace fenrik;
using fenrik::testing::Control;

namespace {

using Rows = QList<QPair<QString, int>>;

// A chart view of the chart window, found by its name.
QChartView* Chart(const StatsChartsWindow* charts, const char* name) { return Control<QChartView>(charts, name); }

// The rows of the printed graph under `heading`: label and count.
Rows PrintedGraph(const QStringList& lines, const QString& heading) {
  Rows rows;
  qsizetype at = lines.indexOf(heading);
  if (at < 0) return rows;
  static const QRegularExpression row(QStringLiteral("^(.*)\\|\\s*(\\d+)\\|"));
  for (at += 4; at < lines.size(); ++at) {
    const QRegularExpressionMatch match = row.match(lines[at]);
    if (!match.hasMatch()) break;
    rows << qMakePair(match.captured(1).trimmed(), match.captured(2).toInt());
  }
  return rows;
}

QAbstractBarSeries* BarSeries(QChartView* view) {
  return qobject_cast<QAbstractBarSeries*>(view->chart()->series().value(0));
}

// Brings the tab of `view` to the front: a chart is drawn when it is in
// front.
void BringToFront(QChartView* view) {
  for (QWidget* up = view->parentWidget(); up; up = up->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(up)) tabs->setCurrentWidget(view);
}

// The bars of a bar chart: category and value.
Rows ChartBars(QChartView* view) {
  BringToFront(view);
  Rows bars;
  QAbstractBarSeries* series = BarSeries(view);
  if (!series || series->barSets().isEmpty()) return bars;
  const auto axes = series->attachedAxes();
  QBarCategoryAxis* categories = nullptr;
  for (QAbstractAxis* axis : axes)
    if (auto* c = qobject_cast<QBarCategoryAxis*>(axis)) categories = c;
  if (!categories) return bars;
  QBarSet* set = series->barSets().first();
  for (int i = 0; i < set->count(); ++i) bars << qMakePair(categories->at(i), static_cast<int>(set->at(i)));
  return bars;
}

// The bars of a chart on a date axis, one per day (or month) from the first
// to the last: two points each (the top's ends), between a foot on the axis
// at the first bar's start and one at the last bar's end. Empty when the
// outline is not of that form.
QList<QPair<QDate, int>> DateBars(QChartView* view) {
  BringToFront(view);
  QList<QPair<QDate, int>> days;
  const QList<QPointF> points = FullDateOutline(view);
  if (points.size() < 4 || points.size() % 2 != 0) return {};
  if (points.first() != QPointF(points[1].x(), 0) || points.last() != QPointF(points[points.size() - 2].x(), 0)) return {};
  for (qsizetype i = 1; i + 2 < points.size(); i += 2) {
    const QDate date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(points[i].x())).date();
    if (points[i].y() != points[i + 1].y() || points[i].x() >= points[i + 1].x()) return {};
    if (i + 2 < points.size() - 1 && points[i + 2].x() != points[i + 1].x() + 1) return {};
    days << qMakePair(date, static_cast<int>(points[i].y()));
  }
  return days;
}

}  // namespace

class StatsChartsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::unique_ptr<FakeUserPrompts> prompts_;
  std::unique_ptr<MainWindow> form_;

  // A post statistics run over the samples with every graph; the lines the
  // view shows.
  QStringList RunOverSamples(bool by_posts) {
    const QDir samples(QString::fromStdString(fenrik::testing_support::SourceDir() + "/samples"));
    MainWindow& form = *form_;
    for (const QString& name : samples.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name))
      form.AddLogFile(samples.filePath(name));
    form.TickAllFiles();
    if (by_posts) Control<QAction>(form, "SyukeModeS")->trigger();
    for (const char* graph : {"OptD", "OptM", "OptH", "OptW"}) Control<QAction>(form, graph)->trigger();
    form.SetKind(ReportKind::kPostStatistics);
    form.RunSelectedReport();
    return form.Results()->Text().split(QLatin1Char('\n'));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir_.filePath(QStringLiteral("runtime")).toUtf8());
  }

  void init() {
    prompts_ = std::make_unique<FakeUserPrompts>();
    form_ = std::make_unique<MainWindow>(*prompts_);
  }

  void cleanup() {
    form_.reset();
    prompts_.reset();
  }

  void chartsHoldThePrintedNumbers_data() {
    QTest::addColumn<bool>("by_posts");
    QTest::newRow("characters order") << false;
    QTest::newRow("posts order") << true;
  }

  void chartsHoldThePrintedNumbers() {
    QFETCH(bool, by_posts);
    // Only the statistics make charts.
    form_->AddLogFile(QString::fromStdString(fenrik::testing_support::SamplePath("fsample1.log")));
    form_->TickAllFiles();
    form_->SetKind(ReportKind::kTitleList);
    form_->RunSelectedReport();
    QVERIFY(!form_->ChartsWindow());

    const QStringList lines = RunOverSamples(by_posts);
    QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join(QLatin1Char('\n'))));
    StatsChartsWindow* charts = form_->ChartsWindow();
    QVERIFY(charts);
    QVERIFY(charts->isVisible());
    QCOMPARE(charts->windowTitle(), QStringLiteral("グラフ"));
    QCOMPARE(charts->Tabs()->count(), 5);

    // Days: the printed days are the chart's days with messages; every day
    // between them is on the axis, a day without messages a zero bar.
    const Rows printed_days = PrintedGraph(lines, QStringLiteral("【日付別発言集計】"));
    QVERIFY(printed_days.size() > 10);
    const QList<QPair<QDate, int>> day_bars = DateBars(Chart(charts, "DayChart"));
    QVERIFY(!day_bars.isEmpty());
    Rows charted_days;
    int gaps = 0;
    for (qsizetype i = 0; i < day_bars.size(); ++i) {
      if (i > 0) QCOMPARE(day_bars[i - 1].first.addDays(1), day_bars[i].first);
      if (day_bars[i].second == 0)
        ++gaps;
      else
        charted_days << qMakePair(day_bars[i].first.toString(QStringLiteral("yy/MM/dd")), day_bars[i].second);
    }
    Rows printed_day_dates;
    for (const auto& [label, count] : printed_days) printed_day_dates << qMakePair(label.left(8), count);
    QCOMPARE(charted_days, printed_day_dates);
    // The samples jump from 87/04/30 to 98/04/01.
    QVERIFY(gaps > 3000);
    const auto after_april = std::find_if(day_bars.begin(), day_bars.end(), [](const auto& bar) {
      return bar.first == QDate(1987, 5, 1);
    });
    QVERIFY(after_april != day_bars.end());
    QCOMPARE(after_april->second, 0);
    auto* date_axis = Chart(charts, "DayChart")->chart()->axes(Qt::Horizontal).value(0);
    QVERIFY(date_axis && date_axis->type() == QAbstractAxis::AxisTypeDateTime);
    QCOMPARE(date_axis->titleText(), QStringLiteral("日付"));

    // Months: the same on a month axis, every month from the first to the
    // last.
    const QList<QPair<QDate, int>> month_bars = DateBars(Chart(charts, "MonthChart"));
    Rows charted_months;
    for (qsizetype i = 0; i < month_bars.size(); ++i) {
      if (i > 0) QCOMPARE(month_bars[i - 1].first.addMonths(1), month_bars[i].first);
      if (month_bars[i].second != 0)
        charted_months << qMakePair(month_bars[i].first.toString(QStringLiteral("yyyy/MM")), month_bars[i].second);
    }
    QCOMPARE(charted_months, PrintedGraph(lines, QStringLiteral("【月別発言集計】")));
    QCOMPARE(month_bars.size(), 154);  // 1987/04 to 2000/01

    // Hours and weekdays: the same rows.
    QCOMPARE(ChartBars(Chart(charts, "HourChart")), PrintedGraph(lines, QStringLiteral("【時間帯別発言集計】")));
    QCOMPARE(ChartBars(Chart(charts, "WeekChart")), PrintedGraph(lines, QStringLiteral("【曜日別発言集計】")));

    // The ranking's first 30 rows, first at the top, by the run's key.
    const qsizetype first_row = lines.indexOf(by_posts ? QStringLiteral("【発言数順集計】")
                                                       : QStringLiteral("【発言文字数順集計】")) + 4;
    QVERIFY(first_row >= 4);
    const Rows rank_bars = ChartBars(Chart(charts, "RankChart"));
    QCOMPARE(rank_bars.size(), kChartRankCount);
    // Rank, ID, handle, then the ranking's key first in either order.
    static const QRegularExpression row(QStringLiteral(
        "^\\s*(\\d+)  (\\S+)  (.*?)\\s+([\\d,]+)\\s+[\\d,]+\\(\\s*\\d+\\)\\s+[\\d,]+\\(\\s*\\d+\\)$"));
    for (int i = 0; i < kChartRankCount; ++i) {
      const QRegularExpressionMatch match = row.match(lines[first_row + i]);
      QVERIFY2(match.hasMatch(), qPrintable(lines[first_row + i]));
      const auto& bar = rank_bars[kChartRankCount - 1 - i];
      const QString label = QStringLiteral("%1. %2").arg(match.captured(1), match.captured(3));
      QVERIFY2(bar.first == label || bar.first == label + QStringLiteral(" (%1)").arg(match.captured(2)),
               qPrintable(bar.first));
      QCOMPARE(bar.second, match.captured(4).remove(QLatin1Char(',')).toInt());
    }
  }

  // A later run over other logs replaces every chart: the date charts keep
  // their one series and axes, and the new bars, ranges and hover texts are
  // the new run's.
  void aLaterRunReplacesTheCharts() {
    RunOverSamples(false);
    StatsChartsWindow* charts = form_->ChartsWindow();
    QVERIFY(charts);
    QVERIFY(QTest::qWaitForWindowExposed(charts));
    // The hour chart drawn for this run, then out of sight for the next.
    const Rows all_hours = ChartBars(Chart(charts, "HourChart"));
    const QList<QPair<QDate, int>> all_days = DateBars(Chart(charts, "DayChart"));

    for (int i = 1; i < form_->FileCount(); ++i) form_->SetTicked(i, false);
    form_->RunSelectedReport();
    QVERIFY2(prompts_->errors.isEmpty(), qPrintable(prompts_->errors.join(QLatin1Char('\n'))));
    QCOMPARE(form_->ChartsWindow(), charts);
    const QStringList lines = form_->Results()->Text().split(QLatin1Char('\n'));

    for (QChartView* view : {Chart(charts, "DayChart"), Chart(charts, "MonthChart")}) {
      BringToFront(view);
      QCOMPARE(view->chart()->series().size(), 1);
      QCOMPARE(view->chart()->axes().size(), 2);
    }
    const QList<QPair<QDate, int>> days = DateBars(Chart(charts, "DayChart"));
    QVERIFY(!days.isEmpty());
    QVERIFY(days != all_days);
    Rows charted_days;
    int largest = 0;
    for (const auto& [date, count] : days) {
      largest = std::max(largest, count);
      if (count != 0) charted_days << qMakePair(date.toString(QStringLiteral("yy/MM/dd")), count);
    }
    Rows printed_days;
    for (const auto& [label, count] : PrintedGraph(lines, QStringLiteral("【日付別発言集計】")))
      printed_days << qMakePair(label.left(8), count);
    QCOMPARE(charted_days, printed_days);
    auto* date_axis = qobject_cast<QDateTimeAxis*>(Chart(charts, "DayChart")->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(date_axis);
    QCOMPARE(date_axis->min().date(), days.first().first);
    QCOMPARE(date_axis->max().date(), days.last().first.addDays(1));
    auto* count_axis = qobject_cast<QValueAxis*>(Chart(charts, "DayChart")->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(count_axis && count_axis->max() >= largest);
    const Rows hours = ChartBars(Chart(charts, "HourChart"));
    QCOMPARE(hours, PrintedGraph(lines, QStringLiteral("【時間帯別発言集計】")));
    QVERIFY(hours != all_hours);

    // The hover reads the new run's count of the day.
    auto* area = qobject_cast<QAreaSeries*>(Chart(charts, "DayChart")->chart()->series().value(0));
    const auto busiest = std::max_element(days.begin(), days.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
    const qreal noon = static_cast<qreal>(QDateTime(busiest->first, QTime(12, 0)).toMSecsSinceEpoch());
    emit area->hovered(QPointF(noon, 1), true);
    QTRY_VERIFY(QToolTip::text().endsWith(QStringLiteral(": %1 発言").arg(busiest->second)));
  }

  // Over more days than the plot is wide, the day chart draws its outline
  // one step per pixel column, and again for a new width.
  void theDayChartIsDrawnAtThePlotsWidth() {
    RunOverSamples(false);
    StatsChartsWindow* charts = form_->ChartsWindow();
    QVERIFY(charts);
    QVERIFY(QTest::qWaitForWindowExposed(charts));
    QChartView* view = Chart(charts, "DayChart");
    auto* area = qobject_cast<QAreaSeries*>(view->chart()->series().value(0));
    QVERIFY(area);
    const QList<QPointF> full = FullDateOutline(view);
    for (int width : {860, 500}) {
      charts->resize(width, 620);
      const auto columns = [&] { return static_cast<int>(std::ceil(view->chart()->plotArea().width())); };
      QTRY_COMPARE(area->upperSeries()->points(), OutlineForColumns(full, columns()));
      QVERIFY(columns() > 100);
      QVERIFY(area->upperSeries()->count() <= 2 * columns() + 2);
      QVERIFY(full.size() > 2 * 860 + 2);
    }
  }

  // Hovering a bar shows its value at the pointer.
  void hoverShowsTheValue() {
    RunOverSamples(false);
    StatsChartsWindow* charts = form_->ChartsWindow();
    QVERIFY(charts);
    charts->Tabs()->setCurrentWidget(Chart(charts, "WeekChart"));
    QVERIFY(QTest::qWaitForWindowExposed(charts));
    QBarSet* set = BarSeries(Chart(charts, "WeekChart"))->barSets().first();
    emit set->hovered(true, 3);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("水: %1 発言").arg(static_cast<int>(set->at(3))));
    emit set->hovered(false, 3);
    QTRY_VERIFY(QToolTip::text().isEmpty());

    // On the date axis: the day under the pointer, found from any point of
    // its bar.
    charts->Tabs()->setCurrentWidget(Chart(charts, "DayChart"));
    auto* area = qobject_cast<QAreaSeries*>(Chart(charts, "DayChart")->chart()->series().value(0));
    QVERIFY(area);
    const QList<QPair<QDate, int>> days = DateBars(Chart(charts, "DayChart"));
    QVERIFY(days.size() > 1);
    const qreal noon = static_cast<qreal>(QDateTime(days[1].first, QTime(12, 0)).toMSecsSinceEpoch());
    emit area->hovered(QPointF(noon, 1), true);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("%1(木): %2 発言")
                                       .arg(days[1].first.toString(QStringLiteral("yyyy/MM/dd")))
                                       .arg(days[1].second));
  }

  // Days and months across changes of the local offset (a zone with summer
  // time, one that changes at midnight): every bar starts at its own local
  // midnight and the bars still join.
  void dateBarsFollowLocalMidnightsAcrossOffsetChanges() {
    const QByteArray zone = qgetenv("TZ");
    for (const char* name : {"Europe/Berlin", "America/Sao_Paulo", "Asia/Tokyo"}) {
      qputenv("TZ", name);
      ::tzset();
      StatsFigures figures;
      const DateTime first = *DateTime::FromParts(1999, 1, 25);
      for (int day = 0; day < 400; day += 3) figures.days.push_back({first.AddDays(day), day + 1});
      figures.months = {{*DateTime::FromParts(1999, 2, 1), 5}, {*DateTime::FromParts(1999, 11, 1), 7}};
      StatsChartsWindow charts(*prompts_);
      charts.ShowFigures(figures);
      const QList<QPair<QDate, int>> days = DateBars(Chart(&charts, "DayChart"));
      QCOMPARE(days.size(), 400);
      for (qsizetype i = 0; i < days.size(); ++i) {
        QCOMPARE(days[i].first, QDate(1999, 1, 25).addDays(i));
        QCOMPARE(days[i].second, i % 3 == 0 ? static_cast<int>(i) + 1 : 0);
      }
      const QList<QPair<QDate, int>> months = DateBars(Chart(&charts, "MonthChart"));
      QCOMPARE(months.size(), 10);
      QCOMPARE(months.first(), qMakePair(QDate(1999, 2, 1), 5));
      QCOMPARE(months.last(), qMakePair(QDate(1999, 11, 1), 7));
    }
    if (zone.isNull())
      qunsetenv("TZ");
    else
      qputenv("TZ", zone);
    ::tzset();
  }

  // Saving writes a PNG that loads and an SVG document; a folder that does
  // not exist is a clear error.
  void savesPngAndSvg() {
    RunOverSamples(false);
    StatsChartsWindow* charts = form_->ChartsWindow();
    QVERIFY(charts);
    charts->Tabs()->setCurrentWidget(Chart(charts, "RankChart"));
    QVERIFY(QTest::qWaitForWindowExposed(charts));

    const QString png = dir_.filePath(QStringLiteral("上位.png"));
    const QString svg = dir_.filePath(QStringLiteral("rank.SVG"));
    const QString nowhere = dir_.filePath(QStringLiteral("none/rank.png"));
    prompts_->file_answers << png << svg << nowhere << QString();
    for (int i = 0; i < 4; ++i) Control<QPushButton>(charts, "SaveChartButton")->click();
    QCOMPARE(prompts_->file_requests.size(), 4);
    QCOMPARE(prompts_->file_requests[0].filters,
             (QStringList{QStringLiteral("PNG 画像(*.png)"), QStringLiteral("SVG 画像(*.svg)")}));

    const QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), Chart(charts, "RankChart")->size());

    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("svg"));
    while (!xml.atEnd()) xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QCOMPARE(prompts_->errors.size(), 1);
    QVERIFY2(prompts_->errors[0].startsWith(QStringLiteral("ﾌｧｲﾙ ")) &&
                 prompts_->errors[0].endsWith(QStringLiteral(" を作成できません")),
             qPrintable(prompts_->errors[0]));
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("*.png"), QStringLiteral("*.SVG")}, QDir::Files).size(), 2);
  }
};

QTEST_MAIN(StatsChartsTest)
#include "stats_charts_test.moc"
