/*
 * Builds windows from constant control tables and checks the resulting Qt widgets: geometry,
 * parents, texts, kinds, array members and initial state. The fixture loads a small bilingual text
 * table and selects English before a test builds its own QWidget with buildWindow(), which returns
 * a ControlMap for finding controls by name and index. Later tests feed the same widgets to the
 * localiser and the busy lock, which shows that the builder leaves on them what those services
 * need. The last ones cover failed lookups, refused tables, frame arrays and fixed titles.
 */
#include "tool/ui/window_builder.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "tests/tool/services/qt/qt_fixture.h"
#include "tool/services/qt/controls.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/window_state.h"

namespace tev::ui {
namespace {

using services::QtServices;

// A container has to stand before the rows that name it, so fPort comes first. Positions inside it
// count from the frame's corner, not the window's. The two optCh rows share a name and differ by
// index, which makes them one control array.
constexpr ControlRow kBuilderControls[] = {
    {.name = "fPort", .kind = ControlKind::Frame, .left = 150, .top = 300, .width = 3000, .height = 1500},
    {.name = "Label2", .kind = ControlKind::Label, .left = 150, .top = 150, .width = 1500, .height = 255,
     .textId = 1100, .index = 1, .container = "fPort"},
    {.name = "optCh", .kind = ControlKind::OptionButton, .left = 150, .top = 450, .width = 1200, .height = 255,
     .textId = 1106, .index = 0, .container = "fPort"},
    {.name = "optCh", .kind = ControlKind::OptionButton, .left = 150, .top = 750, .width = 1200, .height = 255,
     .textId = 1107, .index = 1, .container = "fPort"},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 3300, .top = 300, .width = 1200, .height = 375,
     .textId = 1151, .toolTipId = 1152},
    {.name = "cmdFixed", .kind = ControlKind::CommandButton, .left = 3300, .top = 750, .width = 1200, .height = 375,
     .caption = "OK"},
    {.name = "cmbPort", .kind = ControlKind::ComboBox, .left = 3300, .top = 1200, .width = 1200, .height = 300},
    {.name = "txtLog", .kind = ControlKind::MultiLineText, .left = 150, .top = 1950, .width = 4350, .height = 900},
    {.name = "pgBar", .kind = ControlKind::ProgressBar, .left = 150, .top = 2950, .width = 4350, .height = 255,
     .visible = false},
    {.name = "txtValue", .kind = ControlKind::TextBox, .left = 150, .top = 3300, .width = 900, .height = 300,
     .enabled = false},
};

// 4680 by 3750 twips is 312 by 250 pixels.
constexpr WindowLayout kWindow = {
    .name = "frmSample", .titleTextId = 1115, .width = 4680, .height = 3750, .controls = kBuilderControls};

class WindowBuilder : public QtServices {
 protected:
  void SetUp() override {
    QtServices::SetUp();
    // Each line holds the id, the Japanese text and the English text, ended by CR LF.
    loadTexts("1100,ポート,Port,,\r\n1106,1台,&Single,,\r\n1107,複数,&Multi,,\r\n1115,進捗,Progress,,\r\n"
          "1151,OK,O&K,,\r\n1152,了解,Accept,,\r\n");
    settings.wLanguage = services::kLanguageEnglish;
  }
};

TEST_F(WindowBuilder, ControlsArePlacedInTwipsInsideTheirContainer) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  auto frame = map.get<QGroupBox>("fPort");
  EXPECT_EQ(frame->parentWidget(), &window);
  // 150, 300, 3000 and 1500 twips, each divided by 15.
  EXPECT_EQ(frame->geometry(), QRect(10, 20, 200, 100));
  auto single = map.get<QRadioButton>("optCh", 0);
  EXPECT_EQ(single->parentWidget(), frame);
  // Top 450 gives 30, counted from the frame. Measured from the window the button would be at 50,
  // as the frame itself starts at 20.
  EXPECT_EQ(single->geometry(), QRect(10, 30, 80, 17));
  EXPECT_EQ(map.get<QPushButton>("cmdOK")->geometry(), QRect(220, 20, 80, 25));
  EXPECT_EQ(window.size(), QSize(312, 250));
  EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "a fixed dialog border";
}

