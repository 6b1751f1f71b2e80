#include "shell/screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "shell/main_window.h"
#include "shell/reader_window.h"
#include "shell/result_view.h"
#include "shell/stats_charts.h"

namespace fenrik {
namespace {

void SaveAndQuit(QWidget& window, const QString& out) {
  const bool saved = window.grab().save(out);
  std::fprintf(stderr, saved ? "fenrik: screenshot saved to %s\n" : "fenrik: cannot save %s\n", qPrintable(out));
  QApplication::exit(saved ? 0 : 1);
}

// The reader over every listed log: a search run and the third message of
// the first room open.
void ShootReader(MainWindow& window, const QString& out) {
  window.TickAllFiles();  // tick every file
  window.OpenReader();
  ReaderWindow* reader = window.Reader();
  QObject::connect(reader, &ReaderWindow::Loaded, reader, [reader] {
    reader->NextMessage();
    reader->NextMessage();
    reader->SearchFor(QStringLiteral("モデム"));
  });
  QObject::connect(reader, &ReaderWindow::SearchDone, reader,
                   [reader, out] { QTimer::singleShot(500, reader, [reader, out] { SaveAndQuit(*reader, out); }); });
}

// With FENRIK_SCREENSHOT_CHARTS=DIR: a picture of each tab of the chart
// window, DIR/chart-1.png (days) to DIR/chart-5.png (top 30).
bool SaveChartPictures(MainWindow& window) {
  const QString folder = qEnvironmentVariable("FENRIK_SCREENSHOT_CHARTS");
  if (folder.isEmpty()) return true;
  StatsChartsWindow* charts = window.ChartsWindow();
  if (!charts) return false;
  bool saved = true;
  for (int i = 0; i < charts->Tabs()->count(); ++i) {
    charts->Tabs()->setCurrentIndex(i);
    QApplication::processEvents();
    const QString out = QDir(folder).filePath(QStringLiteral("chart-%1.png").arg(i + 1));
    saved = charts->grab().save(out) && saved;
    std::fprintf(stderr, "fenrik: chart screenshot %s\n", qPrintable(out));
  }
  return saved;
}

}  // namespace

void ScheduleScreenshotIfAsked(MainWindow& window) {
  const QString out = qEnvironmentVariable("FENRIK_SCREENSHOT");
  if (out.isEmpty()) return;
  if (qEnvironmentVariable("FENRIK_SCREENSHOT_WINDOW") == QLatin1String("reader")) {
    QTimer::singleShot(300, &window, [&window, out] { ShootReader(window, out); });
    return;
  }
  QTimer::singleShot(300, &window, [&window, out] {
    // The picture is taken after the run, or over an error box it left open.
    QTimer::singleShot(800, &window, [&window, out] {
      if (!SaveChartPictures(window)) {
        std::fprintf(stderr, "fenrik: cannot save the chart pictures\n");
        QApplication::exit(1);
        return;
      }
      SaveAndQuit(window, out);
    });
    window.TickAllFiles();  // tick every file
    // The post statistics, or the report of FENRIK_SCREENSHOT_KIND (2: the title tree).
    window.SetKind(static_cast<ReportKind>(qEnvironmentVariableIntValue("FENRIK_SCREENSHOT_KIND")));
    window.RunSelectedReport();
  });
}

}  // namespace fenrik
