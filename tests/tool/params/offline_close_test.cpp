// The editor's close in offline work, on the offscreen platform, driven by
// mouse clicks and keys: a change on any page that is not saved to a file
// asks before the window closes (save, discard or stay open), the servo
// page's question on every page and for the Close button and the title bar
// alike; a set without changes, and the program's forced close, close without
// a question. Pictures of the question and of a refused load's message in
// English and Japanese.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "tests/tool/params/offline_editor_fixture.h"
#include "tool/params/filter_page.h"
#include "tool/params/list_page.h"
#include "tool/params/monitor_page.h"
#include "tool/params/register_page.h"
#include "tool/params/servo_page.h"
#include "tool/services/datafile/data_file_reader.h"
#include "tool/services/text/load_text.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/common/close_question.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::params::testing {
namespace {


// Drives the offline editor the way a user does and then closes it, checking whether the save
// question appears and what becomes of the edit. A scenario loads a fresh set, changes a value
// through real widgets, scripts the replies of the message box and the file chooser, and closes
// the window. The verdict comes from the messages recorded, the files offered, the value table and
// the saved file. Both recorders are emptied after loading, so later counts concern the edit and
// the close. Loops delete the editor and flush deferred deletions before reopening it on the same
// context.
class OfflineCloseTest : public OfflineEditorTest {
 protected:
  // The editor with a set loaded through its Load button; #110 gives every
  // row of the servo page, #98 switches the first notch filter on.
  void openLoaded() {
    // writeSet puts these values into the value table before writing the file. In 0x20F the low
    // four bits are all set, which makes each servo row usable, and 0x10000 turns on the first
    // filter frame, whose + button is clicked later.
    const std::filesystem::path set = writeSet("loaded.prm", {{110, 0x20F}, {98, 0x10000}, {20, 500}});
    openEditor();
    chooser.answers = {set.string()};
    QTest::mouseClick(button("cmdLoad"), Qt::LeftButton);
    // The load may or may not bring up its report, so the window is dismissed just when it is
    // there and visible.
    if (windows::ViewStatusWindow* w = files().loadReport().window(); w && w->isVisible()) {
      QTest::mouseClick(w->cmdOK(), Qt::LeftButton);
    }
    // Save stays locked until a set is loaded, so this proves that the load was taken. A failed
    // ASSERT leaves just this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(button("cmdSave")->isEnabled());
    messages.asked.clear();
    chooser.offers.clear();
  }
  QPushButton* button(const char* name) { return editor->controls().get<QPushButton>(name); }
  // Pages count from 1 and tabs from 0, hence page - 1. The click goes to the middle of the tab,
  // so the tab bar's own mouse handling is exercised.
  void clickTab(std::int32_t page) {
    QTabBar* tabs = editor->tabStrip();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page - 1).center());
    ASSERT_EQ(state().wPageNo, page);
  }
  // Types a number other than the box's one, in the range of `no`, and Enter.
  void typeOther(QLineEdit* box, std::int32_t no) {
    std::int32_t lo = 0;
    std::int32_t hi = 0;
    (void)context.driveModel().params.boGetParamRange(no, lo, hi);
    const std::int32_t now = box->text().toInt();
    // Steps up by one unless the value is already at the top: in 0 to 100, 30 becomes 31 and 100
    // becomes 99. When both bounds are equal, as when the lookup leaves them at 0, it still steps
    // up, so the typed number always differs.
    const std::int32_t other = now < hi || lo == hi ? now + 1 : now - 1;
    box->setFocus();
    // Selecting the old text makes the typed digits replace it instead of being added to it.
    box->selectAll();
    QTest::keyClicks(box, QString::number(other));
    QTest::keyClick(box, Qt::Key_Return);
  }
  // The cast is unchecked: the caller must pair the page number with its own page class, or the
  // behaviour is undefined.
  template <typename Page>
  Page& page(std::int32_t n) {
    return *static_cast<Page*>(model().page(n));
  }
  // Whether the servo page's question, Save the changed parameters?, was
  // asked with Yes, No and Cancel.
  bool askedToSave() const {
    // Compares with the text in the current language. The first message with that text decides, so
    // the right question with other buttons counts as not asked.
    for (const Messages::Asked& a : messages.asked) {
      if (a.message == services::uiText(services::csGetMsgText(kMsgStoreParams)).toStdString()) {
        return a.buttons == shell::kCloseQuestionStyle;
      }
    }
    return false;
  }
  bool closed() {
    // Runs pending deleteLater calls now, since the test does not return to an event loop between
    // steps. A window that was deleted and one that is merely hidden both count as closed; the
    // null test has to come first.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return editor.isNull() || !editor->isVisible();
  }
  // The value of `no` in a saved file, read aside.
  std::int32_t savedValue(const std::filesystem::path& path, std::int32_t no) {
    // The file is read into separate viewer tables and the result taken from there, so the
    // editor's own value table cannot stand in for what was really saved.
    datafile::ViewerTables aside;
    datafile::StringTextBuffer text;
    datafile::OfflineDrive drive;
    datafile::DataFileUi ui;
    datafile::SystemClock clock;
    datafile::DataFileReader reader({context.driveModel(), aside, context.drive, drive, ui, clock});
    EXPECT_EQ(reader.wViewBackupText(text, path), 0) << reader.failure();
    return aside.udViewParamValues[static_cast<std::size_t>(no)].wValue;
  }
};

