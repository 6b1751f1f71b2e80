#include "logsource/log_intake.h"

#include <algorithm>

#include "logmodel/fenrik_error.h"
#include "logsource/binary_data.h"
#include "logsource/input_messages.h"

namespace fenrik {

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
  encoding_ = ChooseEncoding(text_, choice_);
  const bool utf16 = encoding_.encoding == TextEncoding::kUtf16Le || encoding_.encoding == TextEncoding::kUtf16Be;
  if (!utf16 && IsBinaryData(text_)) throw FenrikError(NotALogMessage(name_));
  if (encoding_.encoding == TextEncoding::kCp932) return;  // the bytes are the text
  std::string bytes = std::move(text_);
  text_ = std::string();
  text_.reserve(std::max(expected_size_, bytes.size()));
  converter_.emplace(encoding_.encoding);
  converter_->Add(std::string_view(bytes).substr(ByteOrderMarkSize(encoding_)), text_);
}

void LogIntake::Finish() {
  if (!decided_) Decide();
  if (converter_) converter_->Finish(text_);
}

LogForm LogIntake::form() const {
  LogForm form;
  form.encoding = encoding_;
  form.line_ends = FindLineEnds(text_);
  form.jis_lookalikes = converter_ && converter_->lookalikes().PrefersJisStyle();
  return form;
}

}  // namespace fenrik
