// Fuzz target: arbitrary bytes through the input edge. They are detected,
// converted to CP932 from every encoding (whole and block by block, which
// must agree, into text where every character is CP932's own or 〓), written
// back and read again (a second round trip changes nothing more), taken in
// by the intake as a stream, and unpacked as a packed file (members read
// under small limits). Anything else than an error message, or a crash, is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "logmodel/cp932.h"
#include "logmodel/fenrik_error.h"
#include "logsource/binary_data.h"
#include "logsource/cp932_to_text.h"
#include "logsource/encoding_detection.h"
#include "logsource/line_ends.h"
#include "logsource/log_intake.h"
#include "logsource/packed_file.h"
#include "logsource/text_to_cp932.h"

namespace {

using fenrik::TextEncoding;

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr TextEncoding kEncodings[] = {TextEncoding::kCp932, TextEncoding::kUtf8, TextEncoding::kUtf16Le,
                                       TextEncoding::kUtf16Be, TextEncoding::kEucJp, TextEncoding::kIso2022Jp};

// Every character of a converted text is CP932's own.
void CheckCp932(std::string_view text) {
  for (size_t i = 0; i < text.size();) Check(fenrik::NextCp932Char(text, i) != 0xFFFD);
}

void Convert(std::string_view bytes, TextEncoding encoding, size_t block) {
  const fenrik::Cp932Text whole = fenrik::ConvertToCp932(bytes, encoding);
  fenrik::TextToCp932 converter(encoding);
  std::string blocks;
  for (size_t at = 0; at < bytes.size(); at += block) converter.Add(bytes.substr(at, block), blocks);
  converter.Finish(blocks);
  Check(blocks == whole.text && converter.replaced() == whole.replaced &&
        converter.first_replaced() == whole.first_replaced);
  Check((whole.replaced == 0) == (whole.first_replaced == std::string::npos));
  if (whole.replaced > 0) Check(whole.text.compare(whole.first_replaced, 2, "\x81\xAC") == 0);
  if (encoding == TextEncoding::kCp932) {
    Check(whole.text == bytes);
    return;
  }
  CheckCp932(whole.text);
  // ESC, SO and SI in the text are ISO-2022-JP's own: written back as they
  // are, they read as escapes and shifts. Other texts written back and read
  // again change nothing more once more.
  if (encoding == TextEncoding::kIso2022Jp && whole.text.find_first_of("\x1B\x0E\x0F") != std::string::npos) return;
  const fenrik::TextForm form{encoding, false, whole.lookalikes.PrefersJisStyle(), fenrik::LineEnd::kCrLf};
  const std::string once = fenrik::ConvertToCp932(fenrik::ConvertFromCp932(whole.text, form), encoding).text;
  const std::string twice = fenrik::ConvertToCp932(fenrik::ConvertFromCp932(once, form), encoding).text;
  Check(once == twice);
}

void Intake(std::string_view bytes, size_t block) {
  try {
    fenrik::LogIntake intake("fuzz", fenrik::InputEncoding::kAuto, 0);
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += block) {
      intake.Add(bytes.substr(at, block));
      text += intake.TakeText();
    }
    intake.Finish();
    text += intake.text();
    Check(intake.decided());
    if (intake.encoding().encoding == TextEncoding::kCp932) Check(text == bytes);
    Check((intake.replaced() == 0) == (intake.first_replaced_line() == 0));
    fenrik::DescribeLogForm(intake.form());
  } catch (const fenrik::FenrikError& error) {
    Check(error.message() == "fuzz: not a forum log (binary data)");
  }
}

void Unpack(std::string_view bytes) {
  try {
    const auto file = fenrik::PackedFile::OpenBytes(bytes, "fuzz", {1 << 20, 1000});
    if (!file) return;
    fenrik::PackedMember member;
    for (size_t members = 0; members < 64 && file->Next(member); ++members) {
      size_t size = 0;
      file->Read([&](std::string_view block) { size += block.size(); });
      Check(size <= (1 << 20));
    }
  } catch (const fenrik::FenrikError& error) {
    Check(error.message().starts_with("fuzz"));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t block = size == 0 ? 1 : 1 + data[0] % 7;
  const fenrik::DetectedEncoding detected = fenrik::DetectEncoding(bytes);
  Check(fenrik::ByteOrderMarkSize(detected) <= bytes.size());
  for (auto choice : {fenrik::InputEncoding::kUtf16, fenrik::InputEncoding::kUtf8})
    Check(fenrik::ByteOrderMarkSize(fenrik::ChooseEncoding(bytes, choice)) <= bytes.size());
  for (TextEncoding encoding : kEncodings) Convert(bytes, encoding, block);
  fenrik::IsBinaryData(bytes);
  const fenrik::LineEnds ends = fenrik::FindLineEnds(bytes);
  Check(!(ends.none && ends.mixed));
  Check(fenrik::LineNumberAt(bytes, size) >= fenrik::LineNumberAt(bytes, size / 2));
  Intake(bytes, block);
  Unpack(bytes);
  return 0;
}
