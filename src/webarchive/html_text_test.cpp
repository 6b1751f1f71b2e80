/*
 * Tests the web archive's text entry: each markup character becomes a reference, control bytes
 * become visible pictures, CP932 is converted before escaping, and carriage returns go only when
 * asked.
 */
#include "webarchive/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace fenrik::web {
namespace {

TEST(HtmlTextTest, EscapesEveryMarkupCharacter) {
  struct Case {
    std::string in;
    // Expected bytes are written as a u8 literal, since this file's narrow literals may not be
    // UTF-8.
    std::u8string out;
  };
  // Escaping is applied again to text already escaped, so "&amp;" grows to "&amp;amp;".
  const Case cases[] = {
      {"plain text", u8"plain text"},
      {"<script>alert('x')</script>", u8"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"a & b && c", u8"a &amp; b &amp;&amp; c"},
      {"&amp;", u8"&amp;amp;"},
      {"\"quoted\" attr", u8"&quot;quoted&quot; attr"},
      {"", u8""},
      // A delimiter line's backspace, an end-of-file mark, DEL: visible pictures.
      {" \b", u8" \u2408"},
      {"end\x1a", u8"end\u241a"},
      {"\x7f\tx", u8"\u2421\tx"},
  };
  for (const Case& c : cases) {
    // The prefix checks that text is appended and that escaping starts at the old end, leaving
    // earlier bytes alone.
    std::string out = "kept:";
    AppendEscaped(out, c.in);
    EXPECT_EQ(out, "kept:" + std::string(reinterpret_cast<const char*>(c.out.c_str()))) << c.in;
  }
}

TEST(HtmlTextTest, ConvertsCp932ThenEscapes) {
  std::string out;
  // "勉強" in CP932, then markup; a trailing lead byte alone is no character.
  AppendEscapedCp932(out, std::string("\x95\xd7\x8b\xad<&>\x81\x60") + "\x82");
  EXPECT_EQ(out, std::string(reinterpret_cast<const char*>(u8"勉強&lt;&amp;&gt;～\uFFFD")));
}

TEST(HtmlTextTest, DropsCarriageReturnsOnlyWhenAsked) {
  std::string kept;
  AppendEscapedCp932(kept, "a\r\nb<\r\n");
  EXPECT_EQ(kept, "a\r\nb&lt;\r\n");
  std::string dropped;
  AppendEscapedCp932(dropped, "a\r\nb<\r\n", true);
  // With drop_cr each CR vanishes and LF stays, so CR LF becomes LF.
  EXPECT_EQ(dropped, "a\nb&lt;\n");
}

}  // namespace
}  // namespace fenrik::web