// An ampersand marks the access key and stays in text(), so "O&K" is compared with it.
TEST_F(WindowBuilder, CaptionsTitleAndToolTipsComeFromTheTextIds) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  EXPECT_EQ(window.windowTitle(), "Progress");
  EXPECT_EQ(map.get<QLabel>("Label2", 1)->text(), "Port");
  EXPECT_EQ(map.get<QRadioButton>("optCh", 0)->text(), "&Single");
  EXPECT_EQ(map.get<QPushButton>("cmdOK")->text(), "O&K");
  EXPECT_EQ(map.get<QPushButton>("cmdOK")->toolTip(), "Accept");
  EXPECT_EQ(map.get<QPushButton>("cmdFixed")->text(), "OK") << "a fixed caption stays";
}

TEST_F(WindowBuilder, TheLocaliserFindsTheTextIdsAgainInAnotherLanguage) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  // The window is already built in English. The localiser can translate it only if the builder
  // stored the text ids on the widgets.
  settings.wLanguage = services::kLanguageJapanese;
  services::vLocalizeForm(&window);
  EXPECT_EQ(window.windowTitle(), "進捗");
  EXPECT_EQ(map.get<QRadioButton>("optCh", 1)->text(), "複数");
}

TEST_F(WindowBuilder, KindsAndArraysAreRecorded) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  // The multi-line control counts as a "TextBox" although its Qt class differs from that of the
  // single-line one.
  EXPECT_EQ(services::controlKind(map.get<QPlainTextEdit>("txtLog")), "TextBox");
  EXPECT_EQ(services::controlKind(map.get<QComboBox>("cmbPort")), "ComboBox");
  const auto options = map.array("optCh");
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(controlIndex(options[0]), 0);
  EXPECT_EQ(controlIndex(options[1]), 1);
  // Members of an array share their object name, so the index is what tells them apart. A control
  // outside an array reports -1.
  EXPECT_EQ(options[0]->objectName(), options[1]->objectName());
  EXPECT_EQ(controlIndex(map.find("cmdOK")), -1);
  // The table has 10 rows. Widgets that Qt creates for itself, such as the viewport of a text
  // edit, must not be counted as controls.
  EXPECT_EQ(services::windowControls(&window).size(), map.size());
}

TEST_F(WindowBuilder, InitialVisibilityAndEnabledFollowTheTable) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  // Needed because isVisible() is false for every child of a window that is not shown, which would
  // make the check on pgBar meaningless.
  window.show();
  EXPECT_FALSE(map.get<QProgressBar>("pgBar")->isVisible());
  EXPECT_TRUE(map.get<QPushButton>("cmdOK")->isVisible());
  EXPECT_FALSE(map.get<QLineEdit>("txtValue")->isEnabled());
}

TEST_F(WindowBuilder, OptionButtonsOfOneFrameExcludeEachOther) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  map.get<QRadioButton>("optCh", 0)->setChecked(true);
  // Qt's radio buttons exclude each other among siblings, so this works because both have the
  // frame as parent.
  map.get<QRadioButton>("optCh", 1)->setChecked(true);
  EXPECT_FALSE(map.get<QRadioButton>("optCh", 0)->isChecked());
}

TEST_F(WindowBuilder, TheBusyLockKeepsEveryMemberOfAKeptArray) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  window.show();
  // Only member 0 is named as the control to keep, yet member 1 is spared as well, since the two
  // form one array.
  services::vEnableFormCtrls(&window, false, map.find("optCh", 0));
  // Both members stay switched on themselves; their frame is locked, so they
  // are usable again as soon as it is.
  EXPECT_FALSE(map.find("fPort")->isEnabled());
  // Enabling a parent in Qt frees the children that were not disabled themselves: optCh comes
  // back, while Label2, switched off by the lock, stays off.
  map.find("fPort")->setEnabled(true);
  EXPECT_TRUE(map.find("optCh", 1)->isEnabled());
  EXPECT_FALSE(map.find("Label2", 1)->isEnabled());
  EXPECT_FALSE(map.find("cmdOK")->isEnabled());
}

