#pragma once
// Where a test finds the project's files (the samples) and the build's (the
// programs, the generated icons). CTest hands both over in the environment
// (FENRIK_SOURCE_DIR, FENRIK_BINARY_DIR), so that no absolute path is
// compiled into a test and a fresh clone compiles the same objects; a test
// program started by hand finds them from where it runs instead.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace fenrik::testing_support {

namespace test_paths_detail {

inline std::string FromEnvironmentOr(const char* name, const std::filesystem::path& start,
                                     const char* marker) {
  if (const char* value = ::getenv(name); value && *value) return value;
  std::error_code error;
  for (std::filesystem::path dir = start; !dir.empty(); dir = dir.parent_path()) {
    if (std::filesystem::exists(dir / marker, error)) return dir.string();
    if (dir == dir.root_path()) break;
  }
  throw std::runtime_error(std::string(name) + " is not set and no folder above " + start.string() +
                           " holds " + marker);
}

}  // namespace test_paths_detail

// The project's top folder (the one holding samples/).
inline const std::string& SourceDir() {
  static const std::string dir = test_paths_detail::FromEnvironmentOr(
      "FENRIK_SOURCE_DIR", std::filesystem::current_path(), "samples/fsample1.log");
  return dir;
}

// The build's top folder (the one holding CMakeCache.txt).
inline const std::string& BinaryDir() {
  static const std::string dir = test_paths_detail::FromEnvironmentOr(
      "FENRIK_BINARY_DIR", std::filesystem::read_symlink("/proc/self/exe").parent_path(), "CMakeCache.txt");
  return dir;
}

// A sample log of samples/ by its file name.
inline std::string SamplePath(const std::string& name) { return SourceDir() + "/samples/" + name; }

}  // namespace fenrik::testing_support
