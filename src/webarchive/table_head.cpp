/*
 * Appends a table's opening markup, copying the class and each u8 heading byte for byte without
 * escaping. The caller writes the rows and closes tbody and table.
 */
#include "webarchive/table_head.h"

namespace fenrik::web {

void AppendTableHead(std::string& out, std::string_view css_class, std::initializer_list<std::u8string_view> headings) {
  out += "<table class=\"";
  out += css_class;
  out += "\"><thead><tr>";
  for (const std::u8string_view heading : headings) {
    out += "<th>";
    out.append(reinterpret_cast<const char*>(heading.data()), heading.size());
    out += "</th>";
  }
  out += "</tr></thead><tbody>\n";
}

}  // namespace fenrik::web
