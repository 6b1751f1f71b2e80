#pragma once
// Tells a file that is plainly not text from a log, by its start: a known
// binary signature (PNG, JPEG, GIF, PDF, an executable), or more than 10% of
// control bytes other than CR, LF, TAB, BS, ESC and 0x1A (EOF) in its first
// kDetectionSpan bytes. A log with a few stray NUL bytes from a noisy line
// stays a log: damaged captures are real. UTF-16, whose every other byte may
// be zero, is to be told apart before (encoding_detection.h).
#include <string_view>

namespace fenrik {

bool IsBinaryData(std::string_view start);

}  // namespace fenrik
