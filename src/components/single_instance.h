#pragma once
// TSingleInstance: makes a second start of the program end at once while a
// first one runs. The first instance holds a per-user lock file in the
// runtime folder (recovered when the process that held it died) and listens
// on a local socket; a second instance hands its log files over that socket,
// and the first adds them and comes to the front.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

class QLocalServer;
class QLockFile;

namespace fenrik {

// What a second instance does (DupInstAction): hand its files to the first
// and end, raise ErrorMessage, or end quietly.
enum class DuplicateAction { kActivateFirst, kRaise, kTerminate };

// Raised by Claim() under kRaise (text: ErrorMessage), and by a second
// component in one process.
class SingleInstanceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  // At most one per process: a second raises "Only single component allowed".
  explicit TSingleInstance(QObject* parent = nullptr);
  ~TSingleInstance() override;

  QString UniqueName() const { return unique_name_; }
  void SetUniqueName(const QString& name) { unique_name_ = name; }
  DuplicateAction DupInstAction() const { return action_; }
  void SetDupInstAction(DuplicateAction action) { action_ = action; }
  QString ErrorMessage() const { return error_message_; }
  void SetErrorMessage(const QString& message) { error_message_ = message; }

  // Claims the instance. True: this is the first instance; it now listens for
  // hand-overs. False: another instance runs; OnDuplicate has been emitted and
  // the action done (kActivateFirst: `files` handed to the first instance,
  // which comes to the front); the caller ends the program without showing a
  // window. Under kRaise raises SingleInstanceError(ErrorMessage).
  bool Claim(const QStringList& files = {});

  // The folder of the lock file and the socket.
  static QString RuntimeFolder();

 signals:
  void OnDuplicate(QObject* sender);
  // In the first instance: the log files a second start handed over.
  void FilesReceived(const QStringList& files);

 private:
  QString LockPath() const;
  QString SocketPath() const;
  void Listen();
  bool HandOver(const QStringList& files) const;

  QString unique_name_ = QStringLiteral("Ident7566");
  DuplicateAction action_ = DuplicateAction::kActivateFirst;
  QString error_message_ = QStringLiteral("すでに起動されています");
  std::unique_ptr<QLockFile> lock_;
  QLocalServer* server_ = nullptr;
};

}  // namespace fenrik