TEST_F(WindowBuilder, LookupsOfMissingControlsFail) {
  QWidget window;
  const ControlMap map = buildWindow(window, kWindow);
  EXPECT_EQ(map.find("cmdCancel"), nullptr);
  // The array has members 0 and 1, so index 2 is just past its end.
  EXPECT_EQ(map.find("optCh", 2), nullptr);
  // find() reports a missing control with null, while get() throws, both for an unknown name and
  // for a control of the wrong class.
  EXPECT_THROW(map.get<QPushButton>("cmdCancel"), std::out_of_range);
  EXPECT_THROW(map.get<QLabel>("cmdOK"), std::out_of_range) << "a control of another class";
}

TEST_F(WindowBuilder, BadTablesAreRefused) {
  // The option button names a frame that only follows it, so there is no parent yet when its row
  // is reached.
  const ControlRow laterContainer[] = {
      {.name = "optA", .kind = ControlKind::OptionButton, .container = "fFrame"},
      {.name = "fFrame", .kind = ControlKind::Frame},
  };
  // The same name twice is allowed only for array members with different indexes; these rows have
  // none.
  const ControlRow twice[] = {
      {.name = "cmdA", .kind = ControlKind::CommandButton},
      {.name = "cmdA", .kind = ControlKind::CommandButton},
  };
  QWidget a;
  EXPECT_THROW(buildWindow(a, WindowLayout{.name = "frmA", .controls = laterContainer}), std::invalid_argument);
  // A fresh window, so nothing left from the first refused table can influence the second.
  QWidget b;
  EXPECT_THROW(buildWindow(b, WindowLayout{.name = "frmB", .controls = twice}), std::invalid_argument);
}

TEST_F(WindowBuilder, AMemberOfAFrameArrayHoldsControls) {
  // The containers are named out of order, cmdA in page 1 and cmdB in page 0, which shows that the
  // number in parentheses selects the member and not the order of the rows.
  const ControlRow pages[] = {
      {.name = "fPage", .kind = ControlKind::Frame, .width = 2000, .height = 1000, .index = 0},
      {.name = "fPage", .kind = ControlKind::Frame, .width = 2000, .height = 1000, .index = 1},
      {.name = "cmdA", .kind = ControlKind::CommandButton, .container = "fPage(1)"},
      {.name = "cmdB", .kind = ControlKind::CommandButton, .container = "fPage(0)"},
  };
  QWidget window;
  const ControlMap map = buildWindow(window, WindowLayout{.name = "frmPages", .controls = pages});
  EXPECT_EQ(map.find("cmdA")->parentWidget(), map.find("fPage", 1));
  EXPECT_EQ(map.find("cmdB")->parentWidget(), map.find("fPage", 0));
  // A frame of that name exists, but only with index 0, so "fPage(2)" must be refused and not fall
  // back to another member.
  const ControlRow missing[] = {
      {.name = "fPage", .kind = ControlKind::Frame, .index = 0},
      {.name = "cmdA", .kind = ControlKind::CommandButton, .container = "fPage(2)"},
  };
  QWidget other;
  EXPECT_THROW(buildWindow(other, WindowLayout{.name = "frmMissing", .controls = missing}), std::invalid_argument);
}

TEST_F(WindowBuilder, AWindowWithoutTitleIdKeepsItsFixedTitle) {
  QWidget window;
  // With no controls either, this is the smallest table used here. The layout's name becomes the
  // object name of the window.
  buildWindow(window, WindowLayout{.name = "frmPlain", .title = "Plain"});
  EXPECT_EQ(window.windowTitle(), "Plain");
  EXPECT_EQ(window.objectName(), "frmPlain");
}

}  // namespace
}  // namespace tev::ui
