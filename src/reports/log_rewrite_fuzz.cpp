// Fuzz target: the log rewriting over an arbitrary small log with every
// option. The first two bytes pick the options; the rest is the log. The
// output goes to a scratch file; a run may end with the system's message.
#include <cstddef>
#include <cstdint>

#include "testing/counting_sink.h"
#include "testing/fuzz_support.h"
#include "logmodel/fenrik_error.h"
#include "reports/log_rewrite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const unsigned bits = data[0] | (data[1] << 8);
  fenrik::ProcessingSettings settings;
  settings.InputFile.path = fenrik::fuzz::WriteScratch("in.log", data + 2, size - 2);
  settings.InputFile.text = "in.log";
  settings.OutputFile.path = fenrik::fuzz::ScratchFolder() + "/out.log";
  settings.OutputFile.text = "out.log";
  settings.AlignLastNumber = bits & 0x001;
  settings.LastNumberText = (bits & 0x002) ? "00500" : "65000";
  settings.RemoveDelimiters = bits & 0x004;
  settings.RemoveEof = bits & 0x008;
  settings.RemoveTabs = bits & 0x010;
  settings.TrimLineEnds = bits & 0x020;
  settings.RecountComments = bits & 0x040;
  settings.SkipDeleted = bits & 0x080;
  settings.ForumHeaders = (bits & 0x100) ? 1 : 0;
  settings.PeriodKind = (bits & 0x200) ? 1 : 0;
  settings.StartNumberText = (bits & 0x400) ? "00010" : "00001";
  settings.EndNumberText = (bits & 0x800) ? "00100" : "65000";
  settings.StartDate = *fenrik::DateTime::FromParts(1997, 1, 1);
  settings.EndDate = *fenrik::DateTime::FromParts((bits & 0x1000) ? 1999 : 2086, 12, 31);
  const bool delimiter_switch = bits & 0x2000;
  const fenrik::DateTime now = *fenrik::DateTime::FromParts(2001, 2, 3, 4, 5, 0);
  fenrik::fuzz::CountingSink sink;
  try {
    fenrik::LogOut(settings, now, delimiter_switch, sink);
  } catch (const fenrik::FenrikError&) {
  }
  return 0;
}
