// CheckOpenFile against real files, one test per way an open can end; the
// ways that do not hang on the file system on both stores; the Recover retry
// lets other windows go on while it waits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "common/check_open_file.h"
#include "runtime/detail/file_share_lock.h"
#include "runtime/data_folder.h"
#include "runtime/headless/driver.h"
#include "runtime/other_station.h"
#include "runtime/read_only_files.h"
#include "runtime/threads.h"
#include "support/reader_window.h"
#include "support/records.h"

namespace {

// Puts the CUSTOMERS file into a given state, runs CheckOpenFile on it under a headless driver,
// and compares the boxes shown, the halt text and what became of the file. checkTarget takes no
// arguments, so the file reaches it through the global target, which has to be set before the
// driver starts. Where someone else must hold the file, an OtherStation takes the lock, reports
// ready, and keeps it until finish() lets it run on to its end.
Customers* target = nullptr;
void checkTarget() { CheckOpenFile(*target); }

struct CheckOpenFileTest : ::testing::TestWithParam<Store> {
  void SetUp() override {
    if (folder.skipped()) GTEST_SKIP() << folder.skipReason();
    InitializeGlobals();
    // Each test has a fixture of its own, so the pointer must be set anew; the one left by an
    // earlier test points at a file that is gone.
    target = &file;
  }
  // Runs CheckOpenFile on a runtime thread, answering its boxes in turn.
  void run(std::vector<int> answers = {}) {
    rt::headless::Driver ui;
    ui.start(checkTarget);
    for (int answer : answers) {
      if (!ui.hasDialog()) break;
      ui.answer(answer);
    }
    // The box that announces the end needs its OK before the halt text is there to read. With the
    // answers {Yes} and a rebuild that fails, Yes goes to the first box and this OK to the second.
    if (ui.hasDialog()) ui.answer(rt::button::Ok);
    shown = ui.messagesShown();
    halt = ui.haltText();
    exitCode = ui.exitCode();
  }
  void makeFile(int records) {
    ASSERT_TRUE(file.create().ok());
    ASSERT_TRUE(file.open().ok());
    for (Long id = 1; id <= records; ++id) {
      file.buffer() = Customer(id, "Company");
      ASSERT_TRUE(file.add().ok());
    }
    // Left open, the file would take CheckOpenFile down its already-open way instead of the one
    // under test.
    file.close();
  }
  // Declared before the file, so the folder is there when the file is built and goes only after
  // the file has been destroyed.
  DataFolder folder{GetParam()};
  Customers file{customersFileDesc()};
  std::vector<rt::MessageBoxRequest> shown;
  std::string halt;
  int exitCode = -1;
};

TEST_P(CheckOpenFileTest, AMissingFileIsCreatedAndOpenedSilently) {
  run();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(file.accessMode(), 0x42);
  EXPECT_EQ(halt, "");
}

TEST_P(CheckOpenFileTest, AnOpenOrAlreadyOpenFileReturnsSilently) {
  makeFile(1);
  run();
  EXPECT_TRUE(file.isOpen());
  run();   // 52: already open
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(file.isOpen());
}

TEST_P(CheckOpenFileTest, ALockedFileIsOpenedOnceItsHolderLetsGo) {
  makeFile(1);
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open(rt::access::Alone).ok()) return 1;
    self.readyAndWait();
    // Holding on for 300 ms after the release gives CheckOpenFile time to meet the lock, yet ends
    // well inside its 10 s of retries.
    usleep(300 * 1000);
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  // Proves that the lock is in force; without this a run that never had to wait would pass as
  // well.
  EXPECT_EQ(Customers(customersFileDesc()).open().code, rt::err::FileLocked);
  // finish() comes back with the station's result, so it waits for the station's end; on a thread
  // of its own it leaves run() free to start while the file is still held.
  std::thread letGo([&] { other.finish(); });
  run();
  letGo.join();
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(file.isOpen());
}

