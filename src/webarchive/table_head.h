#pragma once
// The opening of a table on the web archive's pages: its class and its
// column headings, after which the rows follow in its body.
#include <initializer_list>
#include <string>
#include <string_view>

namespace fenrik::web {

// Appends <table class="CLASS"><thead><tr><th>...</th>...</tr></thead><tbody>
// and a line end. The class and the headings are the program's own (u8
// literals) and are written as they are.
void AppendTableHead(std::string& out, std::string_view css_class, std::initializer_list<std::u8string_view> headings);

}  // namespace fenrik::web
