#include "components/close_on_signal.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cerrno>

namespace fenrik {
namespace {

// The pipe the handler writes to; a signal handler can reach nothing else.
int signal_pipe[2] = {-1, -1};

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(signal_number);
  if (signal_pipe[1] >= 0) {
    [[maybe_unused]] ssize_t written = ::write(signal_pipe[1], &byte, 1);
  }
  errno = saved_errno;
}

void Install(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
}

void SetSignalsBlocked(bool blocked) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  ::pthread_sigmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void CloseOnSignal::HoldSignals() { SetSignalsBlocked(true); }

CloseOnSignal::CloseOnSignal(QWidget* window, QObject* parent) : QObject(parent), window_(window) {
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    signal_pipe[0] = signal_pipe[1] = -1;
    SetSignalsBlocked(false);  // no pipe: signals keep their ordinary effect
    return;
  }
  notifier_ = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignal::ReadSignal);
  Install(OnSignal);
  SetSignalsBlocked(false);
}

CloseOnSignal::~CloseOnSignal() {
  Install(SIG_DFL);
  delete notifier_;
  for (int& fd : signal_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void CloseOnSignal::ReadSignal() {
  unsigned char byte = 0;
  int last = 0;
  while (::read(signal_pipe[0], &byte, 1) == 1) last = byte;
  if (last == 0) return;
  // From now on a further signal ends the process the ordinary way.
  Install(SIG_DFL);
  emit Received(last);
  CloseWindows();
}

void CloseOnSignal::CloseWindows() {
  // Modal windows first: the main window closes once their loops have ended.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    modal->close();
    QTimer::singleShot(0, this, &CloseOnSignal::CloseWindows);
    return;
  }
  if (window_) window_->close();
}

}  // namespace fenrik
