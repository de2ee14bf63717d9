// The register page of frmSetParam on the offscreen platform over a stand-in
// link control: its controls as built from the tables, no sheet on first
// entry, the hex boxes and their fonts, the lists in English and Japanese,
// every row label with a text, the edits of the page as the user makes them
// (choice boxes and number boxes with their leave), the option visibility by
// interface and status word, the page's write button, and screenshots of the
// #38 and #110 sheets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "tests/support/screenshot.h"
#include "tests/tool/shell/fake_amp.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/params/register_codec.h"
#include "tool/params/register_page.h"
#include "tool/params/register_tables.h"
#include "tool/params/set_param_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/qt/qt_hooks.h"
#include "tool/services/qt/window_state.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/common/common_windows.h"
#include "tool/shell/context/program_context.h"

namespace tev::params {
namespace {

using shell::testing::FakeAmp;
namespace amp = shell::amp;

// A progress view with no widget. It keeps the maximum, the value and the shown flag, so code that
// reads them back finds what it wrote; the other calls do nothing. It starts hidden with both
// numbers at 0.
class SilentProgress : public shell::ProgressView {
 public:
  void SetCaption(std::int32_t) override {}
  void setMaximum(double max) override { max_ = max; }
  void setValue(double value) override { value_ = value; }
  double value() const override { return value_; }
  double maximum() const override { return max_; }
  void setBoGet(bool) override {}
  void showOver(QWidget*) override { shown_ = true; }
  bool shown() const override { return shown_; }
  void focus() override {}
  void unload() override { shown_ = false; }

 private:
  double max_ = 0;
  double value_ = 0;
  bool shown_ = false;
};

// Stands in for the shared windows so that the editor can run unattended: each request for a
// progress view gets a fresh silent one owned by the caller, the connection error is dropped, and
// there is no splash widget, which the null result says.
class SilentCommonWindows : public shell::CommonWindows {
 public:
  std::unique_ptr<shell::ProgressView> makeProgress() override { return std::make_unique<SilentProgress>(); }
  void showConnectionError(const std::string&, QWidget*) override {}
  QWidget* showSplash(QWidget*) override { return nullptr; }
  void loadDefFile() override {}
};

// Answers Yes at once instead of opening a modal box, so a question put by the editor cannot hold
// up the test run.
class YesMessages : public services::MessageBoxPresenter {
 public:
  int asked = 0;
  std::int32_t present(const services::MessageBoxRequest&) override {
    ++asked;
    return services::kIdYes;
  }
};

// The order in a test matters: first fill `drive`, the fields of `context.drive` and special
// amplifier answers, then call open(), then act on `page`. The values that open() reads are fixed
// by then; `drive` can still be changed later, since each read looks it up afresh.
class RegisterPageTest : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is made, so it is set up once for the
  // suite.
  static void SetUpTestSuite() { shell::testing::ensureApplication("params_register_page_tests"); }
  void SetUp() override {
    shell::testing::startWithEnglishTexts(context, TEV_SAMPLE_DATA_DIR, messages);
    context.commonWindows = std::make_shared<SilentCommonWindows>();
    amp = std::make_shared<FakeAmp>();
    // The fake link is attached before a window exists, because opening the editor online already
    // reads through it.
    context.attachAmp(amp);
    // The calls the editor makes get a success result by default; tests override single answers
    // below.
    amp->returns(amp::kGetCommandStatus, amp::RET_OK);
    // The drive's values by number; status word 1 is number 320.
    amp->answers(amp::kGetParam, amp::RET_OK, "", [this](std::span<automation::Variant> args) {
      // The lambda holds `this` and searches the map at the time of the call, so a test may fill
      // `drive` after SetUp. Argument 1 carries the parameter number and argument 5 takes the
      // value. A number not in the map reads as 0, not as an error.
      const auto it = drive.find(FakeAmp::in(args, 1));
      FakeAmp::out(args, 5, automation::Variant(it == drive.end() ? 0 : it->second));
    });
    // These calls report success without filling any output. A test that needs a base parameter or
    // a condition word installs its own answer before open().
    amp->answers(amp::kSecretParam, amp::RET_OK);
    amp->answers(amp::kBPR, amp::RET_OK);
    amp->answers(amp::kGetDrvCondition, amp::RET_OK);
  }
  void TearDown() override {
    // The window goes first, while the amplifier, the message presenter and the program folder it
    // may use are still in place. `page` points into the window and is dead from here on.
    window.reset();
    // Objects handed to deleteLater() are destroyed only when this event is delivered. Delivering
    // it now keeps them from outliving the test's context.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The presenter and the program folder are set through free functions and not held by the
    // fixture, so they have to be put back by hand before the next test.
    services::setMessageBoxPresenter(nullptr);
    context.attachAmp(nullptr);
    services::setProgramFolder({});
  }

