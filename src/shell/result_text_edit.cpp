/*
 * Implements the editable result document. AppendPending decodes the store lines not yet shown in
 * one batch, inserts them at the end and tags each new block with its store index as the block's
 * user state. SaveText compares each block's text with its tagged line to decide whether the
 * stored bytes can be written unchanged. appending_ is set around every change the code makes
 * itself, so the contentsChanged handler counts only the user's changes as edits.
 */
#include "shell/result_text_edit.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

#include "components/cp932_qstring.h"
#include "shell/report_lines.h"

namespace fenrik {

qreal ResultTabStop(const QFont& font) {
  // Eight space widths, matching the drawn view's tab stops.
  return ReportLines::kTabColumns * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
}

ResultTextEdit::ResultTextEdit(const ReportLines& lines, QWidget* parent) : QPlainTextEdit(parent), lines_(lines) {
  setObjectName(QStringLiteral("Editor1Text"));
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setWordWrapMode(QTextOption::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabStopDistance(ResultTabStop(font()));
  setViewportMargins(kResultViewportMargin, 0, 0, 0);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  document()->setDocumentMargin(kResultTextMargin);
  document()->setUndoRedoEnabled(false);
  connect(document(), &QTextDocument::contentsChanged, this, [this] {
    if (!appending_) edited_ = true;
  });
  AppendPending();
}

int ResultTextEdit::LineCount() const {
  const int pending = static_cast<int>(lines_.Count() - shown_);
  // An empty document still has one block, and before the first insertion that block must not
  // count as a line.
  if (!has_lines_ && document()->isEmpty()) return pending;
  return document()->blockCount() + pending;
}

void ResultTextEdit::ClearLines() {
  appending_ = true;
  clear();
  appending_ = false;
  edited_ = false;
  shown_ = 0;
  has_lines_ = false;
}

void ResultTextEdit::AppendPending() {
  const size_t total = lines_.Count();
  if (shown_ == total) return;
  // One decode and one insertion for the whole batch.
  QString text = FromCp932(lines_.Joined(shown_, total));
  QTextDocument* document = this->document();
  const bool was_undo = document->isUndoRedoEnabled();
  // Appends are never undoable, even while the user can undo.
  document->setUndoRedoEnabled(false);
  appending_ = true;
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  int first_block = 0;
  // With content already present, a leading '\n' starts a new block; in an empty document the text
  // fills block 0.
  if (has_lines_ || !document->isEmpty()) {
    first_block = document->blockCount();
    text.prepend(QLatin1Char('\n'));
  }
  cursor.insertText(text);
  // Each new block remembers which report line it shows.
  int index = static_cast<int>(shown_);
  for (QTextBlock block = document->findBlockByNumber(first_block); block.isValid(); block = block.next())
    block.setUserState(index++);
  appending_ = false;
  document->setUndoRedoEnabled(was_undo);
  shown_ = total;
  has_lines_ = true;
}

std::string ResultTextEdit::SaveText() {
  AppendPending();
  std::string out;
  if (LineCount() == 0) return out;
  int line = 0;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    ++line;
    const QString text = block.text();
    const int index = block.userState();
    if (index >= 0 && static_cast<size_t>(index) < lines_.Count()) {
      const std::string_view bytes = lines_.Line(index);
      // An unedited line: its own bytes. Cheap test first, then the text.
      if (text.size() <= static_cast<qsizetype>(bytes.size()) && text == FromCp932(bytes)) {
        out.append(bytes);
        out.append("\r\n");
        continue;
      }
    }
    const std::optional<std::string> encoded = ToCp932(text);
    // The throw discards out; line counts blocks from 1.
    if (!encoded) throw UnencodableLineError(line);
    out.append(*encoded);
    out.append("\r\n");
  }
  return out;
}

}  // namespace fenrik
