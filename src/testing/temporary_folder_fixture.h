#pragma once
// A Google Test fixture with a temporary folder of its own, removed after
// the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/temporary_folder.h"

namespace fenrik::testing_support {

class TemporaryFolderTest : public ::testing::Test {
 protected:
  // Writes `bytes` to the file `name` in the folder; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) { return folder_.Write(name, bytes); }

  TemporaryFolder folder_;
  const std::filesystem::path dir_{folder_.path()};
};

}  // namespace fenrik::testing_support
