// The terminal window on the offscreen platform without a drive: the keys of
// the entry field and of the result pane, Clear, the status register window
// without a connection, the layout when the window grows, and its picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/status_register_window.h"
#include "tool/terminal/term_layout.h"
#include "tool/terminal/term_window.h"
#include "tool/ui/window_list.h"

namespace tev::terminal {
namespace {

// Drives a terminal window through simulated keys, clicks and pastes, then checks what the entry
// field, result pane, history and status window hold. The fixture starts a program context with
// English texts, points the program folder at a temporary directory and opens the window. Lines
// typed through the fixture enter by the Return key, so they take the path a user's input takes.
// The paste tests run the same fixture once per language, and the last test checks the layout
// arithmetic without a window. Message boxes are answered with OK at once, so none can block the
// run.
class NoMessages : public services::MessageBoxPresenter {
 public:
  std::int32_t present(const services::MessageBoxRequest&) override { return services::kIdOk; }
};

class TermWindowTest : public ::testing::Test {
 protected:
  // A QApplication has to exist before the first widget is constructed, so this runs ahead of the
  // first SetUp.
  static void SetUpTestSuite() { shell::testing::ensureApplication("terminal_window_tests"); }
  void SetUp() override {
    shell::testing::startWithEnglishTexts(context, TEV_SAMPLE_DATA_DIR, std::make_shared<NoMessages>());
    context.resetShellGlobals();
    // The history file goes to a folder of the test's own.
    std::filesystem::create_directories(data.path() / "J6" / "DAT");
    // Closing the window writes J6/DAT/TERM.HIS below this folder; the paste test reads it back
    // from there.
    services::setProgramFolder(data.path());
    term = new TermWindow(context);
    term->show();
    term->runFirstActivation();
  }
  void TearDown() override {
    // The windows are looked up by name because the status window exists only in tests that typed
    // the S command; find then gives null and the name is skipped. They are closed here, while the
    // context handed to them and the temporary folder are still alive.
    for (const char* name : {"frmTerm", "frmTermST"}) {
      if (QWidget* w = ui::WindowList::instance().find(name)) w->close();
    }
    shell::testing::stopOfflineProgram();
  }
  // The text is UTF-8 and replaces whatever the field held. The key goes to the combo box's inner
  // line edit, and the result can be checked as soon as this returns.
  void type(const char* text) {
    term->entry()->setEditText(QString::fromUtf8(text));
    QTest::keyClick(term->entry()->lineEdit(), Qt::Key_Return);
  }
  // The pane's widget is a container, so key presses have to be sent to the text editor inside it.
  QPlainTextEdit* paneEditor() { return term->resultPane()->widget()->findChild<QPlainTextEdit*>(); }

