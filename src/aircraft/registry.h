#pragma once
// Read-only access to the registry values AirCraft 97 leaves behind. On
// Windows this would be the registry API; here it is Wine's text registry
// (wine_registry.h). Keys and values are CP932 text, as the ANSI registry
// functions give them; key paths use "\" between their parts.
#include <optional>
#include <string>
#include <string_view>

namespace fenrik {

enum class RegistryRoot { kClassesRoot, kLocalMachine, kCurrentUser };

class Registry {
 public:
  virtual ~Registry() = default;
  // Whether the key exists (could be opened for reading).
  virtual bool KeyExists(RegistryRoot root, std::string_view key) const = 0;
  // The string value `name` of `key` ("" names the default value); nullopt
  // when the key or the value does not exist or the value is not a string.
  virtual std::optional<std::string> ReadString(RegistryRoot root, std::string_view key,
                                                std::string_view name) const = 0;
};

}  // namespace fenrik
