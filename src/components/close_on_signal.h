#pragma once
// Closes a window as if the user had closed it when the process receives
// SIGTERM or SIGINT (a desktop session that logs out sends SIGTERM), so that
// what the window does on closing (writing its settings) still happens. The
// signal handler only writes to a pipe; the closing runs in the event loop.
// Open modal windows are closed first. A second signal ends the process at
// once.
#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace fenrik {

class CloseOnSignal : public QObject {
  Q_OBJECT

 public:
  // Called first thing in main(): holds SIGTERM and SIGINT back (for this
  // thread and every thread started after it) until a CloseOnSignal is
  // installed, so that a signal during start-up is not lost but closes the
  // window as soon as there is one.
  static void HoldSignals();

  // One per process. Installs the handlers, then lets held signals through.
  explicit CloseOnSignal(QWidget* window, QObject* parent = nullptr);
  ~CloseOnSignal() override;

 signals:
  void Received(int signal_number);

 private:
  void ReadSignal();
  void CloseWindows();

  QPointer<QWidget> window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace fenrik
