// What the fuzz harnesses share: a failed expectation ends the run with a
// message, so libFuzzer keeps the input that shows it.
#pragma once
#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition, what)                                              \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "fuzz expectation failed: %s (%s)\n", #condition, what); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)
