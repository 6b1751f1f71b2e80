#pragma once
// The result view's document in edit mode: a plain text editor laid out as
// the read-only view is, filled from the view's line store. Each block
// remembers the report line it was made from, so that saving writes an
// unedited line with its own bytes and encodes only what the user changed.
#include <QPlainTextEdit>
#include <stdexcept>
#include <string>

namespace fenrik {

class ReportLines;

// The look the read-only view and the document share.
constexpr int kResultViewportMargin = 5;  // left, between the frame and the lines
constexpr int kResultTextMargin = 4;      // left and top, inside the viewport
// The distance between tab stops in `font`.
qreal ResultTabStop(const QFont& font);

// Saving failed because line `line` (1-based) holds a character that CP932
// cannot hold; nothing was written.
class UnencodableLineError : public std::runtime_error {
 public:
  explicit UnencodableLineError(int line) : std::runtime_error("unencodable line"), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

class ResultTextEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  // `lines` must outlive the editor; it is read, never changed. The lines it
  // holds now are put into the document at once.
  ResultTextEdit(const ReportLines& lines, QWidget* parent);

  // Puts the lines appended to the store since the last call into the
  // document, in one insertion.
  void AppendPending();
  // The document's lines and the pending ones.
  int LineCount() const;
  // Empties the document after the store was cleared; the user's edits go.
  void ClearLines();
  // The document differs from the lines it was filled with.
  bool Edited() const { return edited_; }
  // Every line as CP932, each followed by CR LF: an unedited report line as
  // its own bytes, other text encoded. UnencodableLineError when a line
  // cannot be encoded.
  std::string SaveText();

 private:
  const ReportLines& lines_;
  size_t shown_ = 0;        // store lines already in the document
  bool has_lines_ = false;  // the document holds store lines
  bool appending_ = false;  // the document changes by AppendPending, not by the user
  bool edited_ = false;
};

}  // namespace fenrik
