/*
 * Shows the report lines from a ReportLines store, drawing each visible line itself with a
 * QTextLayout and keeping a selection as the anchor_ and cursor_ spots. When editing is on, or an
 * edited document is made read-only again, a ResultTextEdit child covers the widget and reading,
 * selecting, copying and keys go through it; text_edit_ being set is the mode switch each method
 * tests first. AppendLine only stores a line, so Flush or RepaintNow must follow before scroll
 * ranges, painting or the document catch up. Both modes share font, margins and tab stops.
 */
#include "shell/result_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "components/cp932_qstring.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {

// Fixed-pitch candidates in order of preference; the first that is installed
// and draws a full-width character exactly as wide as two half-width ones.
bool TwoColumnsWide(const QFont& font) {
  QFontMetrics metrics(font);
  const int half = metrics.horizontalAdvance(QLatin1Char('M'));
  // Widths must match the one-column-per-byte count behind the horizontal range: with a 6-pixel
  // 'M', 'i' and the half-width sample must be 6 pixels and the full-width sample 12.
  return half > 0 && metrics.horizontalAdvance(QLatin1Char('i')) == half &&
         metrics.horizontalAdvance(QStringLiteral("漢")) == 2 * half &&
         metrics.horizontalAdvance(QStringLiteral("ｱ")) == half;
}

}  // namespace

// With a document this counts its blocks, edits included, plus the lines not yet appended.
int ResultView::LineCount() const { return text_edit_ ? text_edit_->LineCount() : Count(); }

void ResultView::Clear() {
  lines_.Clear();
  ResetSelection();
  // A read-only view drops any kept document, edits and all; an editable view keeps its editor and
  // only empties it.
  if (read_only_)
    DropTextEdit();
  else
    text_edit_->ClearLines();
  UpdateScrollBars();
  viewport()->update();
}

void ResultView::AppendLine(std::string_view cp932) { lines_.Add(cp932); }

std::string ResultView::SaveText() const {
  // Without a document every line is a report line: its own bytes.
  return text_edit_ ? text_edit_->SaveText() : lines_.SaveText();
}

void ResultView::SaveToFile(const std::string& path, const std::string& name) const {
  // The whole text is built before WriteFileAtomically is called, so an UnencodableLineError is
  // thrown before any write.
  const std::string text = SaveText();
  WriteFileAtomically(path, name, text);
}

ResultView::ResultView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("Editor1"));
  setFont(ResultFont());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A 9-pixel left margin: 5 of the viewport plus 4 inside it.
  setViewportMargins(kResultViewportMargin, 0, 0, 0);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
}

ResultView::~ResultView() = default;

// Candidates are tried in list order at 12 pixels; the system fixed font is the fallback and is
// not checked for column widths.
QFont ResultView::ResultFont() {
  const QStringList candidates = {
      QStringLiteral("FixedSys"), QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic"),
  };
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : candidates) {
    if (!installed.contains(family, Qt::CaseInsensitive)) continue;
    QFont font(family);
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setKerning(false);
    if (TwoColumnsWide(font)) return font;
  }
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  return font;
}

// ------------------------------------------------------------ edit mode

void ResultView::BuildTextEdit() {
  if (text_edit_) return;
  text_edit_ = new ResultTextEdit(lines_, this);
  text_edit_->setGeometry(rect());
  // The filter lets a kept read-only document pass double-clicks to double_click_.
  text_edit_->viewport()->installEventFilter(this);
  // The document's cursor and scroll position follow the read-only view's.
  QTextDocument* document = text_edit_->document();
  QTextCursor cursor(document->findBlockByNumber(anchor_.line));
  // A block's length counts its separator, so length minus one is its end: a column of 10 on "abc"
  // (length 4) lands at 3.
  cursor.setPosition(cursor.block().position() + std::min(anchor_.column, cursor.block().length() - 1));
  const QTextBlock end_block = document->findBlockByNumber(cursor_.line);
  // Setting the anchor first and then the cursor with KeepAnchor carries the read-only selection
  // over.
  cursor.setPosition(end_block.position() + std::min(cursor_.column, end_block.length() - 1), QTextCursor::KeepAnchor);
  text_edit_->setTextCursor(cursor);
  // Both views scroll by lines vertically and by pixels across, so the values carry over as they
  // are.
  text_edit_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  text_edit_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  setFocusProxy(text_edit_);
  text_edit_->show();
  text_edit_->raise();
  if (hasFocus()) text_edit_->setFocus();
}