  // The editor with its register page, shown and on page 1.
  void open(bool online) {
    // Decides between the online and offline behaviour of the editor, so it has to be set before
    // the window is built.
    context.connection.boPortOpen = online;
    PageMakers pages;
    // Only the register page gets a maker; these tests use no other page.
    pages[kPageRegister] = &makeRegisterPage;
    window = std::make_unique<SetParamWindow>(context, nullptr, WindowOpener{}, std::move(pages));
    // The unique_ptr owns the window. With delete on close left on, closing it would destroy it a
    // second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    // Runs the event loop until the editor has finished its first activation. A failed ASSERT
    // leaves only this helper, which is why the tests wrap open() in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->firstActivationDone(); }));
    if (!online) {
      // As a loaded parameter file leaves it: the set loaded, the window usable.
      window->markSetLoaded(true);
      services::vEnableFormCtrls(window.get(), true);
    }
    ASSERT_TRUE(window->tabStrip()->isTabEnabled(0)) << "the register page's tab";
    // Tab index 0 and the page number are different counts, so the check below makes sure that
    // this tab leads to the register page.
    window->tabStrip()->setCurrentIndex(0);
    ASSERT_EQ(window->editor().state().wPageNo, kPageRegister);
    // The cast gives null if the editor holds another kind of page. The pointer is borrowed and
    // valid only until `window` is reset.
    page = dynamic_cast<RegisterPage*>(window->editor().page(kPageRegister));
    ASSERT_NE(page, nullptr);
  }
  // The parameter number is itself the index into the model's array, and the reference lets a test
  // change the stored value in place.
  model::ParamValue& value(int no) { return context.driveModel().values.udParamValues[static_cast<std::size_t>(no)]; }
  // Read as unsigned so that a register with bit 31 set compares with a literal such as 0x80000000
  // and not with a negative number.
  std::uint32_t edited(int no) { return static_cast<std::uint32_t>(value(no).wEditValue); }
  // Sheet, row and entry count from 0, so row 14 of a sheet is 13 here. The row must have a choice
  // box, as choiceBox() gives null for a number row. Qt signals an index change only when the
  // entry differs from the current one.
  void choose(std::int32_t sheet, std::int32_t row, int entry) { page->choiceBox(sheet, row)->setCurrentIndex(entry); }
  // Types `text` into a number box and leaves it.
  void type(std::int32_t sheet, std::int32_t row, const char* text) {
    QLineEdit* box = page->numberBox(sheet, row);
    // Setting the text is only the typing; the page takes the number over when the box loses the
    // focus. The event is sent straight to the box, so the result is there on return and no real
    // focus is needed.
    box->setText(QString::fromLatin1(text));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &leave);
  }
  std::string hex(std::int32_t sheet) { return page->hexBox(sheet)->text().toStdString(); }
  std::string selectedText(std::int32_t sheet, std::int32_t row) {
    return page->choiceBox(sheet, row)->currentText().toStdString();
  }
  void saveShot(const char* name) {
    // Lets pending layout and paint work finish, so that the picture shows the state just tested.
    QApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(tev::testing::saveScreenshot(*window, name));
    EXPECT_GT(std::filesystem::file_size(tev::testing::screenshotPath(name)), 0u);
  }

  shell::ProgramContext context;
  std::shared_ptr<FakeAmp> amp;
  std::shared_ptr<YesMessages> messages = std::make_shared<YesMessages>();
  std::map<std::int32_t, std::int32_t> drive;
  std::unique_ptr<SetParamWindow> window;
  RegisterPage* page = nullptr;
};

