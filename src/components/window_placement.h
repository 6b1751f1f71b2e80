#pragma once
// Where a secondary window opens: centred on the main window, with its whole
// frame (title bar included) on the screen that holds the main window, so it
// can always be seen and dragged. Every window of the program is placed
// through this one helper.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace fenrik {

// The frame's top-left corner for a frame of `frame_size` centred on
// `owner_frame` (halves truncated toward zero), then moved the least needed
// to lie inside `screen`; when it is larger than the screen its top-left
// corner stays on it.
QPoint FramePositionOver(const QRect& owner_frame, const QSize& frame_size, const QRect& screen);

// The frame a window has or, before its first show, the frame it will get:
// the window system draws it like the owner's, so the owner's is taken.
QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* owner);

// Moves `window` (its frame) centred on `owner`, wholly on the owner's
// screen. A window without an owner is centred on the primary screen. The
// window's size is used as it stands: lay it out first.
void PlaceOverOwner(QWidget* window, const QWidget* owner);

// Moves `window` (its frame) centred on the screen that holds `owner`.
void PlaceOnOwnersScreen(QWidget* window, const QWidget* owner);

}  // namespace fenrik
