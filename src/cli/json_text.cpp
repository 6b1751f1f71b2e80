/*
 * Both functions build on AppendJsonText; the CP932 one first converts its bytes with Cp932ToUtf8.
 */
#include "cli/json_text.h"

#include "export/json_escape.h"
#include "logmodel/cp932.h"

namespace fenrik::cli {

void AppendJsonUtf8String(std::string& out, std::string_view utf8) { AppendJsonText(out, utf8); }

void AppendJsonString(std::string& out, std::string_view cp932) {
  AppendJsonText(out, Cp932ToUtf8(cp932));
}

}  // namespace fenrik::cli