TEST_F(RegisterPageTest, FirstEntryShowsTheHexViewAndNoSheet) {
  // Covers the hex forms: 416 is 0x1A0 and shows padded to eight digits, -1 shows as its bit
  // pattern FFFFFFFF. #83 is left out on purpose of the check below and so reads as 0.
  drive = {{38, 416}, {39, -1}, {110, 0x12345678}, {82, 0x7F}, {320, 0x10}};
  // Interface 3 shows options 7 and 8, while option 6 needs interface 1.
  context.drive.wDriveInterface = 3;
  ASSERT_NO_FATAL_FAILURE(open(true));
  EXPECT_EQ(hex(0), "#038:000001A0");
  EXPECT_EQ(hex(1), "#039:FFFFFFFF");
  EXPECT_EQ(hex(2), "#110:12345678");
  EXPECT_EQ(hex(7), "#82:0000007F");
  EXPECT_EQ(hex(8), "#83:00000000");
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
    EXPECT_FALSE(page->option(i)->isChecked()) << "no option is selected by the page " << i;
    EXPECT_FALSE(page->sheetFrame(i)->isVisible()) << "no sheet shows " << i;
    EXPECT_EQ(page->option(i)->text().toStdString(), services::csGetLangText(reg::sheet(i).headingTextId)) << i;
  }
  EXPECT_TRUE(page->option(5)->isVisible()) << "status bit 0x10 set";
  EXPECT_FALSE(page->option(6)->isVisible()) << "not CC-Link";
  EXPECT_TRUE(page->option(7)->isVisible());
  EXPECT_TRUE(page->hexBox(8)->isVisible());
  QPushButton* regist = page->registButton();
  EXPECT_EQ(window->registButton(kPageRegister), regist);
  EXPECT_TRUE(regist->isVisible());
  EXPECT_FALSE(regist->isEnabled()) << "nothing edited yet";
  EXPECT_EQ(regist->text().toStdString(), services::csGetLangText(kRegistTextId));
  ASSERT_NO_FATAL_FAILURE(saveShot("frmSetParam_page1.png"));
}

TEST_F(RegisterPageTest, HexBoxes) {
  ASSERT_NO_FATAL_FAILURE(open(true));
  const std::string listFace = services::csGetLangText(9996);
  for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
    QLineEdit* box = page->hexBox(i);
    EXPECT_TRUE(box->isReadOnly()) << i;
    // The alignment also carries vertical flags, so the horizontal part is masked out before
    // comparing.
    EXPECT_EQ(box->alignment() & Qt::AlignHCenter, Qt::AlignHCenter) << i;
    EXPECT_EQ(box->palette().color(QPalette::Base), box->palette().color(QPalette::Button)) << i;
    const std::string family = box->font().family().toStdString();
    // Sheets 0 to 6 use the font face named by text 9996, and sheets 7 and 8 the fixed hex font.
    EXPECT_EQ(family, i < 7 ? listFace : std::string(kHexFontFamily)) << i;
  }
}

TEST_F(RegisterPageTest, EveryRowHasItsLabelAndListInEnglishAndJapanese) {
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    // Labels and lists are filled when the window loads, so the language is set first and the
    // window is built anew for each pass.
    context.settings.wLanguage = language;
    ASSERT_NO_FATAL_FAILURE(open(false));
    for (const reg::RegisterSheet& s : reg::sheets()) {
      for (std::size_t n = 0; n < s.rows.size(); ++n) {
        const auto row = static_cast<std::int32_t>(n);
        const reg::FieldRow& r = s.rows[n];
        QLabel* label = page->rowLabel(s.index, row);
        ASSERT_NE(label, nullptr) << s.paramNo << " row " << n + 1;
        EXPECT_FALSE(label->text().isEmpty()) << "#" << s.paramNo << " row " << n + 1 << " language " << language;
        EXPECT_EQ(label->text().toStdString(), services::csGetLangText(r.textId));
        // A row has either a choice box or a number box. A null result here is the normal sign of
        // a number row, whose box is then required in the else branch.
        if (QComboBox* combo = page->choiceBox(s.index, row)) {
          EXPECT_FALSE(combo->isEditable());
          const auto entries = reg::listEntries(r.list, language);
          ASSERT_EQ(combo->count(), static_cast<int>(entries.size())) << "#" << s.paramNo << " row " << n + 1;
          for (int e = 0; e < combo->count(); ++e) {
            // The number stored with each entry has to match the table in the same order, since
            // the text alone does not tell which bits an entry stands for.
            EXPECT_EQ(services::itemNumber(combo, e), entries[static_cast<std::size_t>(e)].value);
            EXPECT_FALSE(combo->itemText(e).isEmpty());
          }
        } else {
          EXPECT_NE(page->numberBox(s.index, row), nullptr) << "#" << s.paramNo << " row " << n + 1;
        }
      }
      // The name is looked up inside one sheet's frame, so it finds that sheet's own heading.
      QLabel* heading = qobject_cast<QLabel*>(page->sheetFrame(s.index)->findChild<QLabel*>(QStringLiteral("Label5")));
      ASSERT_NE(heading, nullptr);
      EXPECT_EQ(heading->text().toStdString(), services::csGetLangText(s.headingTextId));
    }
    // #83 row 8 follows the language of the load.
    QComboBox* origin = page->choiceBox(reg::kSheet83, 7);
    // Here the two languages differ in the very first entry, which shows that the list was picked
    // by language and not merely translated.
    const std::int32_t first = language == services::kLanguageJapanese ? 4108 : 4159;
    EXPECT_EQ(origin->itemText(0).toStdString(), services::csGetLangText(first));
    window.reset();
  }
}

