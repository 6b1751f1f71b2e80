/*
 * Builds the messages of the input edge, each opening with the file's name and a colon, by joining
 * strings; counts and line numbers go in through std::to_string.
 */
#include "logsource/input_messages.h"

namespace fenrik {

std::string NotALogMessage(std::string_view name) {
  return std::string(name) + ": not a forum log (binary data)";
}

std::string DamagedPackedMessage(std::string_view name, std::string_view reason) {
  return std::string(name) + ": damaged packed file (" + std::string(reason) + ")";
}

std::string UnpacksTooFarMessage(std::string_view name, std::string_view limit) {
  return std::string(name) + ": unpacks to more than " + std::string(limit) + "; not read";
}

std::string ReplacedCharactersMessage(std::string_view name, size_t count, std::string_view encoding,
                                      size_t first_line) {
  // The noun follows the count: 1 gives "1 character", while 0 or 2 give "characters".
  return std::string(name) + ": " + std::to_string(count) + (count == 1 ? " character" : " characters") +
         " not in CP932 or not valid " + std::string(encoding) + ", read as 〓 (the first in line " +
         std::to_string(first_line) + ")";
}

std::string UnrecognisedEncodingMessage(std::string_view name) {
  return std::string(name) + ": encoding not recognised; read as CP932 (--input-encoding chooses another)";
}

}  // namespace fenrik
