#include "shell/result_view.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "components/cp932_qstring.h"
#include "logmodel/atomic_file.h"

namespace fenrik {
namespace {


// Fixed-pitch candidates in order of preference; the first that is installed
// and draws a full-width character exactly as wide as two half-width ones.
bool TwoColumnsWide(const QFont& font) {
  QFontMetrics metrics(font);
  const int half = metrics.horizontalAdvance(QLatin1Char('M'));
  return half > 0 && metrics.horizontalAdvance(QLatin1Char('i')) == half &&
         metrics.horizontalAdvance(QStringLiteral("漢")) == 2 * half &&
         metrics.horizontalAdvance(QStringLiteral("ｱ")) == half;
}

}  // namespace

int TEditorStrings::Count() const {
  const QTextDocument* document = editor_.document();
  const int pending = static_cast<int>(starts_.size() - 1 - shown_);
  if (!has_lines_ && document->isEmpty()) return pending;
  return document->blockCount() + pending;
}

void TEditorStrings::Clear() {
  store_.clear();
  starts_.assign(1, 0);
  shown_ = 0;
  has_lines_ = false;
  editor_.QPlainTextEdit::clear();
}

void TEditorStrings::Add(std::string_view cp932) {
  store_.append(cp932);
  store_.push_back('\n');
  starts_.push_back(store_.size());
}

void TEditorStrings::Flush() {
  const size_t total = starts_.size() - 1;
  if (shown_ == total) return;
  // One decode and one insertion for the whole batch: the lines are joined
  // by '\n', which is never part of a CP932 character.
  std::string_view batch = std::string_view(store_).substr(starts_[shown_]);
  batch.remove_suffix(1);
  QString text = FromCp932(batch);
  QTextDocument* document = editor_.document();
  const bool was_undo = document->isUndoRedoEnabled();
  document->setUndoRedoEnabled(false);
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
  document->setUndoRedoEnabled(was_undo);
  shown_ = total;
  has_lines_ = true;
}

std::string TEditorStrings::SaveText() const {
  const_cast<TEditorStrings*>(this)->Flush();
  std::string out;
  out.reserve(store_.size() + starts_.size() * 2);
  if (Count() == 0) return out;
  int line = 0;
  for (QTextBlock block = editor_.document()->begin(); block.isValid(); block = block.next()) {
    ++line;
    const QString text = block.text();
    const int index = block.userState();
    if (index >= 0 && static_cast<size_t>(index) + 1 < starts_.size()) {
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

TEditor::TEditor(QWidget* parent) : QPlainTextEdit(parent), lines_(*this) {
  setObjectName(QStringLiteral("Editor1"));
  setFont(ResultFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tabs stay tabs, with stops every 8 columns.
  setTabStopDistance(8.0 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
  // A 9-pixel left margin: 5 of the viewport plus 4 of the document.
  setViewportMargins(5, 0, 0, 0);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  document()->setUndoRedoEnabled(false);
  SetReadOnly(true);
}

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

void TEditor::SetReadOnly(bool read_only) {
  setReadOnly(read_only);
  // Selecting and copying with the keyboard work in read-only mode too.
  if (read_only)
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  else
    setTextInteractionFlags(Qt::TextEditorInteraction);
  document()->setUndoRedoEnabled(!read_only);
}

void TEditor::RepaintNow() {
  Flush();
  viewport()->repaint();
  repaint();
}

bool TEditor::Editor1KeyDown(QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return false;
  switch (event->key()) {
    case Qt::Key_C:
      Flush();
      copy();
      return true;
    case Qt::Key_X:
      if (!isReadOnly()) cut();
      return true;
    case Qt::Key_V:
      if (!isReadOnly() && canPaste()) {
        Flush();
        paste();
      }
      return true;
    default:
      return false;
  }
}

void TEditor::keyPressEvent(QKeyEvent* event) {
  if (Editor1KeyDown(event)) {
    event->accept();
    return;
  }
  Flush();
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace fenrik
