// A writing process killed at random moments loses nothing it committed, never
// leaves half a transaction, and leaves a file that opens cleanly and passes
// SQLite's integrity check; also while it was rebuilding the keys.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>

#include <random>
#include <set>

#include "data_folder.h"
#include "other_station.h"

namespace {

int committedPipe = -1;
bool rebuildFirst = false;

// Adds customers two per transaction, rewriting an older one in each, and
// tells the test each pair it committed.
int writeUntilKilled(OtherStation&) {
  Customers mine(customersFileDesc());
  if (rebuildFirst && !mine.buildKeys().ok()) return 1;
  if (!mine.open().ok()) return 2;
  mine.setOrder(CUS_PRI_CUSTOMERID);
  Long id = mine.previous().ok() ? mine.buffer().CUSTOMERID + 1 : 1;
  if (id % 2 == 1 && id > 1) return 3;   // pairs always start even
  if (id == 1) id = 2;
  for (;;) {
    if (!mine.begin(5).ok()) return 4;
    for (Long k = id; k < id + 2; ++k) {
      mine.buffer() = Customer(k, ("Company " + std::to_string(k)).c_str());
      if (!mine.add().ok()) return 5;
    }
    mine.buffer().CUSTOMERID = id / 2 + 1;
    mine.setOrderAt(CUS_PRI_CUSTOMERID);
    if (mine.next().ok()) {
      mine.buffer().CITY = ("Round " + std::to_string(id)).c_str();
      if (!mine.put().ok()) return 6;
    }
    if (!mine.commit().ok()) return 7;
    if (write(committedPipe, &id, sizeof id) != sizeof id) return 8;
    id += 2;
  }
}

TEST(DataFileCrash, AKilledWriterLosesNothingCommittedAndLeavesACleanFile) {
  DataFolder folder;
  {
    Customers file(customersFileDesc());
    ASSERT_TRUE(file.create().ok());
  }
  std::mt19937 random(20240611);
  std::set<Long> committed;
  for (int round = 0; round < 60; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    committedPipe = fds[1];
    rebuildFirst = round % 10 == 5;
    {
      OtherStation writer(writeUntilKilled);
      close(fds[1]);
      usleep(1000 * std::uniform_int_distribution<int>(rebuildFirst ? 1 : 2, 40)(random));
      kill(writer.pid(), SIGKILL);
      EXPECT_EQ(writer.finish(), 128 + SIGKILL) << "round " << round;
    }
    Long id;
    while (read(fds[0], &id, sizeof id) == sizeof id) committed.insert(id);
    close(fds[0]);

    Customers file(customersFileDesc());
    ASSERT_TRUE(file.open().ok()) << "round " << round << ": " << rt::lastError().text;
    std::set<Long> present;
    file.setOrder(CUS_PRI_CUSTOMERID);
    while (file.next().ok()) present.insert(file.buffer().CUSTOMERID);
    for (Long pair : committed) {
      EXPECT_TRUE(present.count(pair) && present.count(pair + 1)) << "round " << round << ": pair " << pair;
    }
    for (Long k : present) EXPECT_TRUE(present.count(k % 2 ? k - 1 : k + 1)) << "half a transaction: " << k;
    file.close();
    ASSERT_EQ(rawQuery("CUSTOMERS.db", "PRAGMA integrity_check"), "ok") << "round " << round;
  }
  EXPECT_GT(committed.size(), 50u);
}

}  // namespace