// The option captions have the room left of the sheets: the five always
// shown ("#38 Error detection 1" ...) show whole, in English and in
// Japanese; a caption longer still shows whole as the option's tool tip. The
// sheets' row captions keep their width: one too long for it (here in a
// larger font, as on a desktop with large fonts) shows whole as its tool tip
// when the pointer rests on it.
TEST_F(RegisterPageTest, CaptionsShowWholeOrAsTheirToolTip) {
  // Sends the event Qt raises when the pointer rests on a widget. The row labels are checked only
  // after it, because their tip has to fit the font and width of that moment.
  const auto rest = [](QWidget* w) {
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(w, &event);
  };
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    context.settings.wLanguage = language;
    ASSERT_NO_FATAL_FAILURE(open(false));
    for (std::int32_t i = 0; i < reg::kSheetCount; ++i) {
      QRadioButton* option = page->option(i);
      QStyleOptionButton style;
      style.initFrom(option);
      style.text = option->text();
      // The style gives the room left for the caption beside the round indicator, which is less
      // than the width of the whole button.
      const QRect room = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
      const bool whole = QFontMetrics(option->font()).horizontalAdvance(option->text()) <= room.width();
      const std::string name = option->text().toStdString() + " (language " + std::to_string(language) + ")";
      if (i <= 4) {
        EXPECT_TRUE(whole) << name << ": the sample captions of the five options shown on every drive";
      }
      if (!whole) {
        EXPECT_EQ(option->toolTip(), option->text()) << name;
      }
      EXPECT_LE(option->geometry().right(), page->sheetFrame(i)->x()) << name;
    }
    int cut = 0;
    // The first pass measures the labels as built, the second with a font 1.6 times as large, for
    // example 10 points becoming 16. The order matters, because the enlarged font stays on the
    // labels until the window is dropped.
    for (const int grow : {1, 2}) {
      for (const reg::RegisterSheet& s : reg::sheets()) {
        for (std::size_t n = 0; n < s.rows.size(); ++n) {
          QLabel* label = page->rowLabel(s.index, static_cast<std::int32_t>(n));
          ASSERT_NE(label, nullptr);
          if (grow > 1) {
            QFont larger = label->font();
            larger.setPointSizeF(larger.pointSizeF() * 1.6);
            label->setFont(larger);
          }
          const bool wider =
              QFontMetrics(label->font()).horizontalAdvance(label->text()) > label->contentsRect().width();
          cut += wider;
          rest(label);
          // Both directions are checked: a cut caption shows its full text, and one that fits has
          // an empty tip.
          EXPECT_EQ(label->toolTip(), wider ? label->text() : QString())
              << "#" << s.paramNo << " row " << n + 1 << " language " << language << ": "
              << label->text().toStdString();
        }
      }
    }
    // Without at least one cut caption the tool tip branch for the rows would pass untested.
    EXPECT_GT(cut, 0) << "the larger font cuts some captions";
    if (language == services::kLanguageEnglish) {
      ASSERT_NO_FATAL_FAILURE(saveShot("frmSetParam_page1_large_font.png"));
    }
    window.reset();
  }
}

