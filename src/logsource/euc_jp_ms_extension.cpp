/*
 * Maps between the CP932 extension codes and EUC-JP by looking up generated tables, which are
 * included into this file's unnamed namespace. Bytes outside a table's range give -1 or a default
 * EucCode.
 */
#include "logsource/euc_jp_ms_extension.h"

namespace fenrik {
namespace {

#include "euc_jp_ms_tables.inc"

}  // namespace

// Rows and cells each run 0xA1-0xFE, so the table is 94 by 94; a zero entry has no CP932 code and
// gives -1.
int Cp932OfEucSupplement(uint8_t first, uint8_t second) {
  if (first < 0xA1 || first > 0xFE || second < 0xA1 || second > 0xFE) return -1;
  const uint16_t code = kEucSupplement[(first - 0xA1) * 94 + second - 0xA1];
  return code == 0 ? -1 : code;
}

// Leads run 0xF0-0xFC and trails 0x40-0xFC, which is 189 per lead.
EucCode EucOfCp932Extension(uint8_t lead, uint8_t trail) {
  if (lead < 0xF0 || lead > 0xFC || trail < 0x40 || trail > 0xFC) return {};
  const uint32_t packed = kEucOfExtension[(lead - 0xF0) * 189 + trail - 0x40];
  EucCode code;
  // The top byte of the packed value holds the length, and the code bytes follow from bits 23-16
  // downward.
  code.size = static_cast<uint8_t>(packed >> 24);
  for (int k = 0; k < code.size; ++k) code.bytes[k] = static_cast<uint8_t>(packed >> (16 - 8 * k));
  return code;
}

}  // namespace fenrik
