#include "logsource/log_intake.h"

#include <algorithm>

#include "logmodel/fenrik_error.h"
#include "logsource/binary_data.h"
#include "logsource/input_messages.h"

namespace fenrik {

bool StartIsEnough(std::string_view start) {
  const size_t first = DetectionStart(start);
  return first != std::string_view::npos && start.size() >= std::max(first + kDetectionSpan, kDetectionSpan);
}

DetectedEncoding ExamineStart(std::string_view start, std::string_view name, InputEncoding choice) {
  const DetectedEncoding encoding = ChooseEncoding(start, choice);
  const bool utf16 = encoding.encoding == TextEncoding::kUtf16Le || encoding.encoding == TextEncoding::kUtf16Be;
  if (!utf16 && IsBinaryData(start)) throw FenrikError(NotALogMessage(name));
  return encoding;
}

LogIntake::LogIntake(std::string_view name, InputEncoding choice, size_t expected_size)
    : name_(name), choice_(choice), expected_size_(expected_size) {
  // Room for the bytes as they come: for a CP932 log they are its text; the
  // pages not written to are never taken from the system.
  text_.reserve(expected_size);
}

void LogIntake::Add(std::string_view block) {
  if (decided_) {
    if (converter_) {
      converter_->Add(block, text_);
      NoteFirstReplaced();
    } else {
      text_.append(block);
    }
    return;
  }
  text_.append(block);
  // Enough of the start is there once it reaches kDetectionSpan bytes past
  // the first byte that is not ASCII (a designation cut by the block's end
  // is looked at again).
  const size_t start = DetectionStart(text_, scanned_ >= 8 ? scanned_ - 8 : 0);
  if (start == std::string::npos) {
    scanned_ = text_.size();
    return;
  }
  scanned_ = start;
  if (text_.size() >= std::max(start + kDetectionSpan, kDetectionSpan)) Decide();
}

void LogIntake::Decide() {
  decided_ = true;
  encoding_ = ExamineStart(text_, name_, choice_);
  if (encoding_.encoding == TextEncoding::kCp932) return;  // the bytes are the text
  std::string bytes = std::move(text_);
  text_ = std::string();
  text_.reserve(std::max(expected_size_, bytes.size()));
  converter_.emplace(encoding_.encoding);
  converter_->Add(std::string_view(bytes).substr(ByteOrderMarkSize(encoding_)), text_);
  NoteFirstReplaced();
}

void LogIntake::NoteFirstReplaced() {
  if (first_replaced_line_ != 0 || converter_->replaced() == 0) return;
  // The converter's offset is into the text since it was last taken; an LF
  // at its start ends the line of a CR taken before it.
  const size_t offset = converter_->first_replaced();
  std::string_view text = text_;
  size_t line = lines_taken_ + 1;
  if (taken_ends_with_cr_ && text.starts_with('\n')) {
    text.remove_prefix(1);
    line += offset == 0 ? 0 : LineNumberAt(text, offset - 1) - 1;
  } else {
    line += LineNumberAt(text, offset) - 1;
  }
  first_replaced_line_ = line;
}

std::string LogIntake::TakeText() {
  if (!decided_) return {};
  std::string taken = std::move(text_);
  text_ = std::string();
  // Until the first 〓, the lines taken are counted for the line it is in.
  if (first_replaced_line_ == 0) lines_taken_ += CountLineEnds(taken, taken_ends_with_cr_);
  return taken;
}

void LogIntake::Finish() {
  if (!decided_) Decide();
  if (converter_) {
    converter_->Finish(text_);
    NoteFirstReplaced();
  }
}

LogForm LogIntake::form() const {
  LogForm form;
  form.encoding = encoding_;
  form.line_ends = FindLineEnds(text_);
  form.jis_lookalikes = converter_ && converter_->lookalikes().PrefersJisStyle();
  return form;
}

}  // namespace fenrik