void ResultView::DropTextEdit() {
  if (!text_edit_) return;
  const bool had_focus = text_edit_->hasFocus();
  verticalScrollBar()->setValue(text_edit_->verticalScrollBar()->value());
  horizontalScrollBar()->setValue(text_edit_->horizontalScrollBar()->value());
  setFocusProxy(nullptr);
  // The view goes without passing its last events through this filter: its
  // viewport's events while it is being destroyed would reach a half-gone
  // text edit.
  text_edit_->viewport()->removeEventFilter(this);
  // Because text_edit_ is already null while the editor is deleted, any method run meanwhile sees
  // no editor.
  delete std::exchange(text_edit_, nullptr);
  if (had_focus) setFocus();
}

void ResultView::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  if (!read_only) {
    BuildTextEdit();
    text_edit_->setReadOnly(false);
    text_edit_->setTextInteractionFlags(Qt::TextEditorInteraction);
    // Undo is turned on only here; AppendPending keeps its own insertions out of the undo stack.
    text_edit_->document()->setUndoRedoEnabled(true);
    return;
  }
  // An unedited document is dropped so the drawn view shows the store again; an edited one stays
  // so the edits are kept.
  if (text_edit_ && !text_edit_->Edited()) {
    DropTextEdit();
    return;
  }
  if (text_edit_) {
    // Edits stay; the document view turns read-only, selectable by keyboard.
    text_edit_->setReadOnly(true);
    text_edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_edit_->document()->setUndoRedoEnabled(false);
  }
}

void ResultView::Flush() {
  if (text_edit_) {
    // In edit mode the editor owns its scroll bars and painting, so only the pending lines need
    // moving in.
    text_edit_->AppendPending();
    return;
  }
  UpdateScrollBars();
  viewport()->update();
}

void ResultView::RepaintNow() {
  // repaint draws at once instead of when the event loop next runs, so lines show during a long
  // run.
  Flush();
  if (text_edit_) {
    text_edit_->viewport()->repaint();
    text_edit_->repaint();
  } else {
    viewport()->repaint();
  }
  repaint();
}

// --------------------------------------------------------- reading lines

QString ResultView::LineText(int line) const {
  if (text_edit_) {
    // Pending lines go in first, so the block number matches the store index for lines not yet
    // shown.
    text_edit_->AppendPending();
    return text_edit_->document()->findBlockByNumber(line).text();
  }
  if (line < 0 || line >= Count()) return QString();
  return FromCp932(lines_.Line(line));
}

QString ResultView::Text() const {
  if (text_edit_) {
    text_edit_->AppendPending();
    return text_edit_->toPlainText();
  }
  return FromCp932(lines_.Joined(0, lines_.Count()));
}

QWidget* ResultView::ShownViewport() const { return text_edit_ ? text_edit_->viewport() : viewport(); }

int ResultView::LineAt(QPoint pos) const {
  // The editor maps positions in its own viewport's coordinates, as the event filter passes them.
  if (text_edit_) return text_edit_->cursorForPosition(pos).blockNumber();
  // Example: with a line height of 15 at scroll 0, y = 40 falls on line floor((40 - 4) / 15) = 2.
  // The result is clamped to the last line, or to 0 when there are none.
  const int line = verticalScrollBar()->value() + static_cast<int>(std::floor((pos.y() - LineTop(verticalScrollBar()->value())) / LineHeight()));
  return std::clamp(line, 0, std::max(0, Count() - 1));
}

