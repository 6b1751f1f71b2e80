#pragma once
// Where a test finds the project's files (the samples) and the build's (the
// programs, the generated icons). No absolute path is compiled into a test,
// so that a fresh clone elsewhere compiles the same objects as the compiler
// cache holds: the build folder is the one above the test program that holds
// CMakeCache.txt, and the project's folder is the one that cache names.
// FENRIK_BINARY_DIR and FENRIK_SOURCE_DIR in the environment take precedence.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace fenrik::testing_support {

// The build's top folder (the one holding CMakeCache.txt).
inline const std::string& BinaryDir() {
  static const std::string dir = [] {
    if (const char* value = ::getenv("FENRIK_BINARY_DIR"); value && *value) return std::string(value);
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    std::error_code error;
    for (std::filesystem::path dir = program.parent_path(); dir != dir.root_path(); dir = dir.parent_path()) {
      if (std::filesystem::exists(dir / "CMakeCache.txt", error)) return dir.string();
    }
    throw std::runtime_error("no folder above " + program.string() + " holds CMakeCache.txt");
  }();
  return dir;
}

// The project's top folder (the one holding samples/).
inline const std::string& SourceDir() {
  static const std::string dir = [] {
    if (const char* value = ::getenv("FENRIK_SOURCE_DIR"); value && *value) return std::string(value);
    std::ifstream cache(BinaryDir() + "/CMakeCache.txt");
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    for (std::string line; std::getline(cache, line);) {
      if (line.compare(0, key.size(), key) == 0) return line.substr(key.size());
    }
    throw std::runtime_error(BinaryDir() + "/CMakeCache.txt names no project folder");
  }();
  return dir;
}

// A sample log of samples/ by its file name.
inline std::string SamplePath(const std::string& name) { return SourceDir() + "/samples/" + name; }

}  // namespace fenrik::testing_support
