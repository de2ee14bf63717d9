#pragma once
// The frequency-response windows on the offscreen platform without a drive:
// a program context of the test's own with the J6 sample definitions, a file
// chooser and a message box that answer from the test, a scripted key
// source, sweeps of the simulated plant as CSV files, and screenshots under
// the build folder (screenshots/).

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/drivesim/sim_plant.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/windows/model/key_state.h"
#include "tool/tuning/fra_calc.h"
#include "tool/tuning/fra_csv.h"
#include "tool/ui/file_chooser.h"

namespace tev::tuning::testing {

// Answers the dialogs in order; "" cancels. Records the filters offered.
class ScriptedChooser : public ui::FileChooser {
 public:
  std::deque<std::string> answers;
  std::vector<std::string> filters;
  std::vector<std::string> folders;
  std::string openFile(QWidget*, const std::string& folder, std::string_view filter, const std::string&) override {
    return answer(folder, filter);
  }
  std::string saveFile(QWidget*, const std::string& folder, std::string_view filter, const std::string&) override {
    return answer(folder, filter);
  }

 private:
  std::string answer(const std::string& folder, std::string_view filter) {
    folders.push_back(folder);
    filters.emplace_back(filter);
    if (answers.empty()) return {};
    std::string a = answers.front();
    answers.pop_front();
    return a;
  }
};

class Messages : public shell::testing::AnsweringMessages {
 public:
  // The messages' ids in order (by their texts).
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const Asked& a : asked) {
      int found = -1;
      for (int id : {6, 7, 8, 9, 28, 29, 31, 36}) {
        const std::string text = services::csGetMsgText(id);
        if (!text.empty() && a.message.rfind(text, 0) == 0) found = id;
      }
      out.push_back(found);
    }
    return out;
  }
};

class ScriptedKeys : public windows::KeySource {
 public:
  std::map<windows::Key, bool> down;
  windows::KeyState query(windows::Key key) override { return {down[key], false}; }
};

inline const std::filesystem::path kSampleData = TEV_SAMPLE_DATA_DIR;

class FraWindowTest : public ::testing::Test {
 protected:
  shell::ProgramContext context;
  ScriptedChooser chooser;
  std::shared_ptr<Messages> presenter = std::make_shared<Messages>();
  Messages& messages = *presenter;
  std::shared_ptr<ScriptedKeys> keys = std::make_shared<ScriptedKeys>();
  tev::testing::TempDir dir;

  static void SetUpTestSuite() { shell::testing::ensureApplication("tuning_window_tests"); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(shell::testing::startOfflineProgram(context, kSampleData, presenter, &chooser));
    context.keySource = keys;
  }

  void TearDown() override { shell::testing::stopOfflineProgram(); }

  // A sweep of the simulated plant with the drive's default loop, as a CSV file.
  std::filesystem::path writeSweep(const std::string& name, int points = 150) {
    drivesim::PlantSettings plant;
    plant.points = points;
    FraData data;
    for (const drivesim::SweepPoint& p : drivesim::sweep(drivesim::LoopSettings{}, plant, 3000, 1000)) {
      data.storePoint(drivesim::toFixed16(p.hz), drivesim::toFixed16(p.reference.real()),
                      drivesim::toFixed16(p.reference.imag()), drivesim::toFixed16(p.test.real()),
                      drivesim::toFixed16(p.test.imag()));
    }
    vCalcFraPoints(data, false);
    const std::filesystem::path path = dir / name;
    EXPECT_EQ(SaveFile(data, path), 0);
    return path;
  }

  void shoot(QWidget& window, const std::string& name) { tev::testing::saveScreenshot(window, name); }
};

}  // namespace tev::tuning::testing
