#pragma once
// The operation table window in offline work on the offscreen platform: the
// offline program with the J6 sample definitions, monitors and operation type names, a
// file chooser and a message box that answer from the test, the window made
// as the catalog makes it, and table files written by the data-files writers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage/utf.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_events.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/definition_files.h"
#include "tool/shell/context/program_context.h"
#include "tool/tables/set_table_window.h"
#include "tool/tables/table_files.h"
#include "tool/tables/table_set.h"
#include "tool/ui/grid/record_grid.h"

namespace tev::tables::testing {

inline const std::filesystem::path kSampleData = TEV_SAMPLE_DATA_DIR;

using Words = model::OperationTableEntry;

class OfflineTablesTest : public ::testing::Test {
 protected:
  shell::ProgramContext context;
  shell::testing::ScriptedChooser chooser;
  std::shared_ptr<shell::testing::AnsweringMessages> messages = std::make_shared<shell::testing::AnsweringMessages>();
  tev::testing::TempDir dir;
  TableSet set;
  QPointer<SetTableWindow> window;

  static void SetUpTestSuite() { shell::testing::ensureApplication("tables_window_tests"); }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(shell::testing::startOfflineProgram(context, kSampleData, messages, &chooser));
    const model::DefinitionSource source = model::definitionSource(0, services::kLanguageEnglish);
    ASSERT_EQ(model::wLoadTableNameCsv(context.driveModel(), source), 0);
    ASSERT_EQ(model::wLoadMonitorCsv(context.driveModel(), source), 0);
    (void)context.driveModel().monitors.vMergeMonitorList();
  }

  void TearDown() override {
    delete window.data();
    shell::testing::stopOfflineProgram();
  }

  void open() {
    window = new SetTableWindow(context, set, nullptr);
    window->show();
    tev::testing::sendActivate(window);
  }
  ui::RecordGrid* grid() { return window->grid(); }
  int rows() { return window->records().recordCount(); }
  bool enabled(const char* name) { return window->button(name)->isEnabled(); }
  QString cell(int row, int column) { return window->records().valueAt(row, column).toString(); }

  // A table file of `count` entries 0..count-1, entry n holding `words(n)`,
  // written as the window saves one and cut after the last entry's line.
  template <class WordsOf>
  std::filesystem::path writeTables(const std::string& name, int count, WordsOf words, std::int32_t family = 0) {
    datafile::ViewerTables viewer;
    for (int n = 0; n < model::kTableSlots; ++n) viewer.udViewTableEntries[static_cast<std::size_t>(n)] = words(n);
    datafile::StringTextBuffer buffer;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::SystemClock clock;
    services::DriveGlobals globals = context.drive;
    globals.wDriveFamily = family;
    datafile::DataFileWriter writer({context.driveModel(), viewer, globals, drive, ui, clock});
    writer.vWriteBackupHeader(buffer);
    writer.vWriteBackupDate(buffer);
    writer.vWriteTableSection(buffer);
    std::u16string text = buffer.text();
    // Every line from the one of entry `count` on is dropped.
    const std::u16string lineStart = u"\r\n" + codepage::toUtf16(std::to_string(count)) + u" ";
    if (count < 64) text.erase(text.find(lineStart) + 2);
    buffer.setText(text);
    const std::filesystem::path path = dir.path() / name;
    EXPECT_EQ(datafile::wSaveBackupText(buffer, path), 0);
    return path;
  }

  // The table words a file holds, read back by the data-files reader.
  datafile::ViewerTables readBack(const std::filesystem::path& path) {
    datafile::ViewerTables viewer;
    datafile::StringTextBuffer buffer;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::DataFileReader reader({context.driveModel(), viewer, context.drive, drive, ui, clock_});
    EXPECT_EQ(reader.wViewBackupText(buffer, path), 0) << reader.failure();
    return viewer;
  }

  void shoot(const std::string& name) { tev::testing::saveScreenshot(*window, name); }

 private:
  datafile::SystemClock clock_;
};

}  // namespace tev::tables::testing