// One edit on each page, as the user makes it; the number it changes.
struct PageEdit {
  const char* name;
  // -1 means that the number is known only after the edit, from the list page's current parameter.
  std::int32_t no;
  std::function<void()> edit;
};

enum class CloseBy { Button, TitleBar };

// Runs five edits with three answers each, 15 rounds, and each round has its own editor and target
// file.
TEST_F(OfflineCloseTest, AChangeOnAnyPageAsksBeforeTheWindowCloses) {
  const PageEdit edits[] = {
      {"parameter list: a value and Enter", -1,
       [this] {
         clickTab(kPageList);
         ListPage& list = page<ListPage>(kPageList);
         typeOther(list.valueBox(), state().wListParamNo);
       }},
      {"register sheet #38: another choice", 38,
       [this] {
         clickTab(kPageRegister);
         RegisterPage& reg = page<RegisterPage>(kPageRegister);
         QTest::mouseClick(reg.option(0), Qt::LeftButton);
         QComboBox* box = reg.choiceBox(0, 0);
         // Moves to the next choice, or to the previous one from the last entry: with three
         // entries, index 2 goes up to 1. Without this, Down on the last entry would change
         // nothing.
         QTest::keyClick(box, box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
       }},
      {"servo gains: #2 and Enter", 2,
       [this] { typeOther(page<ServoPage>(kPageServo).valueBox(2), 2); }},
      {"filter: + on #20", 20,
       [this] {
         clickTab(kPageFilter);
         // The loaded 0x10000 in #98 enables this frame, and #20 starts at 500 from the set.
         QTest::mouseClick(page<FilterPage>(kPageFilter).plusButton(0), Qt::LeftButton);
       }},
      {"monitor outputs: a scale and Enter", 33,
       [this] {
         clickTab(kPageMonitor);
         MonitorPage& monitor = page<MonitorPage>(kPageMonitor);
         QTest::mouseClick(monitor.option(1), Qt::LeftButton);
         typeOther(monitor.scaleBox(2), 33);
       }},
  };
  struct Answer {
    const char* name;
    shell::CloseAnswer answer;
    std::int32_t code;
  };
  const Answer answers[] = {{"Save", shell::CloseAnswer::Save, services::kIdYes},
                            {"Discard", shell::CloseAnswer::Discard, services::kIdNo},
                            {"Stay", shell::CloseAnswer::Stay, services::kIdCancel}};
  int row = 0;
  for (const PageEdit& e : edits) {
    for (const Answer& a : answers) {
      // Three answers and two ways of closing alternate out of step, so each answer meets both:
      // Save uses the Close button in round 0 and the title bar in round 3.
      const CloseBy by = row++ % 2 == 0 ? CloseBy::Button : CloseBy::TitleBar;
      const std::string name = std::string(e.name) + ", " + a.name + (by == CloseBy::Button ? ", Close" : ", title bar");
      SCOPED_TRACE(name);
      ASSERT_NO_FATAL_FAILURE(openLoaded());
      ASSERT_NO_FATAL_FAILURE(e.edit());
      // Has to follow the edit, because the list page's parameter is settled once that page has
      // been shown.
      const std::int32_t no = e.no >= 0 ? e.no : state().wListParamNo;
      // Taken before the close, to be compared with the file or with the table afterwards.
      const std::int32_t edited = value(no).wValue;
      ASSERT_TRUE(model().unsavedChanges()) << "the edit reached the value table";
      // The counter has already moved on, so the files run from row1.prm to row15.prm. A name of
      // its own keeps a file from an earlier round from passing the existence check.
      const std::filesystem::path target = dir.path() / ("row" + std::to_string(row) + ".prm");
      // The first reply goes to the question, the second to the message that Save shows itself.
      // Discard and Stay use just the first; the next round replaces the list.
      messages.answers = {a.code, services::kIdOk};
      chooser.answers = {target.string()};
      if (by == CloseBy::Button) {
        QTest::mouseClick(button("cmdClose"), Qt::LeftButton);
      } else {
        editor->close();
      }
      EXPECT_TRUE(askedToSave());
      EXPECT_EQ(messages.asked.size(), a.answer == shell::CloseAnswer::Save ? 2U : 1U)
          << "one question, and the Save's own message";
      switch (a.answer) {
        case shell::CloseAnswer::Save:
          EXPECT_TRUE(closed());
          ASSERT_TRUE(std::filesystem::exists(target));
          EXPECT_EQ(savedValue(target, no), edited) << "#" << no;
          break;
        case shell::CloseAnswer::Discard:
          EXPECT_TRUE(closed());
          EXPECT_TRUE(chooser.offers.empty()) << "nothing saved";
          break;
        case shell::CloseAnswer::Stay:
          // Fatal, because the checks below reach into the editor and need it alive.
          ASSERT_FALSE(closed());
          EXPECT_TRUE(chooser.offers.empty());
          EXPECT_EQ(value(no).wValue, edited) << "the edit stays";
          EXPECT_TRUE(model().unsavedChanges());
          EXPECT_TRUE(button("cmdSave")->isEnabled());
          EXPECT_TRUE(editor->tabStrip()->isEnabled());
          break;
      }
      // After Save or Discard the pointer may already be null, which delete accepts; after Stay
      // this removes the window that is still open.
      delete editor.data();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      messages.asked.clear();
      chooser.offers.clear();
    }
  }
}

TEST_F(OfflineCloseTest, WithoutChangesOrForcedTheWindowClosesWithoutAQuestion) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"every page visited, nothing changed",
       [this] {
         for (std::int32_t p : {kPageRegister, kPageList, kPageFilter, kPageMonitor, kPageServo}) clickTab(p);
       },
       [this] { QTest::mouseClick(button("cmdClose"), Qt::LeftButton); }},
      {"a value typed and not entered", [this] {
         // Without Enter the digits stay in the box and do not count as a change to the set.
         QLineEdit* box = page<ServoPage>(kPageServo).valueBox(2);
         box->selectAll();
         QTest::keyClicks(box, QStringLiteral("7"));
       },
       [this] { QTest::mouseClick(button("cmdClose"), Qt::LeftButton); }},
      {"a change saved with Save", [this] {
         typeOther(page<ServoPage>(kPageServo).valueBox(2), 2);
         chooser.answers = {(dir.path() / "saved.prm").string()};
         QTest::mouseClick(button("cmdSave"), Qt::LeftButton);
         // Drops the message that Save itself showed, so the check below concerns the close alone.
         messages.asked.clear();
       },
       [this] { editor->close(); }},
      {"a change, then the program's forced close",
       [this] { typeOther(page<ServoPage>(kPageServo).valueBox(2), 2); },
       [this] { editor->forceClose(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(openLoaded());
    ASSERT_NO_FATAL_FAILURE(c.before());
    c.close();
    // The streamed text is evaluated only when the check fails, that is when the list has a first
    // element to show.
    EXPECT_TRUE(messages.asked.empty()) << messages.asked.front().message;
    EXPECT_TRUE(closed());
    delete editor.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A Save that does not happen (its dialog cancelled) keeps the window open
// with its changes.
TEST_F(OfflineCloseTest, ASaveThatDoesNotHappenKeepsTheWindow) {
  ASSERT_NO_FATAL_FAILURE(openLoaded());
  typeOther(page<ServoPage>(kPageServo).valueBox(2), 2);
  messages.answers = {services::kIdYes};
  chooser.answers = {""};
  QTest::mouseClick(button("cmdClose"), Qt::LeftButton);
  ASSERT_FALSE(closed());
  // One offer shows that the Save did reach its file dialog, so it was the dialog's outcome that
  // kept the window open.
  EXPECT_EQ(chooser.offers.size(), 1U);
  EXPECT_TRUE(model().unsavedChanges());
  EXPECT_TRUE(button("cmdSave")->isEnabled());
}

// The question, and a refused load's message with its reason, as the
// program's message box shows them, in English and Japanese.
TEST_F(OfflineCloseTest, PicturesOfTheQuestionAndARefusal) {
  ASSERT_NO_FATAL_FAILURE(openLoaded());
  const QString caption = editor->windowTitle();
  struct Picture {
    std::int32_t language;
    const char* question;
    const char* refusal;
  };
  for (const Picture p : {Picture{services::kLanguageEnglish, "close_question_en.png", "load_refused_en.png"},
                          Picture{services::kLanguageJapanese, "close_question_ja.png", "load_refused_ja.png"}}) {
    // Set before the boxes are built, because their texts are fetched in the current language at
    // that moment.
    context.settings.wLanguage = p.language;
    windows::MsgBoxWindow question(caption, shell::kCloseQuestionStyle,
                                   services::uiText(services::csGetMsgText(kMsgStoreParams)), nullptr);
    const std::string reason = services::lineRefusal(services::kMsgLoadNotANumber, 20, "#002").text();
    windows::MsgBoxWindow refusal(caption, services::kMbOk,
                                  services::uiText(services::csGetMsgText(shell::kMsgLoadFailed) + "\n" + reason), nullptr);
    for (auto [box, name] : {std::pair{&question, p.question}, std::pair{&refusal, p.refusal}}) {
      box->show();
      // Lets the box lay itself out and paint before its text is measured and the picture taken.
      QApplication::processEvents();
      EXPECT_TRUE(box->messageText().fits()) << name;
      tev::testing::saveScreenshot(*box, name);
    }
  }
  context.settings.wLanguage = services::kLanguageEnglish;
}

}  // namespace
}  // namespace tev::params::testing
