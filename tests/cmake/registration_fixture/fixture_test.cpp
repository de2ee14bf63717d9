// The cases of the registration's fixture programs: two that pass around one
// that skips or ends the process, as the program is built.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Fixture, RunsFirst) { SUCCEED(); }

#ifdef FIXTURE_SKIPS
TEST(Fixture, Skips) { GTEST_SKIP() << "skipped on purpose"; }
#endif

#ifdef FIXTURE_EXITS_EARLY
TEST(Fixture, EndsTheProcess) { std::exit(0); }
#endif

TEST(Fixture, RunsLast) { SUCCEED(); }
