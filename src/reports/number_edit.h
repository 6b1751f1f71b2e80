#pragma once
// The exit rule of the five-digit number fields (and of the batch front end's
// number options): digits typed from the left move to the right, blanks
// become zeros, a value outside 1..65000 falls back.
#include <string>
#include <string_view>

namespace fenrik {

// "12   " -> "00012", "1 2  " -> "00102", "     " -> `fallback`, "70000" -> `fallback`.
std::string NormaliseNumberEdit(std::string text, std::string_view fallback);

}  // namespace fenrik