QRect ResultView::LineRect(int line) {
  // Both branches scroll the line into view as a side effect; the editor's cursor also moves to
  // the line's start, dropping its selection.
  if (text_edit_) {
    QTextCursor cursor(text_edit_->document()->findBlockByNumber(line));
    text_edit_->setTextCursor(cursor);
    text_edit_->ensureCursorVisible();
    const QRect at = text_edit_->cursorRect(cursor);
    return QRect(0, at.top(), text_edit_->viewport()->width(), at.height());
  }
  ScrollToSpot(Spot{line, 0});
  const qreal top = LineTop(line);
  return QRect(0, static_cast<int>(top), viewport()->width(), static_cast<int>(LineHeight()));
}

// ------------------------------------------------------------ selection

void ResultView::SelectAll() {
  if (text_edit_) {
    text_edit_->selectAll();
    return;
  }
  anchor_ = Spot{};
  const int last = std::max(0, Count() - 1);
  // The cursor ends after the last character of the last line; columns count UTF-16 units of the
  // decoded line.
  cursor_ = Spot{last, static_cast<int>(LineText(last).size())};
  viewport()->update();
}

QString ResultView::SelectedText() const {
  if (text_edit_) return text_edit_->textCursor().selection().toPlainText();
  // from and to are ordered, so the text reads the same whichever end the selection started from.
  const Spot from = std::min(anchor_, cursor_);
  const Spot to = std::max(anchor_, cursor_);
  if (from == to || Count() == 0) return QString();
  if (from.line == to.line) return LineText(from.line).mid(from.column, to.column - from.column);
  QString text = LineText(from.line).mid(from.column);
  // The whole lines between, decoded in one go.
  if (to.line > from.line + 1) {
    text += QLatin1Char('\n');
    text += FromCp932(lines_.Joined(from.line + 1, to.line));
  }
  text += QLatin1Char('\n');
  text += LineText(to.line).left(to.column);
  return text;
}

