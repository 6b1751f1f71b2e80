#pragma once
// The registry of a Wine prefix, read from its text files: system.reg holds
// HKEY_LOCAL_MACHINE, user.reg HKEY_CURRENT_USER, and HKEY_CLASSES_ROOT is the
// merge of their Software\Classes trees, the user's first. Keys under
// Software that a 32-bit program finds in the Wow6432Node view of a 64-bit
// prefix are found there as well. Nothing is ever written.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "aircraft/registry.h"

namespace fenrik {

// The keys and string values of one registry file. Key paths and value names
// are matched without regard to case.
class WineRegistryFile {
 public:
  // Parses the text of a .reg file of Wine; anything it does not understand
  // is passed over, so garbage yields an empty registry.
  static WineRegistryFile Parse(std::string_view text);
  // Reads and parses `path`; a missing or unreadable file is an empty registry.
  static WineRegistryFile Load(const std::string& path);

  bool HasKey(std::string_view key) const;
  // nullopt when the key or value is missing or not a string; CP932 text.
  std::optional<std::string> Value(std::string_view key, std::string_view name) const;

 private:
  // folded key path (UTF-8) -> folded value name -> value (UTF-8)
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> keys_;
};

class WineRegistry : public Registry {
 public:
  // `prefix` is the Wine prefix folder (native path); the files are read at once.
  explicit WineRegistry(const std::string& prefix);
  WineRegistry(WineRegistryFile system, WineRegistryFile user);

  bool KeyExists(RegistryRoot root, std::string_view key) const override;
  std::optional<std::string> ReadString(RegistryRoot root, std::string_view key,
                                        std::string_view name) const override;

 private:
  WineRegistryFile system_;
  WineRegistryFile user_;
};

// $WINEPREFIX, else ~/.wine; empty when neither can be told.
std::string DefaultWinePrefix();

}  // namespace fenrik
