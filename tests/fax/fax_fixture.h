// What the fax tests share: each test in a fresh folder of its own (the data
// files, faxmng.log and printed/ land there), the private session bus, the
// headless driver, the stand-in fax manager as peer, and the data files
// filled as a test needs them.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data.h"
#include "data/files.h"
#include "fax/fax_queue.h"
#include "runtime/headless/driver.h"
#include "runtime/printer.h"
#include "support/private_bus.h"
#include "support/records.h"
#include "tests/fax/fax_peer.h"

namespace faxtest {

class InFaxFolder : public testing::Test {
 protected:
  // The bus is asked for again in each test, so a bus that could not start is
  // every test's failure (a failure of the suite's set-up only skips them).
  static void SetUpTestSuite() { testsupport::usePrivateBus(); }

  void SetUp() override {
    ASSERT_TRUE(testsupport::usePrivateBus());
    before_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zentil-fax-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    const char* path = std::getenv("PATH");
    path_ = path ? path : "";
    // faxmng hands every send to HylaFAX: no test reaches a real fax server.
    const char* server = std::getenv("FAXSERVER");
    faxServer_ = server ? server : "";
    ::setenv("FAXSERVER", "no-fax-server.invalid", 1);
    InitializeGlobals();
    FaxQueue().clear();
    rt::setPrinterName("Office");
    ASSERT_FALSE(faxServiceOnBus()) << "a fax manager is left over";
  }

  void TearDown() override {
    fax.stop();
    endServingProgram();
    ::setenv("PATH", path_.c_str(), 1);
    if (faxServer_.empty()) ::unsetenv("FAXSERVER");
    else ::setenv("FAXSERVER", faxServer_.c_str(), 1);
    EXPECT_EQ(CustomersUseCount, 0);
    EXPECT_EQ(ProductsUseCount, 0);
    std::filesystem::current_path(before_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The PATH of a machine on which no fax manager can be found.
  void noFaxManagerOnPath() { ::setenv("PATH", "/usr/bin:/bin", 1); }
  // The PATH with the folder faxmng is built in.
  void faxManagerOnPath() { ::setenv("PATH", (std::string(ZENTIL_BINARY_DIR) + ":" + path_).c_str(), 1); }

  rt::headless::Driver ui;
  FaxManagerPeer fax;
  std::filesystem::path folder_;

 private:
  std::filesystem::path before_;
  std::string path_;
  std::string faxServer_;
};

}  // namespace faxtest