TEST_F(RegisterPageTest, ChoosingEntriesOn38) {
  drive = {{38, 0}};
  ASSERT_NO_FATAL_FAILURE(open(true));
  // Clicking the option shows the sheet and decodes the register into its boxes.
  page->option(reg::kSheet38)->click();
  EXPECT_TRUE(page->sheetFrame(reg::kSheet38)->isVisible());
  EXPECT_EQ(selectedText(reg::kSheet38, 0), services::csGetLangText(4108));
  EXPECT_EQ(page->choiceBox(reg::kSheet38, 0)->toolTip().toStdString(), services::csGetLangText(4108))
      << "the tool tip follows the decode";
  ASSERT_FALSE(page->registButton()->isEnabled());
  // Opening the page has already read parameters, so the count is kept here and only the increase
  // is compared after the change.
  const int statusReads = static_cast<int>(amp->callsOf(amp::kGetParam).size());

  choose(reg::kSheet38, 0, 1);  // text 4107
  // Entry 1 of the first row sets bit 31 and nothing else, as the register started at 0.
  EXPECT_EQ(edited(38), 0x80000000u);
  EXPECT_EQ(hex(reg::kSheet38), "#038:80000000");
  EXPECT_EQ(value(38).boChanged, model::kFlagOn);
  EXPECT_TRUE(window->editor().state().edited(kPageRegister));
  EXPECT_TRUE(page->registButton()->isEnabled());
  EXPECT_EQ(value(38).wValue, 0) << "online the drive value stays";
  EXPECT_EQ(page->choiceBox(reg::kSheet38, 0)->toolTip().toStdString(), services::csGetLangText(4107));
  EXPECT_EQ(static_cast<int>(amp->callsOf(amp::kGetParam).size()), statusReads + 1) << "one status read per change";

  choose(reg::kSheet38, 1, 3);  // list G value 3
  // The value 3 goes to bits 28 to 30 as 0x30000000. Joined with the 0x80000000 from the first
  // choice this gives 0xB0000000, so a row must replace its own bits only.
  EXPECT_EQ(edited(38), 0xB0000000u) << "011 in bits 28-30, bit 31 kept";
  ASSERT_NO_FATAL_FAILURE(saveShot("frmSetParam_reg38.png"));
}

TEST_F(RegisterPageTest, RowsOf110) {
  drive = {{110, 0x00000001}};
  context.drive.wDriveFamily = 0;
  ASSERT_NO_FATAL_FAILURE(open(true));
  page->option(reg::kSheet110)->click();
  EXPECT_EQ(selectedText(reg::kSheet110, 14), services::csGetLangText(4074));
  choose(reg::kSheet110, 0, 15);  // the last entry, 170ms
  EXPECT_EQ(selectedText(reg::kSheet110, 0), "170ms");
  // The first row fills the top four bits, so entry 15 reads back as 0xF after the shift.
  EXPECT_EQ(edited(110) >> 28, 0xFu);
  // Kept so that setting and then clearing bit 2 can be shown to leave the other bits, among them
  // the 0xF at the top, as they were.
  const std::uint32_t before = edited(110);
  choose(reg::kSheet110, 13, 1);  // row 14, bit 2
  EXPECT_EQ(edited(110), before | 0x4u);
  choose(reg::kSheet110, 13, 0);
  EXPECT_EQ(edited(110), before);
  EXPECT_FALSE(page->rowBox(reg::kSheet110, 17)->isVisible()) << "row 18 never shows";
  EXPECT_FALSE(page->rowBox(reg::kSheet110, 18)->isVisible()) << "base parameter 22 is not 1";
  EXPECT_EQ(page->rowBox(reg::kSheet110, 18)->y(), page->rowBox(reg::kSheet110, 17)->y())
      << "row 19 stands in the place of row 18";
  ASSERT_NO_FATAL_FAILURE(saveShot("frmSetParam_reg110.png"));
}

