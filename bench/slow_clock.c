/* Loaded into a benchmark that bench/cold_lines traces: the monotonic clocks
   run a hundred times slower than the wall, except that a sleep moves them on
   by all it asked for, so the program under valgrind (itself a hundred or more
   times slower, and slower still while the trace waits for its reader) keeps
   the timing it has natively: the read-ahead's 10 ms freshness lasts through
   one operation, as it does natively, and has run out after the pause before
   the next. Without it the rows were read again inside an operation, and
   counted as lines it never touches natively. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

enum { Slower = 100, Clocks = 16 };

static long long slept;   /* ns the clocks moved on for sleeps beyond their slow pace */

static int monotonic(clockid_t clock) {
  return clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_COARSE || clock == CLOCK_MONOTONIC_RAW ||
         clock == CLOCK_BOOTTIME;
}

int clock_gettime(clockid_t clock, struct timespec* at) {
  static int (*real)(clockid_t, struct timespec*);
  static long long start[Clocks];
  static int started[Clocks];
  if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  int rc = real(clock, at);
  if (rc != 0 || !monotonic(clock) || clock < 0 || clock >= Clocks) return rc;
  long long ns = (long long)at->tv_sec * 1000000000LL + at->tv_nsec;
  if (!started[clock]) {
    started[clock] = 1;
    start[clock] = ns;
  }
  ns = start[clock] + (ns - start[clock]) / Slower + slept;
  at->tv_sec = ns / 1000000000LL;
  at->tv_nsec = ns % 1000000000LL;
  return rc;
}

static void movedOn(const struct timespec* asked) {
  long long ns = (long long)asked->tv_sec * 1000000000LL + asked->tv_nsec;
  slept += ns - ns / Slower;
}

int nanosleep(const struct timespec* asked, struct timespec* left) {
  static int (*real)(const struct timespec*, struct timespec*);
  if (!real) real = (int (*)(const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "nanosleep");
  int rc = real(asked, left);
  if (rc == 0) movedOn(asked);
  return rc;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* asked, struct timespec* left) {
  static int (*real)(clockid_t, int, const struct timespec*, struct timespec*);
  if (!real) real = (int (*)(clockid_t, int, const struct timespec*, struct timespec*))dlsym(RTLD_NEXT, "clock_nanosleep");
  int rc = real(clock, flags, asked, left);
  if (rc == 0 && flags == 0) movedOn(asked);
  return rc;
}
