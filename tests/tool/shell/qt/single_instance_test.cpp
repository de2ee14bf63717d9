/*
 * Checks that one key admits one running copy: a second acquire on a held key fails and makes the
 * holder's raise callback run, while a leftover socket file or a different key does not block
 * acquire.
 */
#include "tool/app/single_instance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tev::app {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      // QApplication keeps a reference to argc and uses argv for its whole life, so both must
      // outlive this function.
      static int argc = 1;
      static char name[] = "single_instance_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  // Must stay declared before env, whose initializer reads its path.
  tev::testing::TempDir runtime;
  tev::testing::ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path().string()};
};

TEST_F(SingleInstanceTest, ASecondCopyAsksTheFirstToComeToTheFrontAndStops) {
  SingleInstance first(QStringLiteral("TevH6st-test"));
  int raised = 0;
  first.onRaiseRequest([&] { ++raised; });
  ASSERT_TRUE(first.acquire());
  SingleInstance second(QStringLiteral("TevH6st-test"));
  EXPECT_FALSE(second.acquire());
  QElapsedTimer timer;
  // The callback needs a running event loop, which qWait provides; the loop gives up after 3
  // seconds.
  timer.start();
  while (raised == 0 && timer.elapsed() < 3000) QTest::qWait(10);
  EXPECT_EQ(raised, 1);
}

TEST_F(SingleInstanceTest, ASocketLeftByACopyThatDiedDoesNotKeepTheNextFromStarting) {
  SingleInstance probe(QStringLiteral("TevH6st-stale"));
  QFile stale(probe.socketPath());
  // A plain file with no listener plays the dead copy's socket; closing it leaves it on disk.
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  SingleInstance next(QStringLiteral("TevH6st-stale"));
  EXPECT_TRUE(next.acquire());
}

TEST_F(SingleInstanceTest, DifferentKeysDoNotMeet) {
  SingleInstance a(QStringLiteral("TevH6st-a"));
  SingleInstance b(QStringLiteral("TevH6st-b"));
  EXPECT_TRUE(a.acquire());
  EXPECT_TRUE(b.acquire());
}

}  // namespace
}  // namespace tev::app
