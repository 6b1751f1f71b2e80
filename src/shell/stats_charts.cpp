#include "shell/stats_charts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "components/cp932_qstring.h"
#include "components/user_prompts.h"
#include "logmodel/atomic_file.h"
#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"
#include "shell/chart_outline.h"

namespace fenrik {
namespace {


const QString kWeekdayNames[7] = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                  QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                  QStringLiteral("土")};

QDate DateOf(DateTime value) {
  const DateTime::Parts parts = value.parts();
  return QDate(parts.year, parts.month, parts.day);
}

qint64 MsecsOf(QDate date) { return QDateTime(date, QTime(0, 0)).toMSecsSinceEpoch(); }

// Local midnights of dates in ascending order. Converting a local time is
// the slow part over thousands of days, so it is done once a month: a
// month whose length in local time is its days exactly has no change of
// offset, and its days follow from its first midnight; any other month is
// converted day by day.
class LocalMidnights {
 public:
  qint64 Of(QDate date) {
    const QDate month(date.year(), date.month(), 1);
    if (month != month_) {
      // Months in order: this month's start is the last one's end.
      start_ = month == next_month_ ? next_start_ : MsecsOf(month);
      month_ = month;
      next_month_ = month.addMonths(1);
      next_start_ = MsecsOf(next_month_);
      steady_ = next_start_ - start_ == qint64{month.daysInMonth()} * kDay;
    }
    return steady_ ? start_ + (date.toJulianDay() - month_.toJulianDay()) * kDay : MsecsOf(date);
  }

 private:
  static constexpr qint64 kDay = 24 * 60 * 60 * 1000;
  QDate month_;
  qint64 start_ = 0;
  QDate next_month_;
  qint64 next_start_ = 0;
  bool steady_ = false;
};

QString DayLabel(QDate date) {
  return date.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral("(%1)").arg(kWeekdayNames[date.dayOfWeek() % 7]);
}

QChartView* NewChartView(const QString& name) {
  auto* view = new QChartView(new QChart());
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  view->chart()->legend()->hide();
  return view;
}

// Empties the chart of `view` for a new run.
QChart* ClearedChart(QChartView* view, const QString& title) {
  QChart* chart = view->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) {
    chart->removeAxis(axis);
    delete axis;
  }
  chart->setTitle(title);
  return chart;
}

// A count axis from 0 to at least `largest`, at round numbers.
void SetCountRange(QValueAxis* axis, int largest) {
  axis->setRange(0, std::max(largest, 1));
  axis->applyNiceNumbers();
}

QValueAxis* CountAxis(const QString& title, int largest) {
  auto* axis = new QValueAxis();
  axis->setTitleText(title);
  SetCountRange(axis, largest);
  axis->setLabelFormat(QStringLiteral("%d"));
  return axis;
}

// Shows `text` at the pointer while a bar is hovered.
void ShowHover(QWidget* view, bool hovered, const QString& text) {
  if (hovered)
    QToolTip::showText(QCursor::pos(), text, view);
  else
    QToolTip::hideText();
}

