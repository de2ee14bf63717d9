/*
 * Exercises the listing and repair functions that work on the shell's drive model, first by direct
 * call and then through the buttons of the experiment window. Tests fill the working list with
 * def(), set its count themselves and compare the complete text. The window tests also replace the
 * file chooser, the program folder and the window opener; these outlive a single window, so each
 * test puts them back before it ends.
 */
#include "tool/shell/windows/model/experiment_model.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "tests/support/temp_dir.h"
#include "tests/tool/shell/windows/windows_fixture.h"
#include "tool/services/lang/language.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/windows/qt/experiment_window.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/twips.h"

namespace tev::windows {
namespace {

class ExperimentTest : public WindowsTest {
 protected:
  // Working-list record `at`.
  model::ParamDef& def(std::int32_t at, std::int32_t no, const char* name) {
    // `at` is the position in the list and `no` the parameter's number; the two need not agree.
    // The count is not raised here, so the test has to set wParamCount to cover the records it
    // filled.
    model::ParamDef& d = shell->driveModel().params.udParams[static_cast<std::size_t>(at)];
    d.wNo = no;
    d.csName = name;
    return d;
  }
};

TEST_F(ExperimentTest, TheWorkingListAndItsMissingNumbers) {
  def(0, 0, "Zero");
  def(1, 2, "Two");
  def(2, 7, "Seven");
  shell->driveModel().params.wParamCount = 3;
  // Each line gives position, number and name, so the third record reads 2:7.
  EXPECT_EQ(workingListLines(shell->driveModel().params), "0:0->Zero\r\n1:2->Two\r\n2:7->Seven\r\n");
  // DataMax is the record count, 3. Of the numbers below it, 0 and 2 are present and 1 is missing;
  // the gap from 3 to 6 is not reported.
  EXPECT_EQ(missingNumberLines(shell->driveModel().params), "DataMax=3\r\n1\r\n");
}

TEST_F(ExperimentTest, ViewerFlagsListANumberOncePerTableThatFlagsIt) {
  model::ValueTables& values = shell->driveModel().values;
  std::array<model::ParamValue, model::kValueSlots> viewer{};
  values.udParamValues[3].boViewer = 255;
  viewer[3].boViewer = 255;
  // The last number that is listed; 428 just after it is left out although its flag is set.
  viewer[427].boViewer = 255;
  viewer[428].boViewer = 255;  // beyond the listed numbers
  EXPECT_EQ(viewerFlagLines(values, viewer.data()), "3\r\n3\r\n427\r\n");
}

TEST_F(ExperimentTest, OutOfRangeValuesGetTheirDefaultBack) {
  model::ParamDef& ranged = def(0, 2, "Gain");
  ranged.csAlias = "KP";
  ranged.wMin = 1;
  ranged.wMax = 2000;
  ranged.wDefault = 30;
  // The limits count only with this flag set. The second record leaves it off and keeps 99 despite
  // its maximum of 10.
  ranged.boRange = 255;
  model::ParamDef& free = def(1, 3, "Free");
  free.wMin = 0;
  free.wMax = 10;
  shell->driveModel().params.wParamCount = 2;
  model::ValueTables& values = shell->driveModel().values;
  // Values are indexed by parameter number, not list position: slot 2 belongs to the record at
  // position 0. 5000 exceeds 2000, so the default 30 replaces it, and the line reports number, old
  // value, new value and alias.
  values.udParamValues[2].wValue = 5000;
  values.udParamValues[3].wValue = 99;  // no range flag: left alone
  EXPECT_EQ(repairOutOfRangeValues(shell->driveModel().params, values), "[2]5000--->30(KP\r\n");
  EXPECT_EQ(values.udParamValues[2].wValue, 30);
  EXPECT_EQ(values.udParamValues[3].wValue, 99);
  EXPECT_EQ(repairOutOfRangeValues(shell->driveModel().params, values), "") << "nothing left to repair";
}

TEST_F(ExperimentTest, TheWindowWritesItsListingsIntoItsTextBox) {
  def(0, 0, "Zero");
  shell->driveModel().params.wParamCount = 1;
  ExperimentWindow* window = new ExperimentWindow(*shell, nullptr);
  EXPECT_EQ(window->combo()->count(), 0);
  window->findChild<QPushButton*>("CommandButton1")->click();
  // The model's lines end in CR LF, while the text box gives them back with LF alone.
  EXPECT_EQ(window->text(), "0:0->Zero\n");
  window->findChild<QPushButton*>("CommandButton4")->click();
  // The new listing replaces the previous one; nothing of 0:0->Zero remains.
  EXPECT_EQ(window->text(), "DataMax=1\n");
  window->close();
}

// Cancels each dialog; records the folder and filter offered.
class CancellingChooser : public ui::FileChooser {
 public:
  std::vector<std::string> folders;
  std::vector<std::string> filters;
  std::string openFile(QWidget*, const std::string& folder, std::string_view filter, const std::string&) override {
    folders.push_back(folder);
    filters.emplace_back(filter);
    // An empty name means the user cancelled, so no file is loaded.
    return {};
  }
  std::string saveFile(QWidget*, const std::string&, std::string_view, const std::string&) override {
    ADD_FAILURE() << "no save dialog";
    return {};
  }
};

// Both load buttons open the program's open dialog in the family's PARAM
// folder, or in the family's folder while PARAM is missing.
TEST_F(ExperimentTest, TheLoadDialogsStartInTheFamilysParamFolder) {
  // The third field of row 6008 is the filter the dialog must offer.
  loadTexts("6008,J,Parameter files (*.prm)|*.prm,C,T\r\n");
  tev::testing::TempDir data;
  std::filesystem::create_directories(data / "N6" / "PARAM");
  services::setProgramFolder(data.path());
  shell->driveGlobals.wDriveFamily = 2;
  CancellingChooser chooser;
  // The chooser is registered by address and lives on the stack, so it has to be unregistered
  // before the test returns.
  ui::setFileChooser(&chooser);
  ExperimentWindow* window = new ExperimentWindow(*shell, nullptr);
  for (const char* button : {"cmdLoad", "cmdPrmLoad"}) window->findChild<QPushButton*>(button)->click();
  // The folder is looked up at each click, not when the window opens: with PARAM gone, the same
  // window's third click starts in N6 itself.
  std::filesystem::remove_all(data / "N6" / "PARAM");
  window->findChild<QPushButton*>("cmdLoad")->click();
  window->close();
  ui::setFileChooser(nullptr);
  services::setProgramFolder({});
  const std::string n6 = data.path().string() + "/N6/";
  EXPECT_EQ(chooser.folders, (std::vector<std::string>{n6 + "PARAM/", n6 + "PARAM/", n6}));
  EXPECT_EQ(chooser.filters.at(0), "Parameter files (*.prm)|*.prm");
}

TEST_F(ExperimentTest, TheListViewTestShowsFourColumnsAndTwentyRows) {
  ExperimentWindow* window = new ExperimentWindow(*shell, nullptr);
  window->findChild<QPushButton*>("Command1")->click();
  QTreeWidget* list = window->listView();
  ASSERT_EQ(list->columnCount(), 4);
  EXPECT_EQ(list->headerItem()->text(0), "Path");
  EXPECT_EQ(list->headerItem()->text(3), "Info3");
  EXPECT_EQ(list->topLevelItemCount(), 20);
  // The width is worked out in twips: the list's width less 300, split over four columns. A list
  // 4300 twips wide would give 1000 each, which is then converted to pixels.
  EXPECT_EQ(list->columnWidth(0), ui::twipsToPixels((ui::pixelsToTwips(list->width()) - 300) / 4));
  window->close();
}

TEST_F(ExperimentTest, Command2OpensTheExtendedParameterTerminalByName) {
  std::vector<std::string> asked;
  // The replacement records the name and opens nothing. It holds a reference to the local `asked`,
  // so it must be removed before the test ends.
  ExperimentWindow::setWindowOpener([&](std::string_view name, QWidget*) -> QWidget* {
    asked.emplace_back(name);
    return nullptr;
  });
  ExperimentWindow* window = new ExperimentWindow(*shell, nullptr);
  window->findChild<QPushButton*>("Command2")->click();
  EXPECT_EQ(asked, std::vector<std::string>{"frmTermParamEx"});
  ExperimentWindow::setWindowOpener({});
  window->close();
}

}  // namespace
}  // namespace tev::windows
