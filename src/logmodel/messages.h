#pragma once
// The runtime failure texts every part of Fenrik reports with (CP932 bytes).
#include <string>
#include <string_view>

namespace fenrik {

std::string CannotOpenMessage(std::string_view file_name);    // "ﾌｧｲﾙ %s は開けません"
std::string CannotCreateMessage(std::string_view file_name);  // "ﾌｧｲﾙ %s を作成できません"
std::string FileNotFoundMessage();                            // "ﾌｧｲﾙが見つかりません"
std::string NotIntegerMessage(std::string_view text);         // "'%s' は整数ではありません"
std::string NotDateMessage(std::string_view text);            // "'%s' は日付ではありません"
std::string NotDateTimeMessage(std::string_view text);        // "'%s' は日付または時刻ではありません"

}  // namespace fenrik
