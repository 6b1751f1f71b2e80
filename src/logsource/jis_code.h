#pragma once
// The arithmetic between a JIS X 0208 code (row and cell as two bytes
// 0x21-0x7E, the form ISO-2022-JP writes and EUC-JP writes with the high bit
// set) and the Shift_JIS pair CP932 gives the same place. It carries every
// row, so the NEC special characters of row 13 and the NEC-selected IBM
// extensions of rows 89-92 pass as converters of CP932 write them; rows past
// 94 (first byte 0x7F-0x92) are CP932's user-defined leads 0xF0-0xF9.
#include <cstdint>

namespace fenrik {

struct JisPair {
  uint8_t first;   // 0x21 + row - 1
  uint8_t second;  // 0x21 + cell - 1
};

struct SjisPair {
  uint8_t lead;
  uint8_t trail;
};

// `first` 0x21-0x92, `second` 0x21-0x7E.
inline SjisPair SjisOfJis(JisPair jis) {
  const int j1 = jis.first;
  const int j2 = jis.second;
  const int lead = (j1 + 1) / 2 + (j1 <= 0x5E ? 0x70 : 0xB0);
  const int trail = j2 + ((j1 & 1) ? (j2 <= 0x5F ? 0x1F : 0x20) : 0x7E);
  return {static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
}

// `lead` 0x81-0x9F or 0xE0-0xF9, `trail` 0x40-0x7E or 0x80-0xFC.
inline JisPair JisOfSjis(SjisPair sjis) {
  const int s1 = sjis.lead;
  const int s2 = sjis.trail;
  int j1 = (s1 - (s1 <= 0x9F ? 0x70 : 0xB0)) * 2 - 1;
  int j2;
  if (s2 >= 0x9F) {
    ++j1;
    j2 = s2 - 0x7E;
  } else {
    j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
  }
  return {static_cast<uint8_t>(j1), static_cast<uint8_t>(j2)};
}

}  // namespace fenrik
