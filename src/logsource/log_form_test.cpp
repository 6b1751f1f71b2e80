/*
 * Checks the one line DescribeLogForm writes across packings, encodings, BOMs and line ends, which
 * logs ReadAsIs accepts, and the TextForm WriteBackForm yields; Form builds a LogForm from three
 * parts and leaves jis_lookalikes false.
 */
#include "logsource/log_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fenrik {
namespace {

LogForm Form(std::string packed, DetectedEncoding encoding, LineEnds line_ends) {
  LogForm form;
  form.packed = std::move(packed);
  form.encoding = encoding;
  form.line_ends = line_ends;
  return form;
}

// The braces give usual, mixed and none in that order; kNone has no line end, so its usual kind
// stays CR LF.
constexpr LineEnds kCrLf{LineEnd::kCrLf, false, false};
constexpr LineEnds kLf{LineEnd::kLf, false, false};
constexpr LineEnds kNone{LineEnd::kCrLf, false, true};

TEST(LogFormTest, SaysWhatWasFoundInOneLine) {
  struct Case {
    LogForm form;
    std::string line;
  };
  // As the expected lines show, the encoding braces give encoding, BOM and recognised; a CP932 log
  // with mostly CR LF says nothing, because only a usual kind other than CR LF counts as
  // converted.
  const std::vector<Case> cases = {
      // A log as captured says nothing, as before.
      {Form("", {TextEncoding::kCp932, false, true}, kCrLf), ""},
      {Form("", {TextEncoding::kCp932, false, true}, kNone), ""},
      {Form("", {TextEncoding::kCp932, false, true}, {LineEnd::kCrLf, true, false}), ""},
      {Form("", {TextEncoding::kUtf8, true, true}, kLf), "UTF-8 (BOM), LF → CP932, CR LF"},
      {Form("", {TextEncoding::kUtf8, false, true}, kCrLf), "UTF-8, CR LF → CP932, CR LF"},
      {Form("", {TextEncoding::kUtf16Le, true, true}, kCrLf), "UTF-16LE (BOM), CR LF → CP932, CR LF"},
      {Form("", {TextEncoding::kCp932, false, true}, {LineEnd::kCr, false, false}), "CP932, CR → CP932, CR LF"},
      {Form("", {TextEncoding::kIso2022Jp, false, true}, kNone), "ISO-2022-JP → CP932, CR LF"},
      {Form("gzip", {TextEncoding::kEucJp, false, true}, {LineEnd::kLf, true, false}),
       "gzip, EUC-JP, mostly LF → CP932, CR LF"},
      {Form("ZIP", {TextEncoding::kCp932, false, true}, kCrLf), "ZIP, CP932, CR LF"},
      {Form("", {TextEncoding::kCp932, false, false}, kCrLf), "unknown encoding, CR LF → CP932, CR LF"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeLogForm(c.form), c.line);
}

TEST(LogFormTest, AsIsOnlyForCp932ThatIsNotPacked) {
  // ReadAsIs ignores line ends and recognition: CP932 with LF, or unrecognised bytes, are read as
  // they are, while packing or another encoding are not.
  EXPECT_TRUE(Form("", {TextEncoding::kCp932, false, true}, kLf).ReadAsIs());
  EXPECT_TRUE(Form("", {TextEncoding::kCp932, false, false}, kCrLf).ReadAsIs());
  EXPECT_FALSE(Form("ZIP", {TextEncoding::kCp932, false, true}, kCrLf).ReadAsIs());
  EXPECT_FALSE(Form("", {TextEncoding::kUtf8, false, true}, kCrLf).ReadAsIs());
}

TEST(LogFormTest, TheFormToWriteBackIn) {
  LogForm form = Form("", {TextEncoding::kUtf16Be, true, true}, {LineEnd::kCr, true, false});
  form.jis_lookalikes = true;
  // The mixed flag is dropped; only the usual CR, the encoding, the BOM and the lookalike choice
  // carry over.
  EXPECT_EQ(form.WriteBackForm(), (TextForm{TextEncoding::kUtf16Be, true, true, LineEnd::kCr}));
  // Without a line end, CR LF as the core writes them.
  EXPECT_EQ(Form("", {TextEncoding::kUtf8, false, true}, kNone).WriteBackForm().line_end, LineEnd::kCrLf);
}

}  // namespace
}  // namespace fenrik
