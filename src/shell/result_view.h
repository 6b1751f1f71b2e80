#pragma once
// The result view (TEditor) and its line store (TEditorStrings): a text view
// that shows report lines decoded from CP932 and keeps each line's bytes, so
// that saving writes an unedited line exactly as the report produced it
// (decoding and re-encoding CP932 is not byte-preserving).
//
// Read-only, the view paints only the lines on screen, decoded from the store
// as they are painted, so a report of hundreds of thousands of lines costs
// next to nothing to show. A text document is built from the store when the
// user switches to edit mode, and kept while it holds edits.
// Appends are batched and reach the screen at RepaintNow() or Flush().
#include <QAbstractScrollArea>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;
class QTextLayout;

namespace fenrik {

class TEditor;

// Saving failed because line `line` (1-based) holds a character that CP932
// cannot hold; nothing was written.
class UnencodableLineError : public std::runtime_error {
 public:
  explicit UnencodableLineError(int line) : std::runtime_error("unencodable line"), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

class TEditorStrings {
 public:
  explicit TEditorStrings(TEditor& editor) : editor_(editor) {}

  // Number of lines shown (0 for an empty view).
  int Count() const;
  // Removes every line.
  void Clear();
  // Appends one report line (CP932 bytes, no line end).
  void Add(std::string_view cp932);
  // All lines as CP932, each followed by CR LF: an unedited report line as
  // its own bytes, other text encoded. UnencodableLineError when a line
  // cannot be encoded.
  std::string SaveText() const;
  // Writes SaveText() to `path`, replacing the file atomically; a failure
  // raises FenrikError "ﾌｧｲﾙ %s を作成できません" with `name` (CP932).
  void SaveToFile(const std::string& path, const std::string& name) const;

 private:
  friend class TEditor;
  size_t StoredCount() const { return starts_.size() - 1; }
  std::string_view ReportLine(size_t index) const {
    return std::string_view(store_).substr(starts_[index], starts_[index + 1] - starts_[index] - 1);
  }
  // Puts the lines not yet in the document into it (edit mode only).
  void FlushToDocument();

  TEditor& editor_;
  std::string store_;                // report lines, each followed by '\n'
  std::vector<uint64_t> starts_{0};  // line i is store_[starts_[i], starts_[i+1]-1)
  size_t widest_ = 0;                // columns of the widest line, tabs expanded
  size_t shown_ = 0;                 // report lines already in the document
  bool has_lines_ = false;           // the document holds report lines
};

class TEditor : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TEditor(QWidget* parent = nullptr);
  ~TEditor() override;

  TEditorStrings& Lines() { return lines_; }
  const TEditorStrings& Lines() const { return lines_; }

  bool ReadOnly() const { return read_only_; }
  // Editable builds the text document from the lines; back to read-only,
  // the document is dropped unless the user changed it.
  void SetReadOnly(bool read_only);

  // Puts the pending appends into the view.
  void Flush();
  // Flush() and paint at once (a run gives the event loop no time to).
  void RepaintNow();

  // Line `line` (0-based) as shown, empty past the end.
  QString LineText(int line) const;
  // Every line as shown, joined by '\n'.
  QString Text() const;
  // The line under `pos` in ShownViewport()'s coordinates, -1 below the last.
  int LineAt(QPoint pos) const;
  // Scrolls line `line` into view and gives its rectangle in ShownViewport().
  QRect LineRect(int line);
  // The widget the lines are painted on (and mouse events go to).
  QWidget* ShownViewport() const;
  // The text document's view while there is one (edit mode), else nullptr.
  QPlainTextEdit* TextEdit() const { return text_edit_; }

  void SelectAll();
  QString SelectedText() const;
  // Copies the selection to the clipboard.
  void Copy();

  // Called with the line double-clicked in read-only mode; true when it
  // handled the click (the word under the mouse is then not selected).
  void SetLineDoubleClickHandler(std::function<bool(int)> handler) { double_click_ = std::move(handler); }

  // The font family chosen: the first of the candidates in which a
  // full-width character is exactly two half-width columns wide.
  static QFont ResultFont();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class TEditorStrings;
  // A place in the lines: line number and character index in its text.
  struct Spot {
    int line = 0;
    int column = 0;
    auto operator<=>(const Spot&) const = default;
  };

  // Editor1KeyDown: Ctrl+C always; Ctrl+X and Ctrl+V only when editable.
  bool Editor1KeyDown(QKeyEvent* event);
  bool MoveCursor(QKeyEvent* event);
  void BuildTextEdit();
  void DropTextEdit();
  void UpdateScrollBars();
  void ResetSelection();
  void ScrollToSpot(Spot spot);
  void SetCursorSpot(Spot spot, bool extend);
  Spot SpotAt(QPoint pos) const;
  qreal LineHeight() const;
  qreal LineTop(int line) const;
  int VisibleLines() const;
  int Count() const { return static_cast<int>(lines_.StoredCount()); }
  void LayOut(QTextLayout& layout) const;

  TEditorStrings lines_;
  QPlainTextEdit* text_edit_ = nullptr;
  bool read_only_ = true;
  bool edited_ = false;    // the document differs from the lines
  bool flushing_ = false;  // the document changes by Flush, not by the user
  bool forwarding_ = false;  // a key goes on to the document view
  Spot anchor_;
  Spot cursor_;
  std::function<bool(int)> double_click_;
};

}  // namespace fenrik