TEST_F(RegisterPageTest, Row19Of110WithTheExtendedFunction) {
  // Both answers replace the bare ones from SetUp and have to be in place before open(), which
  // reads them into the editor's state.
  amp->answers(amp::kBPR, amp::RET_OK, "", [](std::span<automation::Variant> args) {
    FakeAmp::out(args, 3, automation::Variant(1));  // base parameter 22 = 1
  });
  amp->answers(amp::kGetDrvCondition, amp::RET_OK, "", [](std::span<automation::Variant> args) {
    FakeAmp::out(args, 3, automation::Variant(1));  // condition word 1, bit 0
  });
  // Bit 26 is the one row 19 decodes, so its box starts on text 4107 and not on 4108.
  drive = {{110, 1 << 26}};
  context.drive.wDriveFamily = 1;
  ASSERT_NO_FATAL_FAILURE(open(true));
  ASSERT_EQ(window->editor().state().wBaseParam22, 1);
  ASSERT_EQ(window->editor().state().wDrvCondition1, 1);
  page->option(reg::kSheet110)->click();
  QWidget* extended = page->rowBox(reg::kSheet110, 18);
  EXPECT_TRUE(extended->isVisible());
  EXPECT_EQ(page->rowLabel(reg::kSheet110, 18)->text().toStdString(), services::csGetLangText(1237));
  EXPECT_EQ(selectedText(reg::kSheet110, 18), services::csGetLangText(4107));
  // Counted from 1 these are rows 15, 12, 10, 11, 16 and 17 of the sheet, which give way in this
  // set-up.
  for (std::int32_t row : {14, 11, 9, 10, 15, 16}) EXPECT_FALSE(page->rowBox(reg::kSheet110, row)->isVisible()) << row;
  ASSERT_NO_FATAL_FAILURE(saveShot("frmSetParam_reg110_l6.png"));
}

TEST_F(RegisterPageTest, NumberBoxesOf120) {
  // Number 320 is the status word; its bit 0x10 makes the option of this sheet appear.
  drive = {{120, 0}, {320, 0x10}};
  ASSERT_NO_FATAL_FAILURE(open(true));
  ASSERT_TRUE(page->option(reg::kSheet120)->isVisible());
  page->option(reg::kSheet120)->click();
  // The limits follow the field widths: twelve bits reach 4095, eight bits reach 255.
  EXPECT_EQ(page->numberBox(reg::kSheet120, 1)->toolTip().toStdString(), "Min:0  Max:4095");
  EXPECT_EQ(page->numberBox(reg::kSheet120, 3)->toolTip().toStdString(), "Min:0  Max:255");
  const std::string off = services::csGetLangText(4108);
  ASSERT_EQ(selectedText(reg::kSheet120, 0), off);
  type(reg::kSheet120, 1, "4095");
  // The field starts at bit 20, so 4095 shifted up by 20 gives 0xFFF00000.
  EXPECT_EQ(edited(120), 0xFFF00000u);
  // One above the limit is refused: the box goes back to the last accepted number and the register
  // keeps its bits.
  type(reg::kSheet120, 1, "4096");
  EXPECT_EQ(page->numberBox(reg::kSheet120, 1)->text(), QStringLiteral("4095"));
  EXPECT_EQ(edited(120), 0xFFF00000u);
  type(reg::kSheet120, 1, "12345");
  EXPECT_EQ(page->numberBox(reg::kSheet120, 1)->text(), QStringLiteral("4095"));
  // A fraction is accepted and rounded: 3.5 becomes 4, and 4 shifted up by 20 is 0x00400000.
  type(reg::kSheet120, 1, "3.5");
  EXPECT_EQ(edited(120), 0x00400000u);
  // 2048 shifted up by 20 is exactly bit 31, the bit that row 1 also shows. The two rows share
  // bits, but a change to one does not refresh the other until the option is clicked again.
  type(reg::kSheet120, 1, "2048");
  EXPECT_EQ(hex(reg::kSheet120), "#120:80000000");
  EXPECT_EQ(selectedText(reg::kSheet120, 0), off) << "row 1 keeps its entry until the next decode";
  page->option(reg::kSheet120)->click();
  EXPECT_EQ(selectedText(reg::kSheet120, 0), services::csGetLangText(4107));

  // The drive's protected parameters close: the option hides, the sheet stays.
  drive[320] = 0;
  // Any real change makes the page read the status word again, and that is what hides the option.
  // Entry 0 differs from the current one, so the change is signalled.
  choose(reg::kSheet120, 0, 0);
  EXPECT_FALSE(page->option(reg::kSheet120)->isVisible());
  EXPECT_TRUE(page->sheetFrame(reg::kSheet120)->isVisible());
}

