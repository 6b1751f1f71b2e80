#pragma once
// Finds the encoding of a log from its bytes. A log came in CP932; one that
// has been through other tools may be UTF-8 (with or without a byte order
// mark), UTF-16 (with one), EUC-JP or ISO-2022-JP. Only the start is looked
// at: the first kDetectionSpan bytes from the first byte that is not ASCII
// (or the first ISO-2022-JP escape), so that the usual CP932 log costs a scan
// of one small block.
//
// How: each encoding reads the span, counting its characters and its errors
// (bytes it cannot read, codes it leaves unassigned); the one with the fewest
// errors wins. Where they tie, which happens only with bytes that are all
// 0xA1-0xFE, CP932 half-width kana and EUC-JP are told apart by the share of
// kana (rows 4 and 5) among the EUC-JP characters, which real Japanese text
// is full of and kana read pairwise is not; UTF-8 wins a tie with CP932 only
// with characters of three bytes. An encoding fits when its errors are at
// most 1 + 2% of its characters.
#include <cstddef>
#include <string_view>

#include "logsource/text_encoding.h"

namespace fenrik {

inline constexpr size_t kDetectionSpan = size_t{1} << 16;

struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::kCp932;
  bool bom = false;         // the text starts with a byte order mark, which is not part of the log
  bool recognised = true;   // false: no encoding fits the bytes; the log is read as CP932

  bool operator==(const DetectedEncoding&) const = default;
};

// The encoding of `text` (the whole log, or as much of its start as is at
// hand). Text without a byte above 0x7F or an ISO-2022-JP escape is CP932.
DetectedEncoding DetectEncoding(std::string_view text);

// The encoding `choice` makes of `text`: DetectEncoding for kAuto; otherwise
// the chosen one, with its byte order mark if the text starts with one
// (UTF-16 without a mark is told big- or little-endian by where its zero
// bytes fall, little-endian when that says nothing).
DetectedEncoding ChooseEncoding(std::string_view text, InputEncoding choice);

// Where DetectEncoding looks from: the first byte above 0x7F or ISO-2022-JP
// designation at or after `from`; npos when there is none.
size_t DetectionStart(std::string_view text, size_t from = 0);

// The size of the byte order mark `detected` says `text` starts with.
size_t ByteOrderMarkSize(const DetectedEncoding& detected);

}  // namespace fenrik
