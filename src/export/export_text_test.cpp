// The texts the export formats are made of: bodies as exported, JSON
// strings, and mail header fields a mail reader decodes.
#include <gtest/gtest.h>

#include <string>

#include "export/export_record.h"
#include "export/json_escape.h"
#include "export/mail_header.h"

namespace fenrik {
namespace {

TEST(ExportBodyTest, LineEndsBecomeNewlinesAndTrailingNoiseGoes) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb\n", "a\nb\n"},              // a lone CR ends a line too
      {"a\r\n\x1a", "a\n"},              // the end-of-file mark of a capture
      {"a\r\n\x1a\x1a\0\0", "a\n"},      // and NUL padding after it
      {"a\x1a" "b\r\n", "a\x1a" "b\n"},  // inside the text it stays
      {"a\r\n\r\n", "a\n\n"},            // trailing blank lines are the message's
      {"  x \r\n", "  x \n"},            // blanks are kept
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendBodyLines(out, std::string_view(c.in.data(), c.in.size()));
    EXPECT_EQ(out, c.out) << c.in;
  }
}

TEST(ExportJsonTest, EscapesQuotesBackslashesAndControls) {
  std::string out;
  AppendJsonText(out, std::string("a\"b\\c\nd\te\x01\x7f") + "\xE3\x81\x82");
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\nd\\te\\u0001\\u007f\xE3\x81\x82\"");
}

TEST(MailHeaderTest, PlainAsciiStaysAndTheRestBecomesEncodedWords) {
  std::string ascii;
  AppendEncodedText(ascii, "Re: hello");
  EXPECT_EQ(ascii, "Re: hello");
  std::string japanese;
  AppendEncodedText(japanese, "\xE3\x81\x82");  // "あ"
  EXPECT_EQ(japanese, "=?UTF-8?B?44GC?=");
  // Text that looks like an encoded-word is encoded, or a reader would decode it.
  std::string lookalike;
  AppendEncodedText(lookalike, "=?x?=");
  EXPECT_EQ(lookalike.substr(0, 10), "=?UTF-8?B?");
}

TEST(MailHeaderTest, LongTextIsFoldedIntoWordsOfWholeCharacters) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += "\xE3\x81\x82";  // 120 bytes
  std::string out;
  AppendEncodedText(out, text);
  size_t words = 0;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find("\n ", start);
    if (end == std::string::npos) end = out.size();
    const std::string word = out.substr(start, end - start);
    EXPECT_LE(word.size(), 75u) << word;
    EXPECT_EQ(word.substr(0, 10), "=?UTF-8?B?");
    ++words;
    start = end + (end < out.size() ? 2 : 0);
  }
  EXPECT_EQ(words, 3u);  // 45 bytes (15 characters) a word
}

TEST(MailHeaderTest, DisplayNamesAreQuotedOrEncoded) {
  std::string quoted;
  AppendDisplayName(quoted, "Ken \"K\" \\");
  EXPECT_EQ(quoted, "\"Ken \\\"K\\\" \\\\\"");
  std::string encoded;
  AppendDisplayName(encoded, "\xE3\x81\xBD\xE3\x81\xA1");  // "ぽち"
  EXPECT_EQ(encoded, "=?UTF-8?B?44G944Gh?=");
}

TEST(MailHeaderTest, DatesInTheServiceZone) {
  std::string out;
  AppendMailDate(out, *DateTime::FromParts(1998, 4, 1, 12, 34));
  EXPECT_EQ(out, "Wed, 01 Apr 1998 12:34:00 +0900");
}

}  // namespace
}  // namespace fenrik
