// The program as scripts/run starts it: it comes up without a drive (offline
// work, no link control registered), and a second start brings the first copy
// to the front and ends at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/temp_dir.h"

namespace {

class ProgramStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "program_start_tests";
      static char* argv[] = {name, nullptr};
      new QCoreApplication(argc, argv);
    }
  }
  QProcessEnvironment environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TEV_CONFIG_DIR", QString::fromStdString((config / "config").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    return env;
  }
  tev::testing::TempDir config;
  tev::testing::TempDir runtime;
};

TEST_F(ProgramStart, TheProgramRunsAndASecondStartEndsAtOnce) {
  QProcess first;
  first.setProcessEnvironment(environment());
  first.start(QStringLiteral(TEV_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted(5000));
  EXPECT_FALSE(first.waitForFinished(1500)) << "the program keeps running: " << first.readAllStandardError().toStdString();

  QProcess second;
  second.setProcessEnvironment(environment());
  second.start(QStringLiteral(TEV_PROGRAM), {});
  ASSERT_TRUE(second.waitForStarted(5000));
  ASSERT_TRUE(second.waitForFinished(5000)) << "a second copy ends";
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  if (!first.waitForFinished(3000)) {
    first.kill();
    first.waitForFinished(3000);
  }
}

}  // namespace
