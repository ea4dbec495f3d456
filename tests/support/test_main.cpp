// Test entry point: the platform (offscreen under ./test) and GoogleTest.
#include <gtest/gtest.h>

#include "runtime/platform.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  rt::initPlatform(argc, argv);
  return RUN_ALL_TESTS();
}
