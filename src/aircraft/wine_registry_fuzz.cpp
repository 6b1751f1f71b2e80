// Fuzz target: the Wine registry reader over arbitrary bytes, taken as both
// registry files, and the look-ups AirCraft 97's discovery makes, plus one
// of a key named in the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "aircraft/wine_registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The bytes before the first NUL are the system file, the rest the user file.
  const size_t split = text.find('\0');
  const std::string_view system = text.substr(0, split);
  const std::string_view user = split == std::string_view::npos ? text : text.substr(split + 1);
  fenrik::WineRegistry registry(fenrik::WineRegistryFile::Parse(system), fenrik::WineRegistryFile::Parse(user));

  std::string_view named;
  const size_t open = text.find('[');
  const size_t close = open == std::string_view::npos ? open : text.find(']', open);
  if (close != std::string_view::npos) named = text.substr(open + 1, close - open - 1);
  const std::string_view keys[] = {
      "Software\\Classes\\AirCraft.Application\\Clsid",
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\AirCraft 97",
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
      "AirCraft.Application\\Clsid",
      named,
      "",
  };
  for (fenrik::RegistryRoot root : {fenrik::RegistryRoot::kClassesRoot, fenrik::RegistryRoot::kLocalMachine,
                                    fenrik::RegistryRoot::kCurrentUser}) {
    for (std::string_view key : keys) {
      registry.KeyExists(root, key);
      for (std::string_view name : {"", "DisplayName", "Programs", "UninstallString"})
        registry.ReadString(root, key, name);
    }
  }
  return 0;
}
