// Test entry point: the platform (offscreen under ./test), a fresh working
// folder for the process so no test writes data files (nor settings) where
// they would stay, GoogleTest, and no death by SIGPIPE when a child station is
// gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "runtime/platform.h"

int main(int argc, char** argv) {
  // A test that writes to a pipe of a child it killed gets EPIPE, not the end of the run.
  signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleTest(&argc, argv);
  std::string folder = (std::filesystem::temp_directory_path() / "zentil-test-XXXXXX").string();
  if (!mkdtemp(folder.data()) || chdir(folder.c_str()) != 0) return 2;
  // Settings the tests keep (the frame's place) stay in the folder too.
  setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
  rt::initPlatform(argc, argv);
  int result = RUN_ALL_TESTS();
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(folder, ignored);
  return result;
}