// The retry waits its 10 s by yielding: another window reads its file
// meanwhile, and then message 30 tells the lock and the program ends.
rt::ThreadId checking = 0;
TEST_P(CheckOpenFileTest, AFileStillHeldAfterTheRecoverWaitEndsWithFileAccessErrorWhileOtherWindowsGoOn) {
  makeFile(1);
  testsupport::Products products(productsFileDesc());
  FillFile(products, {Product(1, "Apples")});
  ASSERT_TRUE(products.open().ok());
  testsupport::reader() = {&products};
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open(rt::access::Alone).ok()) return 1;
    self.readyAndWait();
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  rt::headless::Driver ui;
  // Waits are held for the whole program at first, as the checking thread has no id until it is
  // started; afterwards the hold is narrowed to that thread, and the reader can go on.
  ui.holdWaits(true);
  const auto began = std::chrono::steady_clock::now();
  ui.start([] {
    rt::start(testsupport::ReaderWindow, 25000);
    checking = rt::start(checkTarget, 25000);
    // The condition never comes true, so the first thread stays and the program lives on while the
    // other two work.
    rt::waitUntil([] { return false; });
  });
  ui.holdWaitsOf(checking);
  ui.holdWaits(false);
  ui.use("Reader");
  ui.press("?NEXT");
  EXPECT_EQ(ui.shown("?PRODUCT"), "Apples");
  EXPECT_FALSE(ui.hasDialog());
  ui.holdWaitsOf(0);
  ui.settle();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
  EXPECT_GE(waited.count(), 10000);
  // The 700 ms are slack for starting up and for the last attempt: 10,200 ms passes, 10,700 does
  // not.
  EXPECT_LT(waited.count(), 10000 + 700);
  ASSERT_TRUE(ui.hasDialog());
  EXPECT_EQ(ui.message().caption, "File Access Error");
  EXPECT_EQ(ui.message().text, "File (CUSTOMERS) could not be opened.  Error: File Is Locked (32).");
  ui.answer(rt::button::Ok);
  EXPECT_EQ(ui.haltText(), "Disk Error");
  EXPECT_EQ(other.finish(), 0);
  products.close();
}

// Cases of files on the disk: files removed, in the way, or of another kind.
struct CheckOpenFileOnDisk : CheckOpenFileTest {};

