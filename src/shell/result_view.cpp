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
#include <cstring>
#include <utility>

#include "components/cp932_qstring.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {

constexpr int kViewportMargin = 5;  // left, between the frame and the lines
constexpr int kTextMargin = 4;      // left and top, inside the viewport
constexpr int kTabColumns = 8;

// Fixed-pitch candidates in order of preference; the first that is installed
// and draws a full-width character exactly as wide as two half-width ones.
bool TwoColumnsWide(const QFont& font) {
  QFontMetrics metrics(font);
  const int half = metrics.horizontalAdvance(QLatin1Char('M'));
  return half > 0 && metrics.horizontalAdvance(QLatin1Char('i')) == half &&
         metrics.horizontalAdvance(QStringLiteral("漢")) == 2 * half &&
         metrics.horizontalAdvance(QStringLiteral("ｱ")) == half;
}

// Columns a CP932 line takes in the result font: one per byte (a full-width
// character is two bytes and two columns), tabs to the next stop.
size_t Columns(std::string_view cp932) {
  if (std::memchr(cp932.data(), '\t', cp932.size()) == nullptr) return cp932.size();
  size_t columns = 0;
  for (char c : cp932) columns = c == '\t' ? (columns / kTabColumns + 1) * kTabColumns : columns + 1;
  return columns;
}

