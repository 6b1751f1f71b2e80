#pragma once
// The result view: a text view that shows the report lines of a line store
// (report_lines.h) decoded from CP932.
//
// Read-only, the view paints only the lines on screen, decoded from the store
// as they are painted, so a report of hundreds of thousands of lines costs
// next to nothing to show. A text document (result_text_edit.h) is built from
// the store when the user switches to edit mode, and kept while it holds
// edits. Appends are batched and reach the screen at RepaintNow() or Flush().
#include <QAbstractScrollArea>
#include <functional>
#include <string>
#include <string_view>

#include "shell/report_lines.h"
#include "shell/result_text_edit.h"

class QTextLayout;

namespace fenrik {

class ResultView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit ResultView(QWidget* parent = nullptr);
  ~ResultView() override;

  // Number of lines shown (0 for an empty view).
  int LineCount() const;
  // Removes every line (edits included).
  void Clear();
  // Appends one report line (CP932 bytes, no line end).
  void AppendLine(std::string_view cp932);
  // All lines as CP932, each followed by CR LF: an unedited report line as
  // its own bytes, other text encoded. UnencodableLineError when a line
  // cannot be encoded.
  std::string SaveText() const;
  // Writes SaveText() to `path`, replacing the file atomically; a failure
  // raises FenrikError "ﾌｧｲﾙ %s を作成できません" with `name` (CP932).
  void SaveToFile(const std::string& path, const std::string& name) const;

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
  // A place in the lines: line number and character index in its text.
  struct Spot {
    int line = 0;
    int column = 0;
    auto operator<=>(const Spot&) const = default;
  };

  // The clipboard keys: Ctrl+C always; Ctrl+X and Ctrl+V only when editable.
  bool ClipboardKey(QKeyEvent* event);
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
  // The lines of the store (what the read-only view shows).
  int Count() const { return static_cast<int>(lines_.Count()); }
  void LayOut(QTextLayout& layout) const;

  ReportLines lines_;
  ResultTextEdit* text_edit_ = nullptr;  // edit mode's document, or null
  bool read_only_ = true;
  bool forwarding_ = false;  // a key goes on to the document view
  Spot anchor_;
  Spot cursor_;
  std::function<bool(int)> double_click_;
};

}  // namespace fenrik
