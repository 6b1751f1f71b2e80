#pragma once
// What was found of a log on its way in: whether it was packed, its encoding
// and its line ends; and that said in one line for the log information, the
// reader's status line and `fenrik-cli info`.
#include <string>

#include "logsource/cp932_to_text.h"
#include "logsource/encoding_detection.h"
#include "logsource/line_ends.h"

namespace fenrik {

struct LogForm {
  std::string packed;          // empty, or the packed file's format ("ZIP", "tar.gz", ...)
  DetectedEncoding encoding;
  LineEnds line_ends;
  bool jis_lookalikes = false;  // UTF-8, UTF-16: the text used WAVE DASH for ～ and the like

  // A log whose bytes the core reads as they are: CP932 (or not recognised), not packed.
  bool ReadAsIs() const { return packed.empty() && encoding.encoding == TextEncoding::kCp932; }
  // The form a cleaned copy is written back in: the encoding and line ends the log had.
  TextForm WriteBackForm() const;
};

// What was found, and what it was read as, in one line (CP932):
//
//   [PACKED, ]ENCODING[ (BOM)][, LINE ENDS][ → CP932, CR LF]
//
// PACKED is the packed file's format; ENCODING one of TextEncodingName's, or
// "unknown encoding" for bytes that fit none (read as CP932); LINE ENDS
// "CR LF", "LF" or "CR", "mostly LF" and the like when mixed, and left out
// when the log has none. The arrow part is there when the log was converted:
// another encoding, or line ends other than CR LF, or an unknown encoding.
// Examples:
//
//   UTF-8 (BOM), LF → CP932, CR LF
//   gzip, EUC-JP, mostly LF → CP932, CR LF
//   ZIP, CP932, CR LF
//
// Empty for a log as captured: CP932 with CR LF line ends (or none), not packed.
std::string DescribeLogForm(const LogForm& form);

}  // namespace fenrik
