// What the user info form tests share: a fresh current folder, the form's
// run-wide state reset, the form opened the way the frame opens it, and the
// stored settings record read and written directly or by another station.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "data/data.h"
#include "data/files.h"
#include "app/procedures.h"
#include "maintenance/user_info.h"
#include "runtime/headless/driver.h"

class UserInfoTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zentil-userinfo-XXXXXX";
    folder = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    InitializeGlobals();
    ControlDitto = {};
    UserInfoWindowPosition = {};
    ControlUseCount = 0;
    while (CONTROL.isOpen()) CONTROL.close();   // left open by an earlier test's program
  }
  void TearDown() override {
    endForm();
    releaseLock();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }

  // Starts the form on its own, as the frame does, with `request` in SharedRequest.
  rt::headless::Driver& open(Long request = request::None) {
    ui.reset();
    SharedRequest = request;
    ui.emplace();
    ui->start(VIEWUSERINFO);
    return *ui;
  }
  // Ends the opening, whatever state it is in; a form left open held the file.
  void endForm() {
    ui.reset();
    while (CONTROL.isOpen()) CONTROL.close();
    ControlUseCount = 0;
  }

  static ControlRecord settings(const char* user, const char* company = "Acme") {
    ControlRecord r;
    r.USERNAME = user;
    r.COMPANYNAME = company;
    return r;
  }
  // CONTROL holds `record` (created when missing, its first record replaced).
  static void seed(const ControlRecord& record) {
    if (!std::filesystem::exists(CONTROL.fileName())) {
      ASSERT_TRUE(CONTROL.create().ok());
    }
    ASSERT_TRUE(CONTROL.open().ok());
    CONTROL.setOrder();
    bool replace = CONTROL.next().ok();
    CONTROL.buffer() = record;
    ASSERT_TRUE((replace ? CONTROL.put() : CONTROL.add()).ok());
    CONTROL.close();
  }
  // The records CONTROL holds, and the first of them in `first`.
  static std::int64_t stored(ControlRecord& first) {
    std::int64_t records = -1;
    rt::Status s = CONTROL.open();
    if (!s.ok() && s.code != rt::err::AlreadyOpen) return records;
    CONTROL.count(records);
    CONTROL.setOrder();
    if (CONTROL.next().ok()) first = CONTROL.buffer();
    CONTROL.close();
    return records;
  }
  static std::string storedUser() {
    ControlRecord r;
    return stored(r) > 0 ? r.USERNAME.trimmed() : "";
  }

  // Another station changes the stored record: a child process with a
  // connection of its own.
  static void otherStationRuns(const std::string& sql) {
    pid_t pid = fork();
    if (pid == 0) {
      sqlite3* db = nullptr;
      int rc = sqlite3_open_v2("CONTROL.db", &db, SQLITE_OPEN_READWRITE, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(rc);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sql;
  }

  // Another connection holds the file's write lock until releaseLock().
  void holdLock() {
    ASSERT_EQ(sqlite3_open_v2("CONTROL.db", &locker, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void releaseLock() {
    if (!locker) return;
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    locker = nullptr;
  }

  std::filesystem::path folder, previous;
  std::optional<rt::headless::Driver> ui;
  sqlite3* locker = nullptr;
};
