// Live browses: what an open browse costs while nothing changes, and how long
// another station's commit takes to reach its page, on the SQLite files and
// (when bench/run started one) on a PostgreSQL server. The browse runs
// headless on 10,000 customers; the presenter's look at the file is taken
// every rt::ChangeCheckInterval, as the Qt presenter takes it.
//
// Prints, per store:
//   live.<store>.idle cpu_per_second=T share=S%   (the looks of one idle second)
//   live.<store>.latency median=T spread=±T        (commit → page shown, 7 runs)
#include <libpq-fe.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/procedures.h"
#include "data/data.h"
#include "data/files.h"
#include "runtime/change_watch.h"
#include "runtime/headless/driver.h"

namespace {

using Clock = std::chrono::steady_clock;
using Customers = rt::TypedFile<CustomersRecord>;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

bool fill(int customers) {
  if (!CUSTOMERS.create().ok() || !CUSTOMERS.open().ok() || !CUSTOMERS.begin(5).ok()) return false;
  for (Long id = 1; id <= customers; ++id) {
    CustomersRecord r;
    r.CUSTOMERID = id;
    char name[32];
    std::snprintf(name, sizeof name, "Company %06d", static_cast<int>(id));
    r.COMPANY = name;
    r.STATE = "CA";
    CUSTOMERS.buffer() = r;
    if (!CUSTOMERS.add().ok()) return false;
  }
  if (!CUSTOMERS.commit().ok()) return false;
  CUSTOMERS.close();
  return true;
}

// Another station renames customer 1 and ends; the time of its commit.
Clock::time_point otherStationCommits(int round) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return Clock::now();
  pid_t child = fork();
  if (child == 0) {
    rt::TypedFile<CustomersRecord> mine(customersFileDesc());
    if (mine.open().ok()) {
      mine.buffer().CUSTOMERID = 1;
      mine.setOrderAt(CUS_PRI_CUSTOMERID);
      mine.next();
      mine.buffer().CONTACT = ("Round " + std::to_string(round)).c_str();
      mine.put();
    }
    const auto at = Clock::now().time_since_epoch().count();
    if (write(pipeFds[1], &at, sizeof at) != sizeof at) _exit(1);
    _exit(0);
  }
  Clock::rep at = 0;
  if (read(pipeFds[0], &at, sizeof at) != sizeof at) at = Clock::now().time_since_epoch().count();
  waitpid(child, nullptr, 0);
  close(pipeFds[0]);
  close(pipeFds[1]);
  return Clock::time_point(Clock::duration(at));
}

void measure(const char* store) {
  InitializeGlobals();
  if (!fill(10000)) {
    std::printf("live.%s skipped: the data set could not be made\n", store);
    return;
  }
  rt::headless::Driver ui;
  ui.start(VIEWCUSTOMERS);
  const auto interval = rt::ChangeCheckInterval;

  // Idle: the looks of a second, many times over, nothing changing.
  const int looks = 4000;
  const double before = cpuSeconds();
  int told = 0;
  for (int i = 0; i < looks; ++i) told += ui.checkFileChanges();
  const double perLook = (cpuSeconds() - before) / looks;
  const double perSecond = perLook * (1000.0 / static_cast<double>(interval.count()));
  std::printf("live.%s.idle cpu_per_second=%.3gs share=%.4f%% told=%d\n", store, perSecond, perSecond * 100.0, told);

  // Latency: commit elsewhere, then the presenter's looks on their own rhythm.
  std::vector<double> latencies;
  for (int round = 1; round <= 7; ++round) {
    const Clock::time_point committed = otherStationCommits(round);
    auto nextLook = Clock::now() + std::chrono::milliseconds(std::rand() % interval.count());
    for (;;) {
      std::this_thread::sleep_until(nextLook);
      if (ui.checkFileChanges() > 0) break;
      nextLook += interval;
    }
    latencies.push_back(std::chrono::duration<double>(Clock::now() - committed).count());
  }
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  const double spread = (latencies.back() - latencies.front()) / 2;
  std::printf("live.%s.latency median=%.3gs spread=±%.3gs (looks every %lld ms)\n", store, median, spread,
              static_cast<long long>(interval.count()));
  ui.closeWindow();
  while (CUSTOMERS.isOpen()) CUSTOMERS.close();
  std::fflush(stdout);
}

}  // namespace

int main() {
  const std::filesystem::path home = std::filesystem::current_path();
  char pattern[] = "/tmp/zentil-live-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  std::filesystem::current_path(pattern);
  unsetenv("ZENTIL_DATABASE");
  measure("sqlite");

  if (const char* server = std::getenv("ZENTIL_TEST_PG"); server && *server) {
    const std::string schema = "live_bench_" + std::to_string(getpid());
    PGconn* admin = PQconnectdb(server);
    if (PQstatus(admin) == CONNECTION_OK) {
      PQclear(PQexec(admin, ("CREATE SCHEMA " + schema).c_str()));
      const std::string setting = std::string(server) + " options='-c search_path=" + schema + "'";
      setenv("ZENTIL_DATABASE", setting.c_str(), 1);
      measure("postgresql");
      unsetenv("ZENTIL_DATABASE");
      PQclear(PQexec(admin, ("DROP SCHEMA " + schema + " CASCADE").c_str()));
    } else {
      std::printf("live.postgresql skipped: %s", PQerrorMessage(admin));
    }
    PQfinish(admin);
  } else {
    std::printf("live.postgresql skipped: no server (bench/run starts one)\n");
  }
  std::filesystem::current_path(home);
  std::filesystem::remove_all(pattern);
  return 0;
}
