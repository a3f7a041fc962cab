// The main of every test program. A program whose tests passed except for
// some that skipped themselves ends with VEXON_SKIPPED_EXIT, which CTest
// takes as its skip code (SKIP_RETURN_CODE, cmake/VexonTargets.cmake): a
// test that did not run never reads as passed.
// With VEXON_TEST_NO_SKIP=1 (set where everything a test needs was provided,
// as for the X11 tests on their own server) a skip is a failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (RUN_ALL_TESTS() != 0) return 1;
  const int skipped = testing::UnitTest::GetInstance()->skipped_test_count();
  if (skipped == 0) return 0;
  const char *strict = std::getenv("VEXON_TEST_NO_SKIP");
  if (strict && std::strcmp(strict, "1") == 0) {
    std::fprintf(stderr, "%d test(s) skipped where every test must run\n", skipped);
    return 1;
  }
  return VEXON_SKIPPED_EXIT;
}
