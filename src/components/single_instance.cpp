#include "components/single_instance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <atomic>

namespace fenrik {
namespace {

std::atomic<int> g_components{0};

// A hand-over: the magic word, then the paths.
constexpr quint32 kHandOverMagic = 0x46454e31;  // "FEN1"

}  // namespace

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent) {
  if (g_components.fetch_add(1) != 0) {
    g_components.fetch_sub(1);
    throw SingleInstanceError("Only single component allowed");
  }
}

TSingleInstance::~TSingleInstance() {
  if (server_) server_->close();
  lock_.reset();  // unlocks and removes the lock file
  g_components.fetch_sub(1);
}

QString TSingleInstance::RuntimeFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

QString TSingleInstance::LockPath() const { return RuntimeFolder() + QLatin1Char('/') + unique_name_ + QStringLiteral(".lock"); }

QString TSingleInstance::SocketPath() const {
  return RuntimeFolder() + QLatin1Char('/') + unique_name_ + QStringLiteral(".socket");
}

bool TSingleInstance::Claim(const QStringList& files) {
  QDir().mkpath(RuntimeFolder());
  lock_ = std::make_unique<QLockFile>(LockPath());
  // Never stale by age: a first instance may run for days. A lock whose
  // process has died is recognised and taken over by QLockFile itself.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    Listen();
    return true;
  }
  lock_.reset();
  emit OnDuplicate(this);
  switch (action_) {
    case DuplicateAction::kActivateFirst:
      HandOver(files);
      return false;
    case DuplicateAction::kRaise:
      throw SingleInstanceError(error_message_.toStdString());
    case DuplicateAction::kTerminate:
      return false;
  }
  return false;
}

void TSingleInstance::Listen() {
  // A socket file left by a first instance that died is ours to replace.
  QLocalServer::removeServer(SocketPath());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(SocketPath())) return;  // no hand-overs then; still the first
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        QDataStream in(socket);
        in.startTransaction();
        quint32 magic = 0;
        QStringList received;
        in >> magic >> received;
        if (!in.commitTransaction()) return;  // wait for the rest
        socket->disconnectFromServer();
        if (magic == kHandOverMagic) emit FilesReceived(received);
      });
    }
  });
}

bool TSingleInstance::HandOver(const QStringList& files) const {
  // The first instance may be between taking the lock and listening: retry
  // briefly, well within the time a second start may take.
  QDeadlineTimer deadline(700);
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(SocketPath());
    if (socket.waitForConnected(200)) break;
    if (deadline.hasExpired()) return false;
    QThread::msleep(50);
  }
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << kHandOverMagic << files;
  socket.write(message);
  bool written = socket.waitForBytesWritten(500);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(200);
  return written;
}

}  // namespace fenrik
