#pragma once
// The encodings a log may come in, and the reading a user may force with
// --input-encoding. The core itself works on CP932 only; a log in another of
// these is converted to CP932 as it is read.
#include <optional>
#include <string_view>

namespace fenrik {

enum class TextEncoding {
  kCp932,
  kUtf8,
  kUtf16Le,
  kUtf16Be,
  kEucJp,      // with the NEC and IBM extension characters where eucJP-ms has them
  kIso2022Jp,  // with the NEC row-13 characters as converters of CP932 write them
};

// How a log is to be read: found from its bytes (kAuto), or as the user says.
enum class InputEncoding { kAuto, kCp932, kUtf8, kUtf16, kEucJp, kIso2022Jp };

// "CP932", "UTF-8", "UTF-16LE", "UTF-16BE", "EUC-JP", "ISO-2022-JP".
std::string_view TextEncodingName(TextEncoding encoding);

// The value of --input-encoding: "auto", "cp932", "utf-8", "utf-16", "euc-jp"
// or "iso-2022-jp" (any case); nullopt for anything else.
std::optional<InputEncoding> ParseInputEncoding(std::string_view text);

// The values ParseInputEncoding takes, for usage texts: "auto|cp932|...".
std::string_view InputEncodingChoices();

}  // namespace fenrik
