#pragma once
// The result view (TEditor) and its line store (TEditorStrings): a plain
// text view that shows report lines decoded from CP932 and keeps each line's
// bytes beside it, so that saving writes an unedited line exactly as the
// report produced it (decoding and re-encoding CP932 is not byte-preserving).
// Appends are batched and reach the screen at RepaintNow() or Flush().
#include <QPlainTextEdit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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
  std::string_view ReportLine(size_t index) const {
    return std::string_view(store_).substr(starts_[index], starts_[index + 1] - starts_[index] - 1);
  }
  void Flush();

  TEditor& editor_;
  std::string store_;                // report lines, each followed by '\n'
  std::vector<uint64_t> starts_{0};  // line i is store_[starts_[i], starts_[i+1]-1)
  size_t shown_ = 0;                 // report lines already in the document
  bool has_lines_ = false;
};

class TEditor : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TEditor(QWidget* parent = nullptr);

  TEditorStrings& Lines() { return lines_; }
  const TEditorStrings& Lines() const { return lines_; }

  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool read_only);

  // Puts the pending appends into the view.
  void Flush() { lines_.Flush(); }
  // Flush() and paint at once (a run gives the event loop no time to).
  void RepaintNow();

  // The font family chosen: the first of the candidates in which a
  // full-width character is exactly two half-width columns wide.
  static QFont ResultFont();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TEditorStrings;
  // Editor1KeyDown: Ctrl+C always; Ctrl+X and Ctrl+V only when editable.
  bool Editor1KeyDown(QKeyEvent* event);

  TEditorStrings lines_;
};

}  // namespace fenrik