qreal TabStop(const QFont& font) { return kTabColumns * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')); }

// The document view of edit mode, set up as the read-only view looks.
class ResultTextEdit : public QPlainTextEdit {
 public:
  explicit ResultTextEdit(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("Editor1Text"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabStopDistance(TabStop(font()));
    setViewportMargins(kViewportMargin, 0, 0, 0);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    document()->setDocumentMargin(kTextMargin);
    document()->setUndoRedoEnabled(false);
  }
};

}  // namespace

int TEditorStrings::Count() const {
  const QPlainTextEdit* text_edit = editor_.TextEdit();
  if (!text_edit) return static_cast<int>(StoredCount());
  const QTextDocument* document = text_edit->document();
  const int pending = static_cast<int>(StoredCount() - shown_);
  if (!has_lines_ && document->isEmpty()) return pending;
  return document->blockCount() + pending;
}

void TEditorStrings::Clear() {
  store_.clear();
  starts_.assign(1, 0);
  widest_ = 0;
  shown_ = 0;
  has_lines_ = false;
  editor_.ResetSelection();
  if (editor_.ReadOnly()) {
    editor_.DropTextEdit();
  } else {
    editor_.flushing_ = true;
    editor_.text_edit_->clear();
    editor_.flushing_ = false;
    editor_.edited_ = false;
  }
  editor_.UpdateScrollBars();
  editor_.viewport()->update();
}

void TEditorStrings::Add(std::string_view cp932) {
  store_.append(cp932);
  store_.push_back('\n');
  starts_.push_back(store_.size());
  widest_ = std::max(widest_, Columns(cp932));
}

void TEditorStrings::FlushToDocument() {
  const size_t total = StoredCount();
  if (shown_ == total) return;
  // One decode and one insertion for the whole batch: the lines are joined
  // by '\n', which is never part of a CP932 character.
  std::string_view batch = std::string_view(store_).substr(starts_[shown_]);
  batch.remove_suffix(1);
  QString text = FromCp932(batch);
  QTextDocument* document = editor_.text_edit_->document();
  const bool was_undo = document->isUndoRedoEnabled();
  document->setUndoRedoEnabled(false);
  editor_.flushing_ = true;
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  int first_block = 0;
  if (has_lines_ || !document->isEmpty()) {
    first_block = document->blockCount();
    text.prepend(QLatin1Char('\n'));
  }
  cursor.insertText(text);
  // Each new block remembers which report line it shows.
  int index = static_cast<int>(shown_);
  for (QTextBlock block = document->findBlockByNumber(first_block); block.isValid(); block = block.next())
    block.setUserState(index++);
  editor_.flushing_ = false;
  document->setUndoRedoEnabled(was_undo);
  shown_ = total;
  has_lines_ = true;
}

std::string TEditorStrings::SaveText() const {
  std::string out;
  if (!editor_.TextEdit()) {
    // Every line is a report line: its own bytes.
    out.reserve(store_.size() + StoredCount());
    for (size_t i = 0; i < StoredCount(); ++i) {
      out.append(ReportLine(i));
      out.append("\r\n");
    }
    return out;
  }
  const_cast<TEditorStrings*>(this)->FlushToDocument();
  out.reserve(store_.size() + starts_.size() * 2);
  if (Count() == 0) return out;
  int line = 0;
  for (QTextBlock block = editor_.TextEdit()->document()->begin(); block.isValid(); block = block.next()) {
    ++line;
    const QString text = block.text();
    const int index = block.userState();
    if (index >= 0 && static_cast<size_t>(index) < StoredCount()) {
      std::string_view bytes = ReportLine(index);
      // An unedited line: its own bytes. Cheap test first, then the text.
      if (text.size() <= static_cast<qsizetype>(bytes.size()) && text == FromCp932(bytes)) {
        out.append(bytes);
        out.append("\r\n");
        continue;
      }
    }
    std::optional<std::string> encoded = ToCp932(text);
    if (!encoded) throw UnencodableLineError(line);
    out.append(*encoded);
    out.append("\r\n");
  }
  return out;
}

void TEditorStrings::SaveToFile(const std::string& path, const std::string& name) const {
  const std::string text = SaveText();
  WriteFileAtomically(path, name, text);
}

TEditor::TEditor(QWidget* parent) : QAbstractScrollArea(parent), lines_(*this) {
  setObjectName(QStringLiteral("Editor1"));
  setFont(ResultFont());
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A 9-pixel left margin: 5 of the viewport plus 4 inside it.
  setViewportMargins(kViewportMargin, 0, 0, 0);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  verticalScrollBar()->setSingleStep(1);
  UpdateScrollBars();
}

TEditor::~TEditor() = default;

QFont TEditor::ResultFont() {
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

void TEditor::BuildTextEdit() {
  if (text_edit_) return;
  text_edit_ = new ResultTextEdit(this);
  text_edit_->setGeometry(rect());
  text_edit_->viewport()->installEventFilter(this);
  connect(text_edit_->document(), &QTextDocument::contentsChanged, this, [this] {
    if (!flushing_) edited_ = true;
  });
  lines_.shown_ = 0;
  lines_.has_lines_ = false;
  lines_.FlushToDocument();
  // The document's cursor and scroll position follow the read-only view's.
  QTextDocument* document = text_edit_->document();
  QTextCursor cursor(document->findBlockByNumber(anchor_.line));
  cursor.setPosition(cursor.block().position() + std::min(anchor_.column, cursor.block().length() - 1));
  const QTextBlock end_block = document->findBlockByNumber(cursor_.line);
  cursor.setPosition(end_block.position() + std::min(cursor_.column, end_block.length() - 1), QTextCursor::KeepAnchor);
  text_edit_->setTextCursor(cursor);
  text_edit_->verticalScrollBar()->setValue(verticalScrollBar()->value());
  text_edit_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
  setFocusProxy(text_edit_);
  text_edit_->show();
  text_edit_->raise();
  if (hasFocus()) text_edit_->setFocus();
}

void TEditor::DropTextEdit() {
  if (!text_edit_) return;
  const bool had_focus = text_edit_->hasFocus();
  verticalScrollBar()->setValue(text_edit_->verticalScrollBar()->value());
  horizontalScrollBar()->setValue(text_edit_->horizontalScrollBar()->value());
  setFocusProxy(nullptr);
  // The view goes without passing its last events through this filter: its
  // viewport's events while it is being destroyed would reach a half-gone
  // text edit.
  text_edit_->viewport()->removeEventFilter(this);
  delete std::exchange(text_edit_, nullptr);
  edited_ = false;
  lines_.shown_ = 0;
  lines_.has_lines_ = false;
  if (had_focus) setFocus();
}

void TEditor::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  if (!read_only) {
    BuildTextEdit();
    text_edit_->setReadOnly(false);
    text_edit_->setTextInteractionFlags(Qt::TextEditorInteraction);
    text_edit_->document()->setUndoRedoEnabled(true);
    return;
  }
  if (text_edit_ && !edited_) {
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

void TEditor::Flush() {
  if (text_edit_) {
    lines_.FlushToDocument();
    return;
  }
  UpdateScrollBars();
  viewport()->update();
}

void TEditor::RepaintNow() {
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

QString TEditor::LineText(int line) const {
  if (text_edit_) {
    const_cast<TEditorStrings&>(lines_).FlushToDocument();
    return text_edit_->document()->findBlockByNumber(line).text();
  }
  if (line < 0 || line >= Count()) return QString();
  return FromCp932(lines_.ReportLine(line));
}

QString TEditor::Text() const {
  if (text_edit_) {
    const_cast<TEditorStrings&>(lines_).FlushToDocument();
    return text_edit_->toPlainText();
  }
  std::string_view all = lines_.store_;
  if (!all.empty()) all.remove_suffix(1);
  return FromCp932(all);
}

QWidget* TEditor::ShownViewport() const { return text_edit_ ? text_edit_->viewport() : viewport(); }

int TEditor::LineAt(QPoint pos) const {
  if (text_edit_) return text_edit_->cursorForPosition(pos).blockNumber();
  const int line = verticalScrollBar()->value() + static_cast<int>(std::floor((pos.y() - LineTop(verticalScrollBar()->value())) / LineHeight()));
  return std::clamp(line, 0, std::max(0, Count() - 1));
}

QRect TEditor::LineRect(int line) {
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

void TEditor::SelectAll() {
  if (text_edit_) {
    text_edit_->selectAll();
    return;
  }
  anchor_ = Spot{};
  const int last = std::max(0, Count() - 1);
  cursor_ = Spot{last, static_cast<int>(LineText(last).size())};
  viewport()->update();
}

QString TEditor::SelectedText() const {
  if (text_edit_) return text_edit_->textCursor().selection().toPlainText();
  const Spot from = std::min(anchor_, cursor_);
  const Spot to = std::max(anchor_, cursor_);
  if (from == to || Count() == 0) return QString();
  if (from.line == to.line) return LineText(from.line).mid(from.column, to.column - from.column);
  QString text = LineText(from.line).mid(from.column);
  // The whole lines between, decoded in one go.
  if (to.line > from.line + 1) {
    std::string_view middle = std::string_view(lines_.store_).substr(
        lines_.starts_[from.line + 1], lines_.starts_[to.line] - lines_.starts_[from.line + 1] - 1);
    text += QLatin1Char('\n');
    text += FromCp932(middle);
  }
  text += QLatin1Char('\n');
  text += LineText(to.line).left(to.column);
  return text;
}

void TEditor::Copy() {
  const QString text = SelectedText();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TEditor::ResetSelection() {
  anchor_ = cursor_ = Spot{};
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void TEditor::SetCursorSpot(Spot spot, bool extend) {
  const int last = std::max(0, Count() - 1);
  spot.line = std::clamp(spot.line, 0, last);
  spot.column = std::clamp(spot.column, 0, static_cast<int>(LineText(spot.line).size()));
  cursor_ = spot;
  if (!extend) anchor_ = spot;
  ScrollToSpot(spot);
  viewport()->update();
}

void TEditor::ScrollToSpot(Spot spot) {
  QScrollBar* bar = verticalScrollBar();
  const int visible = std::max(1, VisibleLines());
  if (spot.line < bar->value()) bar->setValue(spot.line);
  else if (spot.line >= bar->value() + visible) bar->setValue(spot.line - visible + 1);
  QTextLayout layout(LineText(spot.line), font());
  LayOut(layout);
  const qreal x = kTextMargin + layout.lineAt(0).cursorToX(spot.column);
  QScrollBar* across = horizontalScrollBar();
  const int width = viewport()->width();
  if (x < across->value()) across->setValue(static_cast<int>(x) - width / 4);
  else if (x > across->value() + width - kTextMargin) across->setValue(static_cast<int>(x) - width * 3 / 4);
}

TEditor::Spot TEditor::SpotAt(QPoint pos) const {
  if (Count() == 0) return Spot{};
  const int line = LineAt(pos);
  QTextLayout layout(LineText(line), font());
  LayOut(layout);
  const qreal x = pos.x() + horizontalScrollBar()->value() - kTextMargin;
  return Spot{line, layout.lineAt(0).xToCursor(x)};
}

// --------------------------------------------------------------- layout

// As the document view lays out a line: its height with the font's leading,
// rounded up to whole pixels.
qreal TEditor::LineHeight() const { return std::max<qreal>(1, std::ceil(QFontMetricsF(font()).lineSpacing())); }

qreal TEditor::LineTop(int line) const {
  // The top margin scrolls away with the first line.
  const int first = verticalScrollBar()->value();
  return (first == 0 ? kTextMargin : 0) + (line - first) * LineHeight();
}

int TEditor::VisibleLines() const {
  return static_cast<int>((viewport()->height() - kTextMargin) / LineHeight());
}

void TEditor::LayOut(QTextLayout& layout) const {
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(TabStop(font()));
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(1e6);
  }
  layout.endLayout();
}

void TEditor::UpdateScrollBars() {
  const int visible = std::max(1, VisibleLines());
  verticalScrollBar()->setRange(0, std::max(0, Count() - visible));
  verticalScrollBar()->setPageStep(visible);
  const qreal half = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
  const int width = static_cast<int>(std::ceil(2 * kTextMargin + lines_.widest_ * half));
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(static_cast<int>(2 * half));
}

void TEditor::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setFont(font());
  const int count = Count();
  const int first = verticalScrollBar()->value();
  const qreal height = LineHeight();
  const qreal left = kTextMargin - horizontalScrollBar()->value();
  const Spot from = std::min(anchor_, cursor_);
  const Spot to = std::max(anchor_, cursor_);
  const QPalette& colors = palette();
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
      const int end = line == to.line ? to.column : static_cast<int>(layout.text().size()) + 1;
      range.length = end - range.start;
      range.format.setBackground(colors.brush(QPalette::Highlight));
      range.format.setForeground(colors.brush(QPalette::HighlightedText));
      if (line != to.line) range.format.setProperty(QTextFormat::FullWidthSelection, false);
      selection.append(range);
    }
    painter.setPen(colors.color(QPalette::Text));
    layout.draw(&painter, QPointF(left, top), selection);
    if (line == cursor_.line && hasFocus()) layout.drawCursor(&painter, QPointF(left, top), cursor_.column);
  }
}

void TEditor::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (text_edit_) text_edit_->setGeometry(rect());
  UpdateScrollBars();
}

// ----------------------------------------------------------------- input

void TEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  SetCursorSpot(SpotAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void TEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  SetCursorSpot(SpotAt(event->position().toPoint()), true);
}

void TEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  if (double_click_ && Count() > 0 && double_click_(LineAt(pos))) return;
  // Otherwise the word under the mouse is selected.
  const Spot at = SpotAt(pos);
  const QString text = LineText(at.line);
  int begin = at.column;
  int end = at.column;
  while (begin > 0 && !text[begin - 1].isSpace()) --begin;
  while (end < text.size() && !text[end].isSpace()) ++end;
  anchor_ = Spot{at.line, begin};
  cursor_ = Spot{at.line, end};
  viewport()->update();
}

void TEditor::contextMenuEvent(QContextMenuEvent* event) {
  // The menu a read-only text view offers, in the same words.
  QMenu menu(this);
  QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"), this, &TEditor::Copy);
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(anchor_ != cursor_);
  menu.addSeparator();
  QAction* all = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"), this, &TEditor::SelectAll);
  all->setShortcut(QKeySequence::SelectAll);
  all->setEnabled(Count() > 0);
  menu.exec(event->globalPos());
}

bool TEditor::eventFilter(QObject* watched, QEvent* event) {
  // Double-clicks on the document view while it is read-only.
  if (text_edit_ && watched == text_edit_->viewport() && event->type() == QEvent::MouseButtonDblClick && read_only_ &&
      double_click_) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (double_click_(LineAt(mouse->position().toPoint()))) return true;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void TEditor::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TEditor::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

bool TEditor::Editor1KeyDown(QKeyEvent* event) {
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

bool TEditor::MoveCursor(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const bool control = event->modifiers() & Qt::ControlModifier;
  Spot spot = cursor_;
  const int page = std::max(1, VisibleLines());
  switch (event->key()) {
    case Qt::Key_Left:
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

void TEditor::keyPressEvent(QKeyEvent* event) {
  if (Editor1KeyDown(event)) {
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
