/*
 * Gives each TextEncoding its display name and reads a --input-encoding value by matching it, case
 * aside, against one fixed table of names.
 */
#include "logsource/text_encoding.h"

#include <array>
#include <utility>

namespace fenrik {
namespace {

// Names are stored in lower case, since EqualIgnoringCase folds only its first argument; "UTF-8"
// finds the "utf-8" entry.
constexpr std::array<std::pair<std::string_view, InputEncoding>, 6> kChoices = {{
    {"auto", InputEncoding::kAuto},
    {"cp932", InputEncoding::kCp932},
    {"utf-8", InputEncoding::kUtf8},
    {"utf-16", InputEncoding::kUtf16},
    {"euc-jp", InputEncoding::kEucJp},
    {"iso-2022-jp", InputEncoding::kIso2022Jp},
}};

// Folds ASCII capitals of `a` only and compares `b` as given, so "Euc-JP" equals "euc-jp" but not
// the reverse order.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view TextEncodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kCp932: return "CP932";
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kUtf16Le: return "UTF-16LE";
    case TextEncoding::kUtf16Be: return "UTF-16BE";
    case TextEncoding::kEucJp: return "EUC-JP";
    case TextEncoding::kIso2022Jp: return "ISO-2022-JP";
  }
  // Reached only by a value outside the listed enumerators; it reads as CP932.
  return "CP932";
}

std::optional<InputEncoding> ParseInputEncoding(std::string_view text) {
  for (const auto& [name, choice] : kChoices)
    if (EqualIgnoringCase(text, name)) return choice;
  return std::nullopt;
}

// Kept in step with kChoices by hand.
std::string_view InputEncodingChoices() { return "auto|cp932|utf-8|utf-16|euc-jp|iso-2022-jp"; }

}  // namespace fenrik
