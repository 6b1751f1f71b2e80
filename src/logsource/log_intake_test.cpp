#include "logsource/log_intake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logmodel/fenrik_error.h"
#include "logsource/cp932_to_text.h"
#include "testing/test_paths.h"
#include "testing/tool_output.h"

namespace fenrik {
namespace {

using testing_support::ToolOutput;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The intake over `bytes` in blocks of `block`, the text taken after each
// block when `streamed`.
struct Intake {
  std::string text;
  LogForm form;
  size_t replaced = 0;
  size_t first_line = 0;
};
Intake Take(std::string_view bytes, size_t block, bool streamed = false,
            InputEncoding choice = InputEncoding::kAuto) {
  LogIntake intake("log", choice, bytes.size());
  Intake result;
  for (size_t at = 0; at < bytes.size(); at += block) {
    intake.Add(bytes.substr(at, block));
    if (streamed) result.text += intake.TakeText();
  }
  intake.Finish();
  result.form = intake.form();
  result.text += intake.text();
  result.replaced = intake.replaced();
  result.first_line = intake.first_replaced_line();
  return result;
}

// A log that other tools converted, read and written back in the form it
// came in, is byte for byte what the tool made: so a cleaned copy written
// back can replace the original.
TEST(LogIntakeTest, ReadAndWrittenBackIsWhatTheToolMade) {
  const std::vector<std::string> commands = {
      "iconv -f CP932 -t UTF-8",  "iconv -f CP932 -t UTF-16", "iconv -f CP932 -t EUC-JP-MS",
      "nkf -x -S -w -Lu",         "nkf -x -S --oc=UTF-8-BOM", "nkf -x -S -e -Lm",
      "nkf -x -S -j",             "nkf -x -s -Lu",            "cat",
  };
  // The samples, and a few lines with the characters whose code points
  // converters choose differently (～ － ― ∥ ￥ ￠ ￡ ￢ ￣).
  const std::string lookalikes =
      "00001/65000 KBB86955  のんびり屋       ～の件\r\n(58)   99/12/20 21:00\r\n"
      "～－―∥￥￠￡￢￣ とｶﾀｶﾅ\r\n";
  for (const std::string name : {"fsample1.log", "foldpc.log", "lookalikes"}) {
    const std::string log =
        name == "lookalikes" ? lookalikes : testing_support::ReadWhole(testing_support::SamplePath(name));
    for (const std::string& command : commands) {
      SCOPED_TRACE(name + " through " + command);
      const std::string made = ToolOutput(command, log);
      const Intake read = Take(made, 1 << 16);
      EXPECT_TRUE(WithCrLf(read.text) == log);
      EXPECT_EQ(read.replaced, 0u);
      EXPECT_TRUE(ConvertFromCp932(WithCrLf(read.text), read.form.WriteBackForm()) == made);
    }
  }
}

TEST(LogIntakeTest, TheTextTakenAsItGrowsIsTheWholeText) {
  const std::string log = testing_support::ReadWhole(testing_support::SamplePath("froom3.log"));
  const std::string utf8 = ToolOutput("iconv -f CP932 -t UTF-8", log);
  for (size_t block : {size_t{1} << 10, size_t{1} << 16, size_t{1} << 20}) {
    const Intake streamed = Take(utf8, block, true);
    EXPECT_TRUE(streamed.text == log) << block;
  }
}

TEST(LogIntakeTest, TheLineOfTheFirstGeta) {
  // Line 4 holds the first character CP932 cannot hold; the line ends vary.
  const std::string text = Utf8(u8"一行目\r\n二行目\n三行目\r四行目 caf\u00E9\r\n五行目 \U0001F600\r\n");
  for (size_t block : {1, 2, 3, 5, 8, 64}) {
    for (bool streamed : {false, true}) {
      const Intake read = Take(text, block, streamed);
      EXPECT_EQ(read.replaced, 2u) << block;
      EXPECT_EQ(read.first_line, 4u) << block << (streamed ? " streamed" : "");
    }
  }
  // An LF that pairs with a CR of the block before ends no line of its own.
  const std::string split = Utf8(u8"あ\r\n\u00E9");
  EXPECT_EQ(Take(split, 4, true).first_line, 2u);
  EXPECT_EQ(Take(Utf8(u8"あい"), 2, true).first_line, 0u);
}

TEST(LogIntakeTest, BinaryDataIsNoLog) {
  const std::string png = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(100, '\0');
  try {
    Take(png, 16);
    FAIL() << "no error";
  } catch (const FenrikError& error) {
    EXPECT_EQ(error.message(), "log: not a forum log (binary data)");
  }
  // UTF-16, every other byte zero, is a log.
  const std::string utf16 = ToolOutput("iconv -f UTF-8 -t UTF-16LE", Utf8(u8"テスト abc\r\n"));
  EXPECT_EQ(Take(utf16, 4, false, InputEncoding::kUtf16).text, "テスト abc\r\n");
  EXPECT_EQ(Take(utf16, 4).text, "テスト abc\r\n");
}

TEST(LogIntakeTest, DecidesOnlyOnceTheStartIsThere) {
  // ASCII beyond the span, then UTF-8: not decided before the UTF-8 came.
  const std::string ascii(3 * kDetectionSpan, 'a');
  LogIntake intake("log", InputEncoding::kAuto, 0);
  intake.Add(ascii);
  EXPECT_FALSE(intake.decided());
  EXPECT_TRUE(intake.TakeText().empty());
  intake.Add(Utf8(u8"あ") + std::string(kDetectionSpan, 'b'));
  EXPECT_TRUE(intake.decided());
  EXPECT_EQ(intake.encoding().encoding, TextEncoding::kUtf8);
  intake.Finish();
  EXPECT_TRUE(intake.text() == ascii + "あ" + std::string(kDetectionSpan, 'b'));
  EXPECT_FALSE(StartIsEnough("abc"));
  EXPECT_TRUE(StartIsEnough("\x82\xA0" + std::string(kDetectionSpan, 'x')));
}

}  // namespace
}  // namespace fenrik