// CheckOpenFile meets two errors in a row here, first the lock and then a missing file, so the
// retry must still be able to turn to creating. The count of 0, against the 1 record of makeFile,
// shows that the file is a new one.
TEST_P(CheckOpenFileOnDisk, ALockedFileThatIsGoneWhenItsHolderLetsGoIsCreated) {
  makeFile(1);
  OtherStation other([](OtherStation& self) {
    Customers mine(customersFileDesc());
    if (!mine.open(rt::access::Alone).ok()) return 1;
    self.readyAndWait();
    usleep(200 * 1000);
    mine.close();
    unlink("CUSTOMERS.db");
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  std::thread letGo([&] { other.finish(); });
  run();
  letGo.join();
  EXPECT_TRUE(shown.empty());
  ASSERT_TRUE(file.isOpen());
  std::int64_t n = -1;
  file.count(n);
  EXPECT_EQ(n, 0);
}

TEST_P(CheckOpenFileOnDisk, AFileInAFolderThatCannotBeWrittenIsReportedWithTheReasonAndNeverCreated) {
  makeFile(2);
  // With its lock file gone, an open has to make a new one in the folder, and that is what the
  // reader is not allowed to do.
  unlink("CUSTOMERS.db.lock");
  // The data file itself is open to all, so the folder's mode alone causes the error.
  ASSERT_EQ(chmod("CUSTOMERS.db", 0666), 0);
  ASSERT_EQ(chmod(".", 0755), 0);
  int result = asReader([&] {
    run();
    bool ok = shown.size() == 1 && shown[0].caption == "File Access Error" &&
              shown[0].text == "File (CUSTOMERS) could not be opened.  Error: the folder of CUSTOMERS.db cannot be "
                               "written: Permission denied (13)." &&
              halt == "Disk Error";
    if (!ok) std::cerr << shown.size() << " " << (shown.empty() ? "" : shown[0].text) << " / " << halt << "\n";
    return ok ? 0 : 1;
  });
  chmod(".", 0700);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(folder.query("CUSTOMERS", "SELECT count(*) FROM CUSTOMERS"), "2");
}

TEST_P(CheckOpenFileOnDisk, NotADataFileEndsTheProgramWithInvalidFileAndIsLeftAsItWas) {
  std::ofstream("CUSTOMERS.db") << "not a database, just text" << std::string(2000, '.');
  run();
  // 25 characters of text and 2000 dots, all still there.
  EXPECT_EQ(std::filesystem::file_size("CUSTOMERS.db"), 2025u);
  EXPECT_FALSE(std::filesystem::exists("CUSTOMERS.db.lock"));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Invalid File");
  EXPECT_EQ(shown[0].text, "Error: (Invalid Data File (47)) accessing CUSTOMERS.  Press OK to end this application.");
  EXPECT_EQ(halt, "Invalid File!");
  EXPECT_EQ(exitCode, 0);
}

TEST_P(CheckOpenFileTest, DamagedKeysAreRebuiltOnYesKeepingEveryRecord) {
  makeFile(300);
  // Dropping an index harms the key and leaves the records alone, so all 300 must be there after
  // the rebuild.
  ASSERT_TRUE(folder.exec("CUSTOMERS", "DROP INDEX cus_bycompany"));
  run({rt::button::Yes});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Invalid Key");
  EXPECT_EQ(shown[0].text, "CUSTOMERS key file is invalid.  Do you want to rebuild the key?");
  EXPECT_EQ(halt, "");
  ASSERT_TRUE(file.isOpen());
  std::int64_t n = 0;
  file.count(n);
  EXPECT_EQ(n, 300);
}

TEST_P(CheckOpenFileTest, DamagedKeysEndTheProgramOnNo) {
  makeFile(3);
  ASSERT_TRUE(folder.exec("CUSTOMERS", "DROP INDEX cus_bystate"));
  run({rt::button::No});
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(halt, "Invalid Key!");
  EXPECT_FALSE(file.isOpen());
}

TEST_P(CheckOpenFileOnDisk, AKeyRebuildThatFailsEndsTheProgram) {
  makeFile(3);
  ASSERT_TRUE(rawExec("CUSTOMERS.db", "DROP INDEX CUS_BYSTATE"));
  // Another station has the file open (reading is all it can do without the
  // key), so it cannot be rebuilt.
  OtherStation other([](OtherStation& self) {
    rt::detail::ShareLock lock;
    if (!lock.acquire("CUSTOMERS.db.lock", rt::access::Shared, false).ok()) return 1;
    self.readyAndWait();
    return 0;
  });
  ASSERT_TRUE(other.awaitReady());
  run({rt::button::Yes});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].caption, "Key Rebuild Error");
  EXPECT_EQ(shown[1].text, "Error: (File Is Locked (32)) repairing key for CUSTOMERS.  Press OK to end this application.");
  EXPECT_EQ(halt, "Error Rebuilding Key!");
  EXPECT_EQ(other.finish(), 0);
}

TEST_P(CheckOpenFileOnDisk, AFileThatCannotBeCreatedEndsTheProgram) {
  // Something that is no file stands where the new file is built.
  ASSERT_EQ(mkdir(("CUSTOMERS.db.new." + std::to_string(getpid())).c_str(), 0755), 0);
  run();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "File Creation Error");
  EXPECT_EQ(shown[0].text.rfind("Error: (", 0), 0u);
  EXPECT_NE(shown[0].text.find(") creating CUSTOMERS.  Press OK to end this application."), std::string::npos);
  EXPECT_EQ(halt, "File Creation Error!");
}

