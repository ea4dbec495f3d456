// Test entry point: the platform (offscreen under ./test), a fresh working
// folder for the process so no test writes data files into the build tree,
// and GoogleTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stdlib.h>
#include <unistd.h>

#include "runtime/platform.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  rt::initPlatform(argc, argv);
  std::string folder = (std::filesystem::temp_directory_path() / "zentil-test-XXXXXX").string();
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) return 2;
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(folder, ignored);
  return result;
}
