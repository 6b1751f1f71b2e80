// fenrik: the desktop program.
#include <QApplication>
#include <QFileInfo>

#include "components/close_on_signal.h"
#include "components/japanese_desktop.h"
#include "components/single_instance.h"
#include "components/user_prompts.h"
#include "shell/about_box.h"
#include "shell/main_window.h"
#include "shell/screenshot.h"
#include "version.h"

int main(int argc, char* argv[]) {
  // SIGTERM and SIGINT wait until the window can close on them, so that a
  // logout during start-up still ends with the settings written.
  fenrik::CloseOnSignal::HoldSignals();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("fenrik"));
  QApplication::setApplicationVersion(QStringLiteral(FENRIK_VERSION));
  // Ties the window to the installed fenrik.desktop (its name and icon).
  QGuiApplication::setDesktopFileName(QStringLiteral("fenrik"));
  QApplication::setWindowIcon(fenrik::ApplicationIcon());
  // The window is Japanese whatever the locale: so are Qt's own texts and
  // the font of menus, dialogs and message boxes.
  fenrik::InstallQtJapaneseTranslations(app);
  QApplication::setFont(fenrik::JapaneseWindowFont());
  const QStringList arguments = QApplication::arguments().mid(1);

  // A second start hands its log files to the first and ends before any
  // window shows or any setting is read.
  fenrik::TSingleInstance guard;
  guard.SetUniqueName(QStringLiteral("Ident7566"));
  guard.SetDupInstAction(fenrik::DuplicateAction::kActivateFirst);
  QStringList handed_over;
  for (const QString& argument : arguments)
    if (!argument.startsWith(QLatin1Char('-'))) handed_over << QFileInfo(argument).absoluteFilePath();
  if (!guard.Claim(handed_over)) return 0;

  // Message boxes carry the application title, as the window's task-bar
  // entry does; the window sets it, so it is read when a box opens.
  const fenrik::MainWindow* shown = nullptr;
  fenrik::QtUserPrompts prompts(
      [&shown] { return shown != nullptr ? shown->ApplicationTitle() : fenrik::MainWindow::DefaultAppTitle(); });
  fenrik::MainWindow window(prompts, arguments);
  shown = &window;
  QObject::connect(&guard, &fenrik::TSingleInstance::FilesReceived, &window,
                   &fenrik::MainWindow::AcceptHandedOverFiles);
  fenrik::CloseOnSignal close_on_signal(&window);
  window.show();
  fenrik::ScheduleScreenshotIfAsked(window);
  return app.exec();
}
