#pragma once
// The part of eucJP-ms that the JIS X 0208 arithmetic (jis_code.h) does not
// give: the supplementary set (three bytes from 0x8F in EUC-JP, ESC $ ( D in
// ISO-2022-JP), where eucJP-ms keeps the IBM extensions and half of the
// user-defined characters, and the EUC-JP codes of CP932's leads 0xF0-0xFC.
// The tables are made at build time from the C library's EUC-JP-MS converter.
#include <cstdint>

namespace fenrik {

// The CP932 code (as Cp932CodeOf gives it) of the supplementary character
// 0x8F `first` `second` (both 0xA1-0xFE); -1 when CP932 cannot hold it.
int Cp932OfEucSupplement(uint8_t first, uint8_t second);

// How eucJP-ms writes the CP932 character `lead` `trail` for a lead of
// 0xF0-0xFC: two bytes (a user-defined character in rows 85-94) or three
// (0x8F and two: the IBM extensions and the rest of the user-defined ones);
// size 0 when it has no code for it.
struct EucCode {
  uint8_t bytes[3] = {0, 0, 0};
  uint8_t size = 0;
};
EucCode EucOfCp932Extension(uint8_t lead, uint8_t trail);

}  // namespace fenrik
