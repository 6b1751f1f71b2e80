#include "cli/json_text.h"

#include <cstdio>

#include "logmodel/cp932.h"

namespace fenrik::cli {

void AppendJsonUtf8String(std::string& out, std::string_view utf8) {
  out += '"';
  for (char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view cp932) {
  AppendJsonUtf8String(out, Cp932ToUtf8(cp932));
}

}  // namespace fenrik::cli
