// Opening a data file a second time in the same process (another file object
// on the same database, as a tool or a test does) keeps the locks the first
// connection holds on it: another process still sees them. A plain close() of
// any descriptor of the file would drop them all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data_folder.h"
#include "support/records.h"

namespace {

// In a child process: whether some process holds a read lock on the byte
// range SQLite's connections keep a shared lock on.
bool anotherProcessSeesASharedLock(const char* path) {
  pid_t child = fork();
  if (child == 0) {
    int fd = ::open(path, O_RDWR);
    if (fd < 0) _exit(2);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000000 + 2;   // SQLite's shared-lock bytes, after its pending byte
    probe.l_len = 510;
    if (fcntl(fd, F_GETLK, &probe) != 0) _exit(3);
    _exit(probe.l_type == F_UNLCK ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DataFileLocks, ASecondOpenInTheSameProcessKeepsTheFirstConnectionsLocks) {
  DataFolder folder;
  Customers first(customersFileDesc());
  ASSERT_TRUE(first.create().ok());
  ASSERT_TRUE(first.open().ok());
  first.buffer() = Customer(1, "Acme");
  ASSERT_TRUE(first.add().ok());
  ASSERT_TRUE(first.begin(2).ok());   // a transaction: the connection holds its shared lock
  first.setOrder(CUS_PRI_CUSTOMERID);
  ASSERT_TRUE(first.next().ok());
  ASSERT_TRUE(anotherProcessSeesASharedLock("CUSTOMERS.db"));
  {
    Customers second(customersFileDesc());
    ASSERT_TRUE(second.open(rt::access::Shared).ok()) << rt::lastError().text;
    second.close();
  }
  EXPECT_TRUE(anotherProcessSeesASharedLock("CUSTOMERS.db"));
  first.rollback();
  first.close();
}

}  // namespace