// A bar chart of `values` over `categories`; hovering bar i shows hover[i].
void FillBarChart(QChartView* view, const QString& title, const QString& category_title,
                  const QString& value_title, const QStringList& categories, const QList<int>& values,
                  const QStringList& hover, bool horizontal) {
  QChart* chart = ClearedChart(view, title);
  auto* set = new QBarSet(value_title);
  int largest = 0;
  for (int value : values) {
    *set << value;
    largest = std::max(largest, value);
  }
  QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries())
                                          : static_cast<QAbstractBarSeries*>(new QBarSeries());
  series->append(set);
  series->setBarWidth(0.8);
  chart->addSeries(series);
  auto* category_axis = new QBarCategoryAxis();
  category_axis->append(categories);
  category_axis->setTitleText(category_title);
  QValueAxis* value_axis = CountAxis(value_title, largest);
  chart->addAxis(category_axis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
  chart->addAxis(value_axis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
  series->attachAxis(category_axis);
  series->attachAxis(value_axis);
  QObject::connect(set, &QBarSet::hovered, view,
                   [view, hover](bool status, int index) { ShowHover(view, status, hover.value(index)); });
}

// A date chart's outline in full is kept on its series; what the series
// draws is that outline at the plot's resolution, for the columns it was cut
// to (-1 when not cut yet).
constexpr char kFullOutline[] = "fenrikFullOutline";
constexpr char kOutlineColumns[] = "fenrikOutlineColumns";

// The pixel columns of the plot area, 0 before the chart is laid out.
int PlotColumns(QChartView* view) {
  const qreal width = view->chart()->plotArea().width() * view->devicePixelRatioF();
  return width >= 1 ? static_cast<int>(std::ceil(width)) : 0;
}

void DrawOutline(QChartView* view, QAreaSeries* series) {
  const int columns = PlotColumns(view);
  if (series->property(kOutlineColumns).toInt() == columns) return;
  series->setProperty(kOutlineColumns, columns);
  series->upperSeries()->replace(
      OutlineForColumns(series->property(kFullOutline).value<QList<QPointF>>(), columns));
}

// A chart of date buckets (days or months) on a date axis: every bucket from
// the first to the last, one without messages a bar of height zero. Each bar
// is two points (its top's left and right end) and fills its bucket, so that
// bars of neighbouring buckets join and stay visible over a long span; the
// outline starts and ends with a foot on the axis. Bars side by side as one
// staircase, not each down to the axis, keep the area cheap to paint over
// thousands of days; over more buckets than the plot has pixel columns, the
// outline is drawn one step per column (OutlineForColumns).
//
// The series and axes are made once, on the first run, and later runs only
// replace the points and ranges, the points last: on a chart on screen each
// change lays out the whole outline again (milliseconds over thousands of
// days), which the user would wait for after every run.
template <typename Next, typename Label>
void FillDateChart(QChartView* view, const QString& title, const QString& axis_title,
                   const QString& axis_format, const std::vector<DateCount>& buckets, Next next, Label label) {
  QChart* chart = view->chart();
  chart->setTitle(title);
  auto* series = qobject_cast<QAreaSeries*>(chart->series().value(0));
  QDateTimeAxis* date_axis = nullptr;
  QValueAxis* value_axis = nullptr;
  if (series) {
    date_axis = qobject_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).value(0));
    value_axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    QObject::disconnect(series, &QAreaSeries::hovered, view, nullptr);
    // Emptied first: every change of an axis range lays out the points the
    // series holds, so the new ones go in only after the ranges are set.
    series->upperSeries()->clear();
  } else {
    ClearedChart(view, title);
    auto* bars = new QLineSeries();
    series = new QAreaSeries(bars);
    bars->setParent(series);  // an area series does not own its line, so it goes with it
    series->setName(QStringLiteral("発言数"));
    chart->addSeries(series);
    series->setPen(QPen(series->brush().color(), 1));
    date_axis = new QDateTimeAxis();
    date_axis->setTitleText(axis_title);
    date_axis->setFormat(axis_format);
    value_axis = CountAxis(QStringLiteral("発言数"), 1);
    chart->addAxis(date_axis, Qt::AlignBottom);
    chart->addAxis(value_axis, Qt::AlignLeft);
    series->attachAxis(date_axis);
    series->attachAxis(value_axis);
    // A new width of the plot (the window resized, other axis labels) draws
    // the outline again for it, once the layout is done.
    QObject::connect(
        chart, &QChart::plotAreaChanged, series, [view, series] { DrawOutline(view, series); },
        Qt::QueuedConnection);
  }
  // The buckets by date, earliest first, as the report gives them.
  QList<QPair<QDate, int>> counts;
  counts.reserve(static_cast<qsizetype>(buckets.size()));
  for (const DateCount& bucket : buckets) counts.append({DateOf(bucket.date), bucket.count});
  int largest = 0;
  const QDate first = counts.isEmpty() ? QDate::currentDate() : counts.first().first;
  const QDate last = counts.isEmpty() ? first : counts.last().first;
  int bucket_count = 0;
  // The points go in at once, and each bucket's end is the next one's start:
  // the local-time conversion is the slow part over thousands of days.
  QList<QPointF> points;
  points.reserve(2 * (first.daysTo(last) + 2));
  LocalMidnights midnights;
  qint64 start = midnights.Of(first);
  points.append(QPointF(static_cast<qreal>(start), 0));
  qsizetype at = 0;
  for (QDate date = first; date <= last; date = next(date), ++bucket_count) {
    while (at < counts.size() && counts[at].first < date) ++at;
    const int count = at < counts.size() && counts[at].first == date ? counts[at].second : 0;
    largest = std::max(largest, count);
    const qint64 end = midnights.Of(next(date));
    const qreal left = static_cast<qreal>(start);
    const qreal right = static_cast<qreal>(end - 1);
    points.append({QPointF(left, count), QPointF(right, count)});
    start = end;
  }
  points.append(QPointF(points.last().x(), 0));
  date_axis->setRange(QDateTime(first, QTime(0, 0)), QDateTime(next(last), QTime(0, 0)));
  date_axis->setTickCount(std::clamp(bucket_count + 1, 2, 7));
  SetCountRange(value_axis, largest);
  series->setProperty(kFullOutline, QVariant::fromValue(points));
  series->setProperty(kOutlineColumns, -1);
  DrawOutline(view, series);
  QObject::connect(series, &QAreaSeries::hovered, view,
                   [view, counts, first, next, label](const QPointF& point, bool state) {
                     const QDate at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(point.x())).date();
                     QDate bucket = first;
                     while (next(bucket) <= at) bucket = next(bucket);
                     const auto found = std::lower_bound(
                         counts.begin(), counts.end(), bucket,
                         [](const QPair<QDate, int>& entry, QDate date) { return entry.first < date; });
                     const int count = found != counts.end() && found->first == bucket ? found->second : 0;
                     ShowHover(view, state, QStringLiteral("%1: %2 発言").arg(label(bucket)).arg(count));
                   });
}