  shell::ProgramContext context;
  tev::testing::TempDir data;
  TermWindow* term = nullptr;
};

TEST_F(TermWindowTest, TheStatusCommandShowsTheStoredWordsWithoutAConnectionAndHidesThemAgain) {
  // Nothing fills the registers without a connection, so the test stores the words itself; the
  // window must show them unchanged, 0x00080301 as 0x80301.
  context.registers.wStatusReg1 = 0x00080301;
  context.registers.wStatusReg2 = 0x000000C4;
  context.registers.wStatusReg3 = 0x00020507;
  type("s");
  ASSERT_TRUE(ui::WindowList::instance().isShown("frmTermST"));
  auto* status = dynamic_cast<StatusRegisterWindow*>(ui::WindowList::instance().find("frmTermST"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->shownWords(), (StatusWords{0x80301, 0xC4, 0x20507}));
  type("S");
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmTermST"));
  type("S");
  EXPECT_TRUE(ui::WindowList::instance().isShown("frmTermST")) << "shown again, the same window";
  // The same pointer as before shows that the second S hid the window and did not destroy it.
  EXPECT_EQ(ui::WindowList::instance().find("frmTermST"), status);
  // The status command leaves no echo in the pane, unlike the send below.
  EXPECT_EQ(term->resultText(), "");

  // Without a link the send is refused like a busy channel.
  type("@44");
  EXPECT_EQ(term->resultText(), "@44\r\nExecute Error!!\r\n");
  // A refused send must leave the field and the button usable, or no further command could be
  // entered.
  EXPECT_TRUE(term->entry()->isEnabled());
  EXPECT_TRUE(term->button("cmdSend")->isEnabled());
}

TEST_F(TermWindowTest, UpAndDownInTheEntryFieldAndInTheResultPaneWalkTheHistoryWithoutModifiers) {
  // The history runs newest first: position 1 is "!k12", 2 is "!2*3", 3 is "!1+1", and 0 stands
  // for the empty entry.
  for (const char* line : {"!1+1", "!2*3", "!k12"}) type(line);
  ASSERT_EQ(term->entry()->count(), 3);
  QLineEdit* edit = term->entry()->lineEdit();
  QTest::keyClick(edit, Qt::Key_Up);
  EXPECT_EQ(term->entry()->currentText(), "!k12");
  QTest::keyClick(paneEditor(), Qt::Key_Up);
  EXPECT_EQ(term->entry()->currentText(), "!2*3") << "the result pane's Up moves the entry field too";
  EXPECT_EQ(term->core().history().wHistoryPos(), 2);
  QTest::keyClick(paneEditor(), Qt::Key_Up, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(term->core().history().wHistoryPos(), 2) << "ignored with a modifier held";
  // Two steps down from position 2 pass "!k12" and end at 0, where the field is empty again.
  QTest::keyClick(edit, Qt::Key_Down);
  QTest::keyClick(edit, Qt::Key_Down);
  EXPECT_EQ(term->entry()->currentText(), "");
  EXPECT_EQ(term->core().history().wHistoryPos(), 0);
  // Enter on an empty entry with nothing selected does nothing.
  const QString before = term->resultText();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(term->resultText(), before);

  // Clear has to empty three things that are checked apart: the pane, the drop-down list and the
  // history behind it.
  term->button("cmdHistClr")->click();
  EXPECT_EQ(term->resultText(), "");
  EXPECT_EQ(term->entry()->count(), 0);
  EXPECT_TRUE(term->core().history().entries().empty());
}

TEST_F(TermWindowTest, TheButtonColumnFollowsTheRightEdgeAndTheResultPaneGrows) {
  for (const char* line : {"!1+1", "!#5*2", "mervlath"}) type(line);
  term->resize(term->width() + 200, term->height() + 100);
  QApplication::processEvents();
  // The layout is reckoned in twips at 15 to the pixel, so the 200 by 100 pixels added above are
  // 3000 by 1500 twips.
  const TermLayout expected = termLayoutFor(term->width() * 15, term->height() * 15);
  const auto px = [](const services::TwipsGeometry& g) { return QRect(g.left / 15, g.top / 15, g.width / 15, g.height / 15); };
  EXPECT_EQ(term->button("cmdClose")->geometry(), px(expected.column[0]));
  EXPECT_EQ(term->button("cmdList", 2)->geometry(), px(expected.column[4]));
  EXPECT_EQ(term->button("cmdSend")->geometry(), px(expected.send));
  EXPECT_EQ(term->resultPane()->widget()->geometry(), px(expected.pane));
  EXPECT_GT(expected.pane.width, termDesignLayout().pane.width);
  // The distance from the button to the window's right edge must equal the design's.
  // QRect::right() is one less than left plus width, but it stands on both sides, so the
  // difference cancels out.
  EXPECT_EQ(term->button("cmdClose")->geometry().right() - term->width(),
            px(termDesignLayout().column[0]).right() - termDesignLayout().window.width / 15);
  tev::testing::saveScreenshot(*term, "frmTerm_grown.png");
}

// A text of many lines pasted into the entry field (Ctrl+V) is refused
// whole: the field keeps what it held, the pane shows one note in the
// language in use and no line of the text, nothing enters the history; a
// line pasted with its line end is taken as the line. The history file the
// close writes keeps its ten lines, each ending CR LF.
class TermPasteTest : public TermWindowTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(TermPasteTest, APasteOfManyLinesIsRefusedWholeAndALineWithItsLineEndIsTaken) {
  // The fixture opened its window in English, so it is closed and a new one is opened after the
  // language is set. term must point to the new window, since the helpers use it.
  term->close();
  context.settings.wLanguage = GetParam();
  term = new TermWindow(context);
  term->show();
  term->runFirstActivation();
  type("!1+1");
  const QString before = term->resultText();
  QLineEdit* edit = term->entry()->lineEdit();
  edit->setText(QStringLiteral("!2"));
  QString pasted;
  // Builds "#0000" to "#0999", each ending CR LF. The last line end does not count as a further
  // line, so the note says 1000 and not 1001.
  for (int i = 0; i < 1000; ++i) pasted += QStringLiteral("#%1\r\n").arg(i, 4, 10, QLatin1Char('0'));
  QGuiApplication::clipboard()->setText(pasted);
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(term->entry()->currentText(), QStringLiteral("!2")) << "the field keeps what it held";
  const std::string note = services::csGetLangTextFilled(kTextLinesRefused, {"1000"});
  // The filled text is checked against the literal first, so that the pane's comparison below
  // rests on a known note.
  EXPECT_EQ(note, GetParam() == services::kLanguageJapanese
                      ? "1000行の貼り付けは入力しませんでした。コマンドは1行ずつ貼り付けてください。"
                      : "Paste of 1000 lines not taken: paste one command line at a time.");
  EXPECT_EQ(term->resultText(), before + QString::fromStdString(note) + QStringLiteral("\r\n"))
      << "one note, no line of the text";
  EXPECT_EQ(term->core().history().entries(), std::vector<std::string>{"!1+1"});
  tev::testing::saveScreenshot(*term, GetParam() == services::kLanguageJapanese ? "frmTerm_paste_refused_ja.png"
                                                                                  : "frmTerm_paste_refused_en.png");

  // A paste is inserted into the text already there, so the "!2" left by the refused paste has to
  // go first.
  edit->clear();
  QGuiApplication::clipboard()->setText(QStringLiteral("!2*3\r\n"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(term->entry()->currentText(), QStringLiteral("!2*3")) << "the line without its line end";
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(term->core().history().entries(), (std::vector<std::string>{"!2*3", "!1+1"}));

  // The close writes the file: two entries, newest first, then eight empty lines make up the ten.
  // It is read as binary so that the CR LF pairs can be compared byte for byte.
  term->close();
  QApplication::processEvents();
  std::ifstream file(data.path() / "J6" / "DAT" / "TERM.HIS", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, "!2*3\r\n!1+1\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n") << "ten lines, each ending CR LF";
}

INSTANTIATE_TEST_SUITE_P(Languages, TermPasteTest,
                         ::testing::Values(services::kLanguageEnglish, services::kLanguageJapanese),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                           // Names the two runs by language in the test output, where an index
                           // would stand otherwise.
                           return info.param == services::kLanguageJapanese ? std::string("Japanese")
                                                                            : std::string("English");
                         });

TEST(TermLayout, TheDesignSizeGivesTheDesignPlacesAndNothingShrinksBelowIt) {
  EXPECT_EQ(termLayoutFor(7740, 4800), termDesignLayout());
  // A size below the design's 7740 by 4800 is treated as the design size, so controls never
  // overlap in a small window.
  EXPECT_EQ(termLayoutFor(1000, 1000), termDesignLayout());
  // With 1500 twips more width the column moves from 6420 to 7920, and send ends 120 before it at
  // 7800. The entry and the pane take up the width, 3840 to 5340 and 6180 to 7680, and the pane
  // grows in height from 4080 to 4680.
  const TermLayout wide = termLayoutFor(7740 + 1500, 4800 + 600);
  EXPECT_EQ(wide.column[0].left, 6420 + 1500);
  EXPECT_EQ(wide.send.left + wide.send.width, wide.column[0].left - 120) << "one column gap";
  EXPECT_EQ(wide.reSend.left + wide.reSend.width, wide.send.left - 60) << "half a gap";
  EXPECT_EQ(wide.entry.width, 3840 + 1500);
  EXPECT_EQ(wide.pane.width, 6180 + 1500);
  EXPECT_EQ(wide.pane.height, 4080 + 600);
}

}  // namespace
}  // namespace tev::terminal
