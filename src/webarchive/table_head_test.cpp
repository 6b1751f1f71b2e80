/*
 * Compares AppendTableHead's output with whole expected strings: it appends after text already in
 * the buffer, keeps the headings in the given order, and leaves the body open with a line end.
 * Utf8 turns u8 literals into std::string so the results compare directly.
 */
#include "webarchive/table_head.h"

#include <gtest/gtest.h>

#include <string>

namespace fenrik::web {
namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(TableHeadTest, WritesTheClassAndEveryHeadingInOrder) {
  std::string rooms = "<h2>F</h2>\n";
  AppendTableHead(rooms, "rooms", {u8"会議室", u8"発言数", u8"期間"});
  EXPECT_EQ(rooms, Utf8(u8"<h2>F</h2>\n<table class=\"rooms\"><thead><tr><th>会議室</th><th>発言数</th><th>期間</th>"
                        u8"</tr></thead><tbody>\n"));

  std::string rank;
  AppendTableHead(rank, "rank", {u8"順位", u8"ID", u8"ハンドル", u8"発言文字数", u8"発言数", u8"平均文字数"});
  EXPECT_EQ(rank, Utf8(u8"<table class=\"rank\"><thead><tr><th>順位</th><th>ID</th><th>ハンドル</th><th>発言文字数</th>"
                       u8"<th>発言数</th><th>平均文字数</th></tr></thead><tbody>\n"));
}

}  // namespace
}  // namespace fenrik::web
