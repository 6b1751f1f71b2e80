// Fuzz target: the message list builder over arbitrary bytes, with and
// without the delimiter switch. A log it cannot read ends with the system's
// message (a FenrikError); anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "logmodel/fenrik_error.h"
#include "logmodel/make_mes_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool delimiter_switch : {false, true}) {
    fenrik::MessageList list;
    try {
      fenrik::MakeMesList(list, text, delimiter_switch);
    } catch (const fenrik::FenrikError&) {
    }
    for (const fenrik::MessageRecord& record : list) {
      if (record.Number < 0 || record.CharCount < 0) std::abort();
      record.PostedAt.parts();
    }
  }
  return 0;
}
