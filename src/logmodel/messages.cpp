/*
 * Builds the CP932 failure texts, each a fixed lead-in, the given file name or argument, and a
 * fixed tail.
 */
#include "logmodel/messages.h"

namespace fenrik {
namespace {

// Reserves the joined size so the three appends allocate at most once.
std::string Around(std::string_view before, std::string_view text, std::string_view after) {
  std::string out;
  out.reserve(before.size() + text.size() + after.size());
  out.append(before).append(text).append(after);
  return out;
}

}  // namespace

std::string CannotOpenMessage(std::string_view file_name) {
  return Around("ﾌｧｲﾙ ", file_name, " は開けません");
}
std::string CannotCreateMessage(std::string_view file_name) {
  return Around("ﾌｧｲﾙ ", file_name, " を作成できません");
}
std::string FileNotFoundMessage() { return "ﾌｧｲﾙが見つかりません"; }
// The text is quoted as given, with no escaping.
std::string NotIntegerMessage(std::string_view text) {
  return Around("'", text, "' は整数ではありません");
}
std::string NotDateMessage(std::string_view text) {
  return Around("'", text, "' は日付ではありません");
}
std::string NotDateTimeMessage(std::string_view text) {
  return Around("'", text, "' は日付または時刻ではありません");
}

}  // namespace fenrik
