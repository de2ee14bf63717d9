#pragma once
// The parameter editor in offline work on the offscreen platform: a program
// context of the test's own with the J6 sample definitions, the groups and a
// drive-variant file (ranges and defaults), the editor made as the program
// makes it, a file chooser and a message box that answer from the test, and
// the set files the tests load.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_events.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/params/editor_pages.h"
#include "tool/params/param_files.h"
#include "tool/params/set_param_window.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/file_chooser.h"

namespace tev::params::testing {

using shell::testing::ScriptedChooser;

using Messages = shell::testing::AnsweringMessages;

inline const std::filesystem::path kSampleData = TEV_SAMPLE_DATA_DIR;

class OfflineEditorTest : public ::testing::Test {
 protected:
  shell::ProgramContext context;
  ScriptedChooser chooser;
  std::shared_ptr<Messages> presenter = std::make_shared<Messages>();
  Messages& messages = *presenter;
  tev::testing::TempDir dir;
  QPointer<SetParamWindow> editor;

  static void SetUpTestSuite() { shell::testing::ensureApplication("params_page_tests"); }

  void SetUp() override { ASSERT_NO_FATAL_FAILURE(shell::testing::startOfflineProgram(context, kSampleData, presenter, &chooser)); }

  void TearDown() override {
    delete editor.data();
    shell::testing::stopOfflineProgram();
  }

  void openEditor() {
    editor = makeSetParamWindow(context, nullptr);
    editor->show();
    activate();
  }
  void activate() { tev::testing::sendActivate(editor); }
  ParamEditor& model() { return editor->editor(); }
  EditorState& state() { return model().state(); }
  ParamFiles& files() { return *paramFilesOf(*editor); }
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }

  // A parameter file of the value table's values after `values` are set,
  // without the lines of the `dropped` numbers.
  std::filesystem::path writeSet(const std::string& name, const std::vector<std::pair<int, std::int32_t>>& values = {},
                                 const std::vector<int>& dropped = {}) {
    for (const auto& [no, v] : values) value(no).wValue = v;
    datafile::StringTextBuffer buffer;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::SystemClock clock;
    datafile::DataFileWriter writer({context.driveModel(), context.viewerTables(), context.drive, drive, ui, clock});
    writer.vWriteBackupHeader(buffer);
    writer.vWriteBackupDate(buffer);
    writer.vWriteParamSection(buffer);
    std::u16string text = buffer.text();
    for (int no : dropped) {
      // A parameter line holds " | #" and the number right-aligned in three places.
      std::string digits = std::to_string(no);
      digits.insert(0, 3 - std::min<std::size_t>(3, digits.size()), ' ');
      const std::u16string mark = u" | #" + std::u16string(digits.begin(), digits.end()) + u"=";
      const std::size_t at = text.find(mark);
      if (at == std::u16string::npos) continue;
      const std::size_t start = text.rfind(u"\r\n", at);
      const std::size_t end = text.find(u"\r\n", at);
      text.erase(start, end - start);
    }
    buffer.setText(text);
    const std::filesystem::path path = dir.path() / name;
    EXPECT_EQ(datafile::wSaveBackupText(buffer, path), 0);
    return path;
  }

  void shoot(const std::string& name) { tev::testing::saveScreenshot(*editor, name); }
};

}  // namespace tev::params::testing