void ResultView::Copy() {
  const QString text = SelectedText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void ResultView::ResetSelection() {
  anchor_ = cursor_ = Spot{};
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void ResultView::SetCursorSpot(Spot spot, bool extend) {
  const int last = std::max(0, Count() - 1);
  spot.line = std::clamp(spot.line, 0, last);
  spot.column = std::clamp(spot.column, 0, static_cast<int>(LineText(spot.line).size()));
  cursor_ = spot;
  if (!extend) anchor_ = spot;
  ScrollToSpot(spot);
  viewport()->update();
}

void ResultView::ScrollToSpot(Spot spot) {
  QScrollBar* bar = verticalScrollBar();
  const int visible = std::max(1, VisibleLines());
  // Example: with 20 visible lines at scroll 100, a target of 130 scrolls to 111, which puts it on
  // the last visible row.
  if (spot.line < bar->value()) bar->setValue(spot.line);
  else if (spot.line >= bar->value() + visible) bar->setValue(spot.line - visible + 1);
  QTextLayout layout(LineText(spot.line), font());
  LayOut(layout);
  const qreal x = kResultTextMargin + layout.lineAt(0).cursorToX(spot.column);
  QScrollBar* across = horizontalScrollBar();
  const int width = viewport()->width();
  // Off the left edge the spot ends up a quarter width in, and off the right three quarters in:
  // with a 400-pixel viewport, x = 1000 scrolls to 700. The bar clamps negative values to 0.
  if (x < across->value()) across->setValue(static_cast<int>(x) - width / 4);
  else if (x > across->value() + width - kResultTextMargin) across->setValue(static_cast<int>(x) - width * 3 / 4);
}

ResultView::Spot ResultView::SpotAt(QPoint pos) const {
  if (Count() == 0) return Spot{};
  const int line = LineAt(pos);
  QTextLayout layout(LineText(line), font());
  LayOut(layout);
  // Viewport x becomes layout x by adding the horizontal scroll and taking off the left text
  // margin; xToCursor then picks the nearest position.
  const qreal x = pos.x() + horizontalScrollBar()->value() - kResultTextMargin;
  return Spot{line, layout.lineAt(0).xToCursor(x)};
}

// --------------------------------------------------------------- layout

// As the document view lays out a line: its height with the font's leading,
// rounded up to whole pixels.
qreal ResultView::LineHeight() const { return std::max<qreal>(1, std::ceil(QFontMetricsF(font()).lineSpacing())); }

qreal ResultView::LineTop(int line) const {
  // The top margin scrolls away with the first line.
  const int first = verticalScrollBar()->value();
  return (first == 0 ? kResultTextMargin : 0) + (line - first) * LineHeight();
}

int ResultView::VisibleLines() const {
  // Counts whole lines that fit below the top margin: 304 pixels at height 15 give (304 - 4) / 15
  // = 20.
  return static_cast<int>((viewport()->height() - kResultTextMargin) / LineHeight());
}

void ResultView::LayOut(QTextLayout& layout) const {
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(ResultTabStop(font()));
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  // One line, wide enough that nothing wraps; leading is included so its height matches
  // LineHeight.
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
  }
  layout.endLayout();
}

void ResultView::UpdateScrollBars() {
  const int visible = std::max(1, VisibleLines());
  // The range lets the last line reach the bottom row, not the top.
  verticalScrollBar()->setRange(0, std::max(0, Count() - visible));
  verticalScrollBar()->setPageStep(visible);
  const qreal half = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
  // Example: 80 widest columns, a 6-pixel 'M' and margins of 4 on both sides make 488 pixels, so a
  // 400-pixel viewport gets a range of 0 to 88.
  const int width = static_cast<int>(std::ceil(2 * kResultTextMargin + lines_.WidestColumns() * half));
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(static_cast<int>(2 * half));
}

void ResultView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const int count = Count();
  const int first = verticalScrollBar()->value();
  const qreal height = LineHeight();
  const qreal left = kResultTextMargin - horizontalScrollBar()->value();
  const Spot from = std::min(anchor_, cursor_);
  const Spot to = std::max(anchor_, cursor_);
  const QPalette& colors = palette();
  // Starts at the first visible line and stops past the bottom of the dirty rect, so only exposed
  // lines are laid out.
  for (int line = first; line < count; ++line) {
    const qreal top = LineTop(line);
    if (top > event->rect().bottom() + 1) break;
    if (top + height < event->rect().top()) continue;
    QTextLayout layout(LineText(line), font());
    LayOut(layout);
    QList<QTextLayout::FormatRange> selection;
    if (from != to && line >= from.line && line <= to.line) {
      QTextLayout::FormatRange range;
      range.start = line == from.line ? from.column : 0;
      // On every selected line but the last, the range reaches one position past the text,
      // covering the line break.
      const int end = line == to.line ? to.column : static_cast<int>(layout.text().size()) + 1;
      range.length = end - range.start;
      range.format.setBackground(colors.brush(QPalette::Highlight));
      range.format.setForeground(colors.brush(QPalette::HighlightedText));
      if (line != to.line) range.format.setProperty(QTextFormat::FullWidthSelection, false);
      selection.append(range);
    }
    painter.setPen(colors.color(QPalette::Text));
    layout.draw(&painter, QPointF(left, top), selection);
    // The cursor is drawn only with focus, which is why focus changes repaint the viewport.
    if (line == cursor_.line && hasFocus()) layout.drawCursor(&painter, QPointF(left, top), cursor_.column);
  }
}

void ResultView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The editor covers the whole widget, scroll bars included, because it has its own.
  if (text_edit_) text_edit_->setGeometry(rect());
  UpdateScrollBars();
}

// ----------------------------------------------------------------- input

void ResultView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetCursorSpot(SpotAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void ResultView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  SetCursorSpot(SpotAt(event->position().toPoint()), true);
}

