#pragma once
// The texts of the input edge (CP932 bytes, each naming the file as the user
// sees it: the file's name, or PACKED/MEMBER for a member of a packed file).
#include <cstddef>
#include <string>
#include <string_view>

namespace fenrik {

// "%s: not a forum log (binary data)"
std::string NotALogMessage(std::string_view name);
// "%s: damaged packed file (%s)", with libarchive's reason.
std::string DamagedPackedMessage(std::string_view name, std::string_view reason);
// "%s: unpacks to more than %s; not read"
std::string UnpacksTooFarMessage(std::string_view name, std::string_view limit);
// "%s: %zu characters not in CP932 or not valid %s, read as 〓 (the first in line %zu)"
std::string ReplacedCharactersMessage(std::string_view name, size_t count, std::string_view encoding,
                                      size_t first_line);
// "%s: encoding not recognised; read as CP932 (--input-encoding chooses another)"
std::string UnrecognisedEncodingMessage(std::string_view name);

}  // namespace fenrik
