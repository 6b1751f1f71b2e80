#pragma once
// Takes a log's bytes block by block as they are read (from a file or a
// packed member), finds from its start how to read it, and converts the rest
// to CP932 as it comes, so that only the CP932 text is held: the start is
// kept until the encoding is found (kDetectionSpan bytes from its first byte
// that is not ASCII), then converted, and the rest with it. A reader that
// streams a log takes the text as it grows (TakeText) instead of at the end.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "logsource/encoding_detection.h"
#include "logsource/log_form.h"
#include "logsource/text_to_cp932.h"

namespace fenrik {

// Whether `start`, the first bytes of a log, is enough to find its encoding:
// kDetectionSpan bytes past its first byte that is not ASCII.
bool StartIsEnough(std::string_view start);

// The encoding `choice` makes of a log's `start` (the log or its first bytes,
// StartIsEnough). Ends with NotALogMessage of `name` when it shows binary data.
DetectedEncoding ExamineStart(std::string_view start, std::string_view name, InputEncoding choice);

class LogIntake {
 public:
  // `name` is how messages call the log; `expected_size` the size of its
  // bytes when known (0 when not), for the room of the text.
  LogIntake(std::string_view name, InputEncoding choice, size_t expected_size);

  // Takes the next block. Ends with NotALogMessage when the start shows
  // binary data.
  void Add(std::string_view block);
  // Ends the log.
  void Finish();

  // Whether the encoding is found yet (after Finish, always), and which.
  bool decided() const { return decided_; }
  const DetectedEncoding& encoding() const { return encoding_; }

  // The CP932 text so far, taken away (once decided; nothing before). The
  // line ends of `form` are those of the text's start still held, so take
  // the text after looking at the form.
  std::string TakeText();
  // After Finish: the CP932 text (what was not taken of it), what was found
  // (line ends from the text's start; `packed` left empty), and the
  // characters read as 〓 with the line of the first (0 when none).
  std::string& text() { return text_; }
  LogForm form() const;
  size_t replaced() const { return converter_ ? converter_->replaced() : 0; }
  size_t first_replaced_line() const { return first_replaced_line_; }

 private:
  void Decide();
  // Notes the line of the first 〓 once the converter has written one.
  void NoteFirstReplaced();

  std::string name_;
  InputEncoding choice_;
  size_t expected_size_;
  bool decided_ = false;
  DetectedEncoding encoding_;
  std::string text_;      // before the decision, the bytes as they came
  size_t scanned_ = 0;    // bytes of text_ known to be ASCII before the decision
  std::optional<TextToCp932> converter_;
  size_t lines_taken_ = 0;          // line ends in the text taken
  bool taken_ends_with_cr_ = false;  // the text taken ends with a CR (whose LF may follow)
  size_t first_replaced_line_ = 0;
};

}  // namespace fenrik
