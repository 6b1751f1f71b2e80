#pragma once
// The fixed files of every site: the style sheet and the search page's script.
#include <string_view>

namespace fenrik::web {

std::string_view StyleSheet();
std::string_view SearchScript();

}  // namespace fenrik::web