void FillDayChart(QChartView* view, const std::vector<DateCount>& days) {
  FillDateChart(
      view, QStringLiteral("日付別発言数"), QStringLiteral("日付"), QStringLiteral("yyyy/MM/dd"), days,
      [](QDate date) { return date.addDays(1); }, DayLabel);
}

void FillMonthChart(QChartView* view, const std::vector<DateCount>& months) {
  FillDateChart(
      view, QStringLiteral("月別発言数"), QStringLiteral("年/月"), QStringLiteral("yyyy/MM"), months,
      [](QDate date) { return date.addMonths(1); },
      [](QDate date) { return date.toString(QStringLiteral("yyyy/MM")); });
}

template <size_t N>
void FillCounterChart(QChartView* view, const QString& title, const QString& category_title,
                      const std::array<int32_t, N>& counts, const QStringList& categories) {
  QStringList hover;
  QList<int> values;
  for (size_t i = 0; i < N; ++i) {
    values << counts[i];
    hover << QStringLiteral("%1: %2 発言").arg(categories[static_cast<int>(i)]).arg(counts[i]);
  }
  FillBarChart(view, title, category_title, QStringLiteral("発言数"), categories, values, hover, false);
}

// The top of the ranking, first at the top, by the run's order. A bar is
// labelled with rank and handle (the ID too when that pair repeats); the
// hover text adds the ID and the value.
void FillRankChart(QChartView* view, const StatsFigures& figures) {
  const QString value_title = figures.by_posts ? QStringLiteral("発言数") : QStringLiteral("発言文字数");
  const size_t shown = std::min(figures.ranking.size(), static_cast<size_t>(kChartRankCount));
  QStringList categories, hover;
  QList<int> values;
  for (size_t i = shown; i-- > 0;) {
    const RankRecord& rank = figures.ranking[i];
    const int place = figures.by_posts ? rank.OrderMes : rank.OrderChar;
    const QString id = FromCp932(rank.Id.view());
    QString who = QStringLiteral("%1. %2").arg(place).arg(FromCp932(rank.Handle.view()).trimmed());
    if (categories.contains(who)) who += QStringLiteral(" (%1)").arg(id);
    categories << who;
    values << (figures.by_posts ? rank.Posts : rank.Chars);
    hover << QStringLiteral("%1 (%2): %3 %4")
                 .arg(who, id)
                 .arg(values.last())
                 .arg(figures.by_posts ? QStringLiteral("発言") : QStringLiteral("文字"));
  }
  FillBarChart(view,
               QStringLiteral("上位%1人 (%2順)").arg(kChartRankCount).arg(figures.by_posts ? QStringLiteral("発言数")
                                                                                       : QStringLiteral("文字数")),
               QStringLiteral("順位 ハンドル"), value_title, categories, values, hover, true);
  // Thirty names in the height of the window: a smaller label font, and the
  // names whole (the axis takes the width they need).
  for (QAbstractAxis* axis : view->chart()->axes(Qt::Vertical)) {
    axis->setTruncateLabels(false);
    QFont font = axis->labelsFont();
    font.setPixelSize(11);
    axis->setLabelsFont(font);
  }
}

// The chart's picture size: the view's, or a readable default for a view
// that was never laid out.
QSize PictureSize(QChartView* view) {
  if (view->width() < 200 || view->height() < 150) view->resize(800, 600);
  return view->size();
}

}  // namespace

QList<QPointF> FullDateOutline(QChartView* view) {
  QAbstractSeries* series = view->chart()->series().value(0);
  return series ? series->property(kFullOutline).value<QList<QPointF>>() : QList<QPointF>();
}