TEST_P(CheckOpenFileOnDisk, ACreatedFileThatCannotBeOpenedEndsTheProgram) {
  // A link to nowhere: the file looks missing, yet nothing can be put there.
  ASSERT_EQ(symlink("/nonexistent/CUSTOMERS.db", "CUSTOMERS.db"), 0);
  run();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "File Creation Error");
  EXPECT_EQ(shown[0].text, "Error: (File Not Found (2)) opening created file:CUSTOMERS.  Press OK to end this application.");
  EXPECT_EQ(halt, "File Creation Error!");
}

// A folder or a pipe in the file's place is said to be what it is, and the
// pipe is never opened (that would wait for a writer with the whole program;
// here a writer comes after a while, so that such a wait fails the test).
TEST_P(CheckOpenFileOnDisk, AnyOtherErrorShowsFileAccessErrorAndEndsWithDiskError) {
  struct Case {
    const char* what;
    std::function<int()> make;
    const char* error;
  } cases[] = {
      {"folder", [] { return mkdir("CUSTOMERS.db", 0755); }, "CUSTOMERS.db: Is a directory (21)"},
      {"pipe", [] { return mkfifo("CUSTOMERS.db", 0644); }, "CUSTOMERS.db: not a regular file (22)"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all("CUSTOMERS.db");
    ASSERT_EQ(c.make(), 0) << c.what;
    std::atomic<bool> done{false};
    std::thread writer([&] {
      // Waits up to 50 x 100 ms, so 5 s, before it comes as a writer; done ends the wait within
      // about 100 ms.
      for (int i = 0; i < 50 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (done) return;
      int fd = ::open("CUSTOMERS.db", O_RDWR | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    });
    run();
    done = true;
    // Joined before the ASSERT below, since leaving the test with the thread still joinable would
    // end the whole test program.
    writer.join();
    ASSERT_EQ(shown.size(), 1u) << c.what;
    EXPECT_EQ(shown[0].caption, "File Access Error") << c.what;
    EXPECT_EQ(shown[0].text, std::string("File (CUSTOMERS) could not be opened.  Error: ") + c.error + ".") << c.what;
    EXPECT_EQ(halt, "Disk Error") << c.what;
    EXPECT_EQ(exitCode, 0) << c.what;
  }
}

// A server that cannot be reached: the file cannot be opened, the message
// says why in libpq's words (without the password) and the program ends.
TEST(CheckOpenFileOnServer, AServerThatDoesNotAnswerShowsFileAccessErrorAndEndsWithDiskError) {
  DataFolder folder;
  InitializeGlobals();
  setenv("ZENTIL_DATABASE", "host=127.0.0.1 port=1 dbname=zentil user=zentil password=Sesame-42 connect_timeout=2", 1);
  Customers file(customersFileDesc());
  target = &file;
  rt::headless::Driver ui;
  ui.start(checkTarget);
  if (ui.hasDialog()) ui.answer(rt::button::Ok);
  // Unset before the first ASSERT, which could leave the test early and pass the setting on to
  // later tests.
  unsetenv("ZENTIL_DATABASE");
  std::vector<rt::MessageBoxRequest> shown = ui.messagesShown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "File Access Error");
  EXPECT_EQ(shown[0].text.rfind("File (CUSTOMERS) could not be opened.  Error: ", 0), 0u) << shown[0].text;
  EXPECT_NE(shown[0].text.find("127.0.0.1"), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[0].text.find("Sesame"), std::string::npos) << shown[0].text;
  EXPECT_EQ(ui.haltText(), "Disk Error");
}

INSTANTIATE_TEST_SUITE_P(Stores, CheckOpenFileTest, BothStores, StoreName);
// These tests make, remove or replace CUSTOMERS.db by name, so they run on the SQLite store alone;
// a derived fixture needs its own instantiation, as the one above does not cover it.
INSTANTIATE_TEST_SUITE_P(Disk, CheckOpenFileOnDisk, ::testing::Values(Store::SQLite), StoreName);

}  // namespace
