#pragma once
// TFileDrop: lets the user drop files and folders from the desktop onto a
// widget and hands their paths to OnFileDrop. Attach it to any widget by
// setting Control; with no Control it serves the widget that owns it.
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QWidget>

namespace fenrik {

class UserPrompts;

class TFileDrop : public QObject {
  Q_OBJECT

 public:
  // `owner` is the widget served when Control is empty; `prompts` (optional)
  // shows an error raised by a handler of OnFileDrop.
  explicit TFileDrop(QWidget* owner, UserPrompts* prompts = nullptr);
  ~TFileDrop() override;

  bool Accept() const { return accept_; }
  // Switches accepting drops on or off at once, without re-attaching.
  void SetAccept(bool accept);

  QWidget* Control() const { return control_; }
  // Detaches from the old target and attaches to `control` (nullptr: the
  // owner) with the current Accept. With neither a control nor an owner
  // raises std::logic_error "Invalidate Window Handle in FileDrop".
  void SetControl(QWidget* control);

  // The widget that receives the drops now (Control, or the owner).
  QWidget* Target() const;

 signals:
  // Num items dropped, their full paths in the order delivered, the drop
  // point in the target's coordinates.
  void OnFileDrop(fenrik::TFileDrop* sender, int Num, const QStringList& Files, int X, int Y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Attach();
  void Detach();
  // The widget whose events carry the drops (a scroll area's viewport).
  QWidget* DropSurface(QWidget* target) const;

  QPointer<QWidget> owner_;
  QPointer<QWidget> control_;
  QPointer<QWidget> surface_;  // where the filter is installed
  UserPrompts* prompts_;
  bool accept_ = true;
  bool attached_once_ = false;
};

}  // namespace fenrik
