/*
 * Wraps the core's CP932 converter for QString, handing QString's UTF-16 units straight to it as
 * char16_t.
 */
#include "components/cp932_qstring.h"

#include "logmodel/cp932.h"

namespace fenrik {

QString FromCp932(std::string_view cp932) { return QString::fromStdU16String(Cp932ToUtf16(cp932)); }

std::optional<std::string> ToCp932(const QString& text) {
  return Utf16ToCp932(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
}

std::string ToCp932Lossy(const QString& text) {
  // The lossy UTF-8 route runs only when the exact conversion fails.
  if (std::optional<std::string> bytes = ToCp932(text)) return *std::move(bytes);
  return Utf8ToCp932Lossy(text.toStdString());
}

}  // namespace fenrik