TEST_F(RegisterPageTest, LeavingAnOutOfRangeRetryCountRewritesIt) {
  // 7 placed at bit 12 is 0x7000, which the third row shows as 7.
  drive = {{119, 7 << 12}};
  context.drive.wDriveInterface = 1;
  ASSERT_NO_FATAL_FAILURE(open(true));
  ASSERT_TRUE(page->option(reg::kSheet119)->isVisible());
  page->option(reg::kSheet119)->click();
  QLineEdit* retry = page->numberBox(reg::kSheet119, 2);
  ASSERT_EQ(retry->text(), QStringLiteral("7"));
  ASSERT_EQ(value(119).boChanged, 0);
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  // No text is typed before the leave. The box still writes its number back, so the register stays
  // 0x7000 but counts as changed, and the write button becomes enabled.
  QApplication::sendEvent(retry, &leave);
  EXPECT_EQ(retry->text(), QStringLiteral("7"));
  EXPECT_EQ(edited(119), 7u << 12);
  EXPECT_EQ(value(119).boChanged, model::kFlagOn);
  EXPECT_TRUE(page->registButton()->isEnabled());
  EXPECT_EQ(page->choiceBox(reg::kSheet119, 1)->toolTip().toStdString(), services::csGetLangText(4805));
}

TEST_F(RegisterPageTest, OfflineAChangeUpdatesTheDriveValue) {
  ASSERT_NO_FATAL_FAILURE(open(false));
  // Offline no read fills the model, so the test sets both the value and its edit copy to a known
  // start before the sheet is decoded.
  value(98).wValue = 0;
  value(98).wEditValue = 0;
  page->option(reg::kSheet98)->click();
  choose(reg::kSheet98, 4, 1);
  // Entry 1 of the fifth row sets bit 16. Offline the change goes into the drive value too,
  // whereas online that value stays until it is written.
  EXPECT_EQ(edited(98), 0x10000u);
  EXPECT_EQ(value(98).wValue, 0x10000);
  EXPECT_FALSE(page->registButton()->isVisible()) << "offline the write buttons are hidden";
  EXPECT_TRUE(amp->callsOf(amp::kGetParam).empty()) << "offline nothing is read";
}

TEST_F(RegisterPageTest, OptionsByInterface) {
  for (const std::int32_t interface : {0, 1, 2, 3}) {
    // Visibility is worked out from the interface of the connected drive, so each value gets a
    // window of its own. Interfaces 0 and 2 show none of the three options.
    context.drive.wDriveInterface = interface;
    ASSERT_NO_FATAL_FAILURE(open(true));
    EXPECT_EQ(page->option(6)->isVisible(), interface == 1) << interface;
    EXPECT_EQ(page->hexBox(6)->isVisible(), interface == 1) << interface;
    EXPECT_EQ(page->option(7)->isVisible(), interface == 3) << interface;
    EXPECT_EQ(page->option(8)->isVisible(), interface == 3) << interface;
    window.reset();
  }
}

TEST_F(RegisterPageTest, ReturningToThePageDecodesTheSelectedSheetAgain) {
  drive = {{38, 0}};
  ASSERT_NO_FATAL_FAILURE(open(false));
  value(38).wValue = static_cast<std::int32_t>(0x80000000u);
  // Both copies are set alike, so the first decode shows bit 31 whichever of them it takes.
  value(38).wEditValue = value(38).wValue;
  page->option(reg::kSheet38)->click();
  EXPECT_EQ(selectedText(reg::kSheet38, 0), services::csGetLangText(4107));
  // A new read of the page (cmdParam offline copies the values) decodes again.
  value(38).wValue = 0;
  // Only the stored value was cleared above; the read copies it over the edit value and decodes
  // the selected sheet without a new click. The sheet stays open and the updating flag has to be
  // back at 0 afterwards.
  window->editor().vReadPageParams();
  EXPECT_EQ(selectedText(reg::kSheet38, 0), services::csGetLangText(4108));
  EXPECT_TRUE(page->sheetFrame(reg::kSheet38)->isVisible());
  EXPECT_EQ(window->editor().state().boUpdating, 0);
}

}  // namespace
}  // namespace tev::params
