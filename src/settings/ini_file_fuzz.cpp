// Fuzz target: the INI reader and the settings over arbitrary bytes. Reading
// and writing back keeps an untouched file byte for byte; the settings read
// from any file can be written into it and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/ini_file.h"
#include "settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fenrik::IniFile ini(bytes);
  if (ini.Text() != bytes) std::abort();

  const fenrik::DateTime today = *fenrik::DateTime::FromParts(2001, 2, 3);
  const fenrik::Settings settings = fenrik::ReadSettings(ini, today);
  fenrik::WriteSettings(settings, ini);
  fenrik::IniFile again(ini.Text());
  const fenrik::Settings reread = fenrik::ReadSettings(again, today);
  if (reread.log_files.size() > static_cast<size_t>(fenrik::kMaxSavedLogFiles)) std::abort();

  // A key named by the input, written and read back.
  const size_t cut = bytes.find('\0');
  if (cut != std::string_view::npos) {
    const std::string_view key = bytes.substr(0, cut);
    again.WriteString("FUZZ", key, "value");
    again.ReadString("FUZZ", key, "");
    again.ReadInteger("OPT", key, 0);
    fenrik::IniFile(again.Text());
  }
  return 0;
}
