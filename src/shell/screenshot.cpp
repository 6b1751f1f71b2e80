#include "shell/screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "shell/main_window.h"
#include "shell/result_view.h"

namespace fenrik {

void ScheduleScreenshotIfAsked(TForm1& form) {
  const QString out = qEnvironmentVariable("FENRIK_SCREENSHOT");
  if (out.isEmpty()) return;
  QTimer::singleShot(300, &form, [&form, out] {
    // The picture is taken after the run, or over an error box it left open.
    QTimer::singleShot(800, &form, [&form, out] {
      const bool saved = form.grab().save(out);
      std::fprintf(stderr, saved ? "fenrik: screenshot saved to %s\n" : "fenrik: cannot save %s\n",
                   qPrintable(out));
      QApplication::exit(saved ? 0 : 1);
    });
    form.Button2Click();  // tick every file
    form.SetKind(0);
    form.BitBtn1Click();
  });
}

}  // namespace fenrik
