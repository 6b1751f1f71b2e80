#pragma once
// Header fields of Internet mail (RFC 5322) from UTF-8 texts: encoded-words
// (RFC 2047, base64 of UTF-8) for what is not plain ASCII, quoted display
// names, and the date form with the service's +0900.
#include <string>
#include <string_view>

#include "logmodel/date_time.h"

namespace fenrik {

// True when `text` is printable ASCII only (blanks included).
bool IsPlainAscii(std::string_view text);

// Appends `utf8` as an unstructured field body: as it is when plain ASCII,
// otherwise as encoded-words "=?UTF-8?B?...?=" of at most 75 characters
// (whole characters each), folded onto continuation lines ("\n ").
void AppendEncodedText(std::string& out, std::string_view utf8);

// Appends a display name: a quoted-string when plain ASCII ("a \"b\""),
// encoded-words otherwise.
void AppendDisplayName(std::string& out, std::string_view utf8);

// "Wed, 01 Apr 1998 12:34:00 +0900".
void AppendMailDate(std::string& out, DateTime when);

}  // namespace fenrik