std::string ChartPng(QChartView* view) {
  QImage image(PictureSize(view), QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    view->render(&painter);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string ChartSvg(QChartView* view, const QString& title) {
  const QSize size = PictureSize(view);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(title);
  {
    QPainter painter(&generator);
    view->render(&painter);
  }
  return bytes.toStdString();
}

void SaveChart(QChartView* view, const QString& path) {
  const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
  const std::string bytes = svg ? ChartSvg(view, view->chart()->title()) : ChartPng(view);
  WriteFileAtomically(QFile::encodeName(path).toStdString(), Utf8ToCp932Lossy(path.toStdString()), bytes);
}

StatsChartsWindow::StatsChartsWindow(UserPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), prompts_(prompts) {
  setObjectName(QStringLiteral("StatsCharts"));
  setWindowTitle(QStringLiteral("グラフ"));
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("ChartTabs"));
  day_chart_ = NewChartView(QStringLiteral("DayChart"));
  month_chart_ = NewChartView(QStringLiteral("MonthChart"));
  hour_chart_ = NewChartView(QStringLiteral("HourChart"));
  week_chart_ = NewChartView(QStringLiteral("WeekChart"));
  rank_chart_ = NewChartView(QStringLiteral("RankChart"));
  tabs_->addTab(day_chart_, QStringLiteral("日付別"));
  tabs_->addTab(month_chart_, QStringLiteral("月別"));
  tabs_->addTab(hour_chart_, QStringLiteral("時間帯別"));
  tabs_->addTab(week_chart_, QStringLiteral("曜日別"));
  tabs_->addTab(rank_chart_, QStringLiteral("上位%1人").arg(kChartRankCount));
  connect(tabs_, &QTabWidget::currentChanged, this,
          [this] { FillChart(qobject_cast<QChartView*>(tabs_->currentWidget())); });

  auto* save_button = new QPushButton(QStringLiteral("保存(&S)..."), this);
  save_button->setObjectName(QStringLiteral("SaveChartButton"));
  save_button->setToolTip(QStringLiteral("表示中のグラフを PNG または SVG で保存します"));
  connect(save_button, &QPushButton::clicked, this, &StatsChartsWindow::SaveCurrentChart);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(save_button);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addLayout(buttons);
  resize(860, 620);
}

void StatsChartsWindow::ShowFigures(StatsFigures figures) {
  figures_ = std::move(figures);
  stale_ = {day_chart_, month_chart_, hour_chart_, week_chart_, rank_chart_};
  FillChart(qobject_cast<QChartView*>(tabs_->currentWidget()));
}

void StatsChartsWindow::FillChart(QChartView* view) {
  if (!stale_.removeOne(view)) return;
  if (view == day_chart_) {
    FillDayChart(day_chart_, figures_.days);
  } else if (view == month_chart_) {
    FillMonthChart(month_chart_, figures_.months);
  } else if (view == hour_chart_) {
    QStringList hours;
    for (int hour = 0; hour < 24; ++hour) hours << QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'));
    FillCounterChart(hour_chart_, QStringLiteral("時間帯別発言数"), QStringLiteral("時"), figures_.hours, hours);
  } else if (view == week_chart_) {
    QStringList weekdays;
    for (const QString& name : kWeekdayNames) weekdays << name;
    FillCounterChart(week_chart_, QStringLiteral("曜日別発言数"), QStringLiteral("曜日"), figures_.weekdays,
                     weekdays);
  } else if (view == rank_chart_) {
    FillRankChart(rank_chart_, figures_);
  }
}

void StatsChartsWindow::SaveCurrentChart() {
  auto* view = qobject_cast<QChartView*>(tabs_->currentWidget());
  if (!view) return;
  FileDialogRequest request;
  request.title = QStringLiteral("グラフの保存");
  request.filters = {QStringLiteral("PNG 画像(*.png)"), QStringLiteral("SVG 画像(*.svg)")};
  request.default_suffixes = {QStringLiteral("png"), QStringLiteral("svg")};
  request.directory = save_file_.isEmpty() ? QString() : QFileInfo(save_file_).absolutePath();
  const QString chosen = prompts_.GetSaveFileName(this, request);
  if (chosen.isEmpty()) return;
  save_file_ = chosen;
  try {
    SaveChart(view, chosen);
  } catch (const FenrikError& failure) {
    prompts_.ShowError(this, FromCp932(failure.message()));
  }
}

}  // namespace fenrik