void ResultView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  // double_click_ gets the line first; when it returns true it takes the click and no word is
  // selected.
  if (double_click_ && Count() > 0 && double_click_(LineAt(pos))) return;
  // Otherwise the word under the mouse is selected.
  const Spot at = SpotAt(pos);
  const QString text = LineText(at.line);
  int begin = at.column;
  int end = at.column;
  while (begin > 0 && !text[begin - 1].isSpace()) --begin;
  while (end < text.size() && !text[end].isSpace()) ++end;
  // A word is the run of non-space characters around the click: in "ab cd", column 4 gives columns
  // 3 to 5.
  anchor_ = Spot{at.line, begin};
  cursor_ = Spot{at.line, end};
  viewport()->update();
}

void ResultView::contextMenuEvent(QContextMenuEvent* event) {
  // The menu a read-only text view offers, in the same words.
  QMenu menu(this);
  QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, &ResultView::Copy);
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(anchor_ != cursor_);
  menu.addSeparator();
  QAction* all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this, &ResultView::SelectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(Count() > 0);
  menu.exec(event->globalPos());
}

// Only an edited document kept read-only passes double-clicks to double_click_ here; returning
// true stops the editor from also acting on them.
bool ResultView::eventFilter(QObject* watched, QEvent* event) {
  // Double-clicks on the document view while it is read-only.
  if (text_edit_ && watched == text_edit_->viewport() && event->type() == QEvent::MouseButtonDblClick && read_only_ &&
      double_click_) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (double_click_(LineAt(mouse->position().toPoint()))) return true;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void ResultView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void ResultView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

bool ResultView::ClipboardKey(QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  switch (event->key()) {
    case Qt::Key_C:
      if (text_edit_) {
        Flush();
        text_edit_->copy();
      } else {
        Copy();
      }
      return true;
    // Cut and paste are taken even when nothing happens, so a read-only view never passes them on.
    case Qt::Key_X:
      if (!read_only_ && text_edit_) text_edit_->cut();
      return true;
    case Qt::Key_V:
      if (!read_only_ && text_edit_ && text_edit_->canPaste()) {
        Flush();
        text_edit_->paste();
      }
      return true;
    default:
      return false;
  }
}

bool ResultView::MoveCursor(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  Spot spot = cursor_;
  const int page = std::max(1, VisibleLines());
  switch (event->key()) {
    case Qt::Key_Left:
      // Left at column 0 moves to the end of the previous line, and Right at a line's end moves to
      // the start of the next.
      if (spot.column > 0) --spot.column;
      else if (spot.line > 0) spot = Spot{spot.line - 1, static_cast<int>(LineText(spot.line - 1).size())};
      break;
    case Qt::Key_Right:
      if (spot.column < LineText(spot.line).size()) ++spot.column;
      else if (spot.line + 1 < Count()) spot = Spot{spot.line + 1, 0};
      break;
    case Qt::Key_Up: --spot.line; break;
    case Qt::Key_Down: ++spot.line; break;
    case Qt::Key_PageUp:
      spot.line -= page;
      // The view scrolls a whole page too, not just far enough to show the cursor.
      verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
      break;
    case Qt::Key_PageDown:
      spot.line += page;
      verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
      break;
    case Qt::Key_Home: spot = control ? Spot{} : Spot{spot.line, 0}; break;
    case Qt::Key_End:
      if (control) spot.line = Count() - 1;
      spot.column = INT_MAX;
      break;
    case Qt::Key_A:
      if (!control) return false;
      SelectAll();
      return true;
    default:
      return false;
  }
  SetCursorSpot(spot, extend);
  return true;
}

void ResultView::keyPressEvent(QKeyEvent* event) {
  if (ClipboardKey(event)) {
    event->accept();
    return;
  }
  if (text_edit_) {
    // Keys sent to this widget go on to the document view; one it does not
    // take comes back here as its parent and goes on up.
    if (forwarding_) {
      event->ignore();
      return;
    }
    // Without the flag, the ignored event coming back to this parent would be sent to the editor
    // again without end.
    forwarding_ = true;
    QApplication::sendEvent(text_edit_, event);
    forwarding_ = false;
    return;
  }
  if (MoveCursor(event)) {
    event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace fenrik
