// The program as scripts/run starts it: it comes up without a drive (offline
// work, no link control registered), and a second start brings the first copy
// to the front and ends at once. Started on a data folder without its data set,
// it creates no folder and names the folder it searched.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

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

TEST_F(ProgramStart, AMissingDataSetCreatesNoFolderAndNamesTheFolderSearched) {
  const std::filesystem::path data = config / "data";
  std::filesystem::create_directory(data);
  QProcessEnvironment env = environment();
  env.insert("TEV_DATA_DIR", QString::fromStdString(data.string()));
  QProcess program;
  program.setProcessEnvironment(env);
  program.setReadChannel(QProcess::StandardError);
  program.start(QStringLiteral(TEV_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted(5000));

  // The program shows its message of the failed definition files and waits
  // for the user; the folder it searched is on its standard error stream.
  const std::string searched = (data / "RES").string() + "/";
  std::string errors;
  while (errors.find(searched) == std::string::npos && program.state() == QProcess::Running &&
         program.waitForReadyRead(10000)) {
    errors += program.readAllStandardError().toStdString();
  }
  errors += program.readAllStandardError().toStdString();
  program.terminate();
  if (!program.waitForFinished(3000)) {
    program.kill();
    program.waitForFinished(3000);
  }
  errors += program.readAllStandardError().toStdString();

  EXPECT_NE(errors.find(searched), std::string::npos) << errors;
  EXPECT_TRUE(std::filesystem::is_empty(data)) << "no folder is made in the data folder";
  std::size_t lines = 0;
  for (std::size_t at = errors.find(searched); at != std::string::npos; at = errors.find(searched, at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << "the folder is named once: " << errors;
}

}  // namespace
