/*
 * Puts an event filter on the drop surface of the current target and turns drag and drop events
 * into OnFileDrop emissions. The target is Control, or the owner when there is no Control; the
 * surface is a scroll area's viewport, or else the target itself. SetControl removes the filter
 * before switching targets and attaches again, keeping Accept. Destroying the control clears
 * Control, the surface and Accept. The constructor also attaches, so an acceptor with no owner
 * records that first attach, and a later attach with still no target throws.
 */
#include "components/file_drop.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <exception>
#include <stdexcept>

#include "components/user_prompts.h"

namespace fenrik {
namespace {

// The local paths a drag carries, in the order delivered; folders included.
QStringList LocalPaths(const QMimeData* data) {
  QStringList paths;
  // A drag with no URLs gives an empty list, which the filter treats as nothing to accept.
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << QDir::toNativeSeparators(url.toLocalFile());
  return paths;
}

}  // namespace

TFileDrop::TFileDrop(QWidget* owner, UserPrompts* prompts) : QObject(owner), owner_(owner), prompts_(prompts) {
  Attach();
}

TFileDrop::~TFileDrop() { Detach(); }

// control_ is a QPointer and reads null once its widget is destroyed, so the owner is served
// again.
QWidget* TFileDrop::Target() const { return control_ ? control_.data() : owner_.data(); }

QWidget* TFileDrop::DropSurface(QWidget* target) const {
  // Drag events reach a scroll area's viewport, not the area itself, so the filter must sit on the
  // viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) return area->viewport();
  return target;
}

void TFileDrop::SetAccept(bool accept) {
  accept_ = accept;
  if (QWidget* target = Target()) {
    target->setAcceptDrops(accept);
    // Both widgets are set because for a scroll area the target and the surface differ.
    if (surface_) surface_->setAcceptDrops(accept);
  }
}

void TFileDrop::SetControl(QWidget* control) {
  Detach();
  control_ = control;
  if (control) {
    // The lambda captures this control, so the destruction of an earlier control after a switch
    // does not clear the current one.
    connect(control, &QObject::destroyed, this, [this, control](QObject*) {
      // The target went away: nothing to serve, nothing accepted.
      if (control_ == nullptr || control_ == control) {
        control_ = nullptr;
        surface_ = nullptr;
        accept_ = false;
      }
    });
  }
  Attach();
}

void TFileDrop::Attach() {
  QWidget* target = Target();
  if (target == nullptr) {
    // Only an acceptor made without an owner can get here, until it is given a Control.
    if (owner_ == nullptr && control_ == nullptr && attached_once_)
      throw std::logic_error("Invalidate Window Handle in FileDrop");
    attached_once_ = true;
    return;
  }
  attached_once_ = true;
  surface_ = DropSurface(target);
  surface_->installEventFilter(this);
  // Applies the current accept_ to the new target, so Accept carries over from one control to the
  // next.
  SetAccept(accept_);
}

void TFileDrop::Detach() {
  if (surface_) surface_->removeEventFilter(this);
  surface_ = nullptr;
}

bool TFileDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != surface_) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      // Enter and move are both answered: a drag that is ignored on enter is never dropped here.
      if (accept_ && !LocalPaths(drag->mimeData()).isEmpty()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      // Returning true keeps the target's own drag handling from running.
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!accept_) {
        drop->ignore();
        return true;
      }
      const QStringList files = LocalPaths(drop->mimeData());
      // The drop is accepted before the emit, so the drag source sees a finished copy even when a
      // handler throws.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      if (files.isEmpty()) return true;
      // The position is in the coordinates of the widget the event was sent to, which is the
      // surface.
      const QPoint point = drop->position().toPoint();
      // An error in a handler is shown; the drop itself is finished either way.
      try {
        emit OnFileDrop(this, static_cast<int>(files.size()), files, point.x(), point.y());
      } catch (const std::exception& error) {
        // With no prompts_ the error is caught and nothing is shown.
        if (prompts_) prompts_->ShowError(Target(), QString::fromUtf8(error.what()));
      }
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}

}  // namespace fenrik
