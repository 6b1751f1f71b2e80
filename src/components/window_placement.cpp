#include "components/window_placement.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace fenrik {
namespace {

QMargins FrameMarginsOf(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

bool HasFrame(const QWidget* window) { return !FrameMarginsOf(window).isNull(); }

}  // namespace

QPoint FramePositionOver(const QRect& owner_frame, const QSize& frame_size, const QRect& screen) {
  int x = owner_frame.left() + (owner_frame.width() - frame_size.width()) / 2;
  int y = owner_frame.top() + (owner_frame.height() - frame_size.height()) / 2;
  if (screen.isEmpty()) return QPoint(x, y);
  // Right and bottom edges first, so that on a screen too small the title
  // bar is the part that stays visible.
  x = std::max(std::min(x, screen.right() + 1 - frame_size.width()), screen.left());
  y = std::max(std::min(y, screen.bottom() + 1 - frame_size.height()), screen.top());
  return QPoint(x, y);
}

QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* owner) {
  if (window->isVisible() && HasFrame(window)) return FrameMarginsOf(window);
  if (owner != nullptr && HasFrame(owner->window())) return FrameMarginsOf(owner->window());
  return QMargins();
}

namespace {

void Place(QWidget* window, const QWidget* owner, bool over_owner) {
  const QWidget* main = owner != nullptr ? owner->window() : nullptr;
  QScreen* screen = main != nullptr ? main->screen() : QGuiApplication::primaryScreen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect centre_on = main != nullptr && over_owner ? main->frameGeometry() : available;
  // A layout that fixes the window's size sets it only when it runs.
  if (QLayout* layout = window->layout()) layout->activate();
  const QMargins margins = ExpectedFrameMargins(window, main);
  const QPoint frame = FramePositionOver(centre_on, window->size().grownBy(margins), available);
  // The client area is placed, not the frame: a window moved before it exists
  // is placed by its frame only until its size changes, which its first show
  // may still do (a combo box sized to its contents). So the window system's
  // window is made first; a move then places the client area, offset by the
  // frame Qt knows (none before the first show).
  if (!window->testAttribute(Qt::WA_WState_Created)) window->winId();
  const QPoint known_frame = window->geometry().topLeft() - window->pos();
  window->move(frame + QPoint(margins.left(), margins.top()) - known_frame);
}

}  // namespace

void PlaceOverOwner(QWidget* window, const QWidget* owner) { Place(window, owner, true); }

void PlaceOnOwnersScreen(QWidget* window, const QWidget* owner) { Place(window, owner, false); }

}  // namespace fenrik
