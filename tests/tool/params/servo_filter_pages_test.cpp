// The servo-gain and filter pages in offline work, on the offscreen
// platform: edits change the value table only, with the flags each page
// sets offline, the filter page's order and preset rules, the name boxes'
// whole labels as their tool tips, and screenshots of both pages.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <numeric>

#include "tests/support/tool_tips.h"
#include "tests/tool/params/offline_editor_fixture.h"
#include "tool/params/filter_page.h"
#include "tool/params/monitor_page.h"
#include "tool/params/servo_page.h"

namespace tev::params::testing {
namespace {

// The tests below share one path: a parameter set is written to disk and loaded into an editor
// with no drive connected, a page's widgets are driven as a user would, and the value table and
// edit flags are read back. Two marks are kept apart throughout: boChanged belongs to one entry of
// the table, while the edited flag belongs to a page or a group of rows. Each test has to call
// openLoaded first, because the page accessors cast whatever the open editor's model returns.
class PagesOfflineTest : public OfflineEditorTest {
 protected:
  // Given {{2, 30}}, the set on disk carries 30 for #2. The load may leave its report window open,
  // so that is dismissed before a test touches the pages. The boChanged marks are cleared last, so
  // a mark found later comes from the test's own edit and not from the load.
  void openLoaded(const std::vector<std::pair<int, std::int32_t>>& values = {}) {
    const std::filesystem::path set = writeSet("pages.prm", values);
    openEditor();
    ASSERT_TRUE(files().vLoadParamFile(set.string()));
    if (windows::ViewStatusWindow* w = files().loadReport().window(); w && w->isVisible()) w->cmdOK()->click();
    for (int no = 0; no < 300; ++no) value(no).boChanged = 0;
  }
  ServoPage& servo() { return *static_cast<ServoPage*>(model().page(kPageServo)); }
  FilterPage& filter() { return *static_cast<FilterPage*>(model().page(kPageFilter)); }
  // Page numbers start at 1 and tab indexes at 0, hence the subtraction. The check on wPageNo
  // makes sure the model followed the tab.
  void showFilter() {
    editor->tabStrip()->setCurrentIndex(kPageFilter - 1);
    ASSERT_EQ(state().wPageNo, kPageFilter);
  }
  // Setting the text alone commits nothing; the Return key makes the page take the value. The
  // focus test relies on this difference and sets its text without this helper.
  void type(QLineEdit* box, const QString& text) {
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
  }
  // Scans the same 300 entries that openLoaded clears; the two ranges have to stay equal, or a
  // mark left by the load could pass for an edit.
  bool anyChanged() {
    for (int no = 0; no < 300; ++no) {
      if (value(no).boChanged) return true;
    }
    return false;
  }
};

// Row 2 belongs to the second group and row 1 to the first, whose flag is the page's own number,
// kPageServo. Typing into row 2 must therefore leave kPageServo clear.
TEST_F(PagesOfflineTest, ServoEnterSetsTheChangedAndGroupFlagsTheSliderNeither) {
  openLoaded({{2, 30}, {1, 10}, {110, 15}});
  ASSERT_EQ(state().wPageNo, kPageServo);
  EXPECT_EQ(servo().valueBox(2)->text(), QStringLiteral("30"));
  type(servo().valueBox(2), QStringLiteral("31"));
  EXPECT_EQ(value(2).wValue, 31);
  EXPECT_EQ(value(2).wEditValue, 31);
  EXPECT_EQ(value(2).boChanged, model::kFlagOn);
  EXPECT_TRUE(state().edited(kServoSecondGroup));
  EXPECT_FALSE(state().edited(kPageServo));

  // The traces of the typed edit are wiped first, so that the checks after the slider see only
  // what the slider did.
  state().setEdited(kServoSecondGroup, false);
  value(2).boChanged = 0;
  servo().slider()->setValue(12);
  EXPECT_EQ(value(1).wValue, 12);
  EXPECT_EQ(value(1).wEditValue, 12);
  EXPECT_FALSE(anyChanged()) << "the slider sets no changed flag offline";
  EXPECT_FALSE(state().edited(kPageServo));
  EXPECT_FALSE(state().edited(kServoSecondGroup));
  EXPECT_FALSE(editor->servoRedrawTimer().isActive()) << "offline nothing is read back";

  // "+" on row 1 offline: the changed flag and the first group's flag.
  servo().plusButton(1)->click();
  // The step starts from the slider's 12, not from the loaded 10, so 13 also shows that the
  // slider's value reached the table.
  EXPECT_EQ(value(1).wValue, 13);
  EXPECT_EQ(value(1).boChanged, model::kFlagOn);
  EXPECT_TRUE(state().edited(kPageServo));
}

TEST_F(PagesOfflineTest, ServoRowsFollow110AndLeavingRestores) {
  openLoaded({{110, 6}, {8, 30}});
  EXPECT_TRUE(servo().valueBox(2)->isEnabled());
  EXPECT_FALSE(servo().frame(2)->isEnabled()) << "rows 8-13 off for #110 = 6";
  EXPECT_FALSE(servo().valueBox(9)->isEnabled());
  // The text is set without Return and the box then gets a focus-out event directly, so no real
  // focus change is needed. The box must fall back to the edit value in the table, and 99 must not
  // be stored.
  servo().valueBox(14)->setText(QStringLiteral("99"));
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(servo().valueBox(14), &out);
  EXPECT_EQ(servo().valueBox(14)->text(), QString::number(value(14).wEditValue));
  EXPECT_FALSE(anyChanged());
}

TEST_F(PagesOfflineTest, EveryFilterEditChangesTheTableOnly) {
  openLoaded({{20, 500}, {24, 30}, {25, 120}, {98, 0x50000}});
  showFilter();
  FilterPage& f = filter();
  EXPECT_TRUE(f.presetButton(1)->isChecked()) << "(30, 120) selects preset 1";
  struct Step {
    const char* name;
    std::function<void()> act;
    int no;
    std::int32_t expected;
  };
  // The steps build on each other and must keep their order: #20 goes from 500 to 600 by typing
  // and then to 601 by "+". The slider's expected value is computed while the array is built,
  // before any step runs. Preset 2 writes a pair, so the empty step after it only checks the
  // second half, 160. The last step adds bit 0x20000 to 0x50000, giving 0x70000.
  const Step steps[] = {
      {"Enter on #20", [&] { type(f.valueBox(0), QStringLiteral("600")); }, 20, 600},
      {"+ on #20", [&] { f.plusButton(0)->click(); }, 20, 601},
      {"slider of #27", [&] { f.slider(6)->setValue(f.slider(6)->minimum() + 3); }, 27, f.slider(6)->minimum() + 3},
      {"preset 2 writes #24", [&] { f.presetButton(2)->click(); }, 24, 40},
      {"and #25", [] {}, 25, 160},
      {"enable box of notch 2", [&] { f.enableBox(1)->click(); }, 98, 0x70000},
  };
  for (const Step& s : steps) {
    // Cleared before each step, so every edit has to raise the flag itself instead of inheriting
    // it from the step before.
    state().setEdited(kPageFilter, false);
    s.act();
    EXPECT_EQ(value(s.no).wValue, s.expected) << s.name;
    EXPECT_EQ(value(s.no).wEditValue, s.expected) << s.name;
    // This step performs no edit after the flag was cleared, so there is no flag to expect.
    if (std::string(s.name) != "and #25") {
      EXPECT_TRUE(state().edited(kPageFilter)) << s.name;
    }
    EXPECT_FALSE(anyChanged()) << s.name << ": offline no entry is marked to be written";
  }
}

TEST_F(PagesOfflineTest, TheOrderOfTheLowHighPair) {
  openLoaded({{24, 79}, {25, 80}, {98, 0x40000}});
  showFilter();
  FilterPage& f = filter();
  state().setEdited(kPageFilter, false);
  // The low value must stay strictly below the high one. From 79 and 80, "+" on the low would give
  // 80 and 80, and "-" on the high 79 and 79, so both clicks are refused.
  f.plusButton(kLowRow)->click();
  f.minusButton(kHighRow)->click();
  EXPECT_EQ(value(24).wValue, 79);
  EXPECT_EQ(value(25).wValue, 80);
  EXPECT_FALSE(state().edited(kPageFilter)) << "a refused step leaves the edit flag";
  struct Case {
    const char* name;
    int row;
    const char* typed;
    std::int32_t low;
    std::int32_t high;
  };
  // Each row starts from the pair the row before left: 79/80 stays after the refused 80, becomes
  // 78/80, stays when 78 is typed for the high, and ends at 78/90.
  const Case cases[] = {
      {"80 for #24 with #25 at 80 is refused", kLowRow, "80", 79, 80},
      {"78 for #24 is taken", kLowRow, "78", 78, 80},
      {"78 for #25 is not above #24", kHighRow, "78", 78, 80},
      {"90 for #25", kHighRow, "90", 78, 90},
  };
  for (const Case& c : cases) {
    type(f.valueBox(c.row), QString::fromLatin1(c.typed));
    EXPECT_EQ(value(24).wEditValue, c.low) << c.name;
    EXPECT_EQ(value(25).wEditValue, c.high) << c.name;
    // After a refusal the box must show the table's value again, not the refused text.
    EXPECT_EQ(f.valueBox(c.row)->text().toInt(), c.row == kLowRow ? c.low : c.high) << c.name;
  }
  // A preset is applied even when its low is not below the current high.
  type(f.valueBox(kHighRow), QStringLiteral("100"));
  // The high was raised to 100 first; with it still at 90, a typed 99 for the low would be
  // refused.
  type(f.valueBox(kLowRow), QStringLiteral("99"));
  f.presetButton(2)->click();
  EXPECT_EQ(value(24).wEditValue, 40);
  EXPECT_EQ(value(25).wEditValue, 160);
  // Clearing the pair's box applies preset 3 and disables the pair.
  f.enableBox(2)->click();
  EXPECT_EQ(value(24).wEditValue, 999);
  EXPECT_EQ(value(25).wEditValue, 1000);
  EXPECT_EQ(value(98).wEditValue & 0x40000, 0);
  EXPECT_TRUE(f.presetButton(3)->isChecked());
  EXPECT_FALSE(f.valueBox(kLowRow)->isEnabled());
  EXPECT_FALSE(f.presetButton(0)->isEnabled());
  EXPECT_TRUE(f.valueBox(7)->isEnabled()) << "the row of #26 is never disabled";
  EXPECT_TRUE(f.displayButton(4)->isEnabled());
  EXPECT_FALSE(f.displayButton(kDisplayTotal)->isEnabled());
}

TEST_F(PagesOfflineTest, DisplayButtonsHandThePlotItsInputs) {
  openLoaded({{20, 500}, {21, 70}, {22, 800}, {23, 90}, {24, 30}, {25, 120}, {27, 700}, {26, 900}, {28, 1100},
              {98, 0x10000 | 0x40000 | 0x800000}});
  showFilter();
  std::vector<FilterInputs> opened;
  // The opener given here stands in for the plot window and records the inputs, so the clicks can
  // be checked without a plot.
  filter().setPlotOpener([&](QWidget* owner, const FilterInputs& in) {
    EXPECT_EQ(owner, editor.data());
    opened.push_back(in);
  });
  for (int k = 0; k <= kDisplayTotal; ++k) {
    if (filter().displayButton(k)->isEnabled()) filter().displayButton(k)->click();
  }
  std::vector<int> modes;
  for (const FilterInputs& in : opened) modes.push_back(in.hMode);
  // Only enabled buttons are clicked, in rising order. The bits loaded into #98 leave two of the
  // filters off, and their modes, 1 and 3, are missing from the list.
  EXPECT_EQ(modes, (std::vector<int>{0, 2, 4, 5, 6}));
  const FilterInputs& in = opened.front();
  EXPECT_TRUE(in.boMode1);
  EXPECT_FALSE(in.boMode2);
  EXPECT_TRUE(in.boMode3);
  EXPECT_FALSE(in.boMode4);
  EXPECT_TRUE(in.boMode5);
  EXPECT_TRUE(in.boMode6);
  // wFo1 comes from #27 and wFo2 from #26, not in numeric order. Every loaded value is different,
  // so a swapped pair would show.
  EXPECT_EQ((std::array<int, 9>{in.wFm1, in.wQ1, in.wFm2, in.wQ2, in.wFl, in.wFh, in.wFo1, in.wFo2, in.wFo3}),
            (std::array<int, 9>{value(20).wEditValue, value(21).wEditValue, value(22).wEditValue, value(23).wEditValue,
                                value(24).wEditValue, value(25).wEditValue, value(27).wEditValue, value(26).wEditValue,
                                value(28).wEditValue}));
  // The comparison above takes both sides from the program; these literals tie it to the loaded
  // set, so a load that left the table unfilled could not pass.
  EXPECT_EQ(in.wFm1, 500);
  EXPECT_EQ(in.wFh, 120);
}

// The servo page's name boxes take the width of their longest name, as far as
// the value box and the buttons right of them leave room: "#004 Velocity
// integral time" shows whole in both languages; a name longer still shows
// whole as the box's tool tip.
TEST_F(PagesOfflineTest, ServoNamesShowWholeOrAsTheirToolTip) {
  for (const std::int32_t language : {services::kLanguageEnglish, services::kLanguageJapanese}) {
    // The language has to be set before the definitions are loaded and the editor is opened, since
    // the names in the boxes come from the definitions of that language.
    context.settings.wLanguage = language;
    ASSERT_EQ(model::wLoadParamCsv(context.driveModel(), model::definitionSource(0, language)), 0);
    context.driveModel().params.vMergeParamList();
    // A fatal assertion inside the helper only returns from the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(openLoaded({{110, 15}}));
    ASSERT_EQ(state().wPageNo, kPageServo);
    for (int row = 0; row < kServoRows; ++row) {
      QLineEdit* box = servo().nameBox(row);
      const std::string name = box->text().toStdString() + " (language " + std::to_string(language) + ")";
      ASSERT_FALSE(box->text().isEmpty()) << row;
      if (box->text().startsWith(QStringLiteral("#004"))) {
        EXPECT_TRUE(tev::testing::showsWholeText(*box)) << name;
      }
      EXPECT_EQ(box->toolTip(), box->text()) << name;
      // A row without a "+" button ends at its value box, so that box is the right edge to
      // measure.
      QWidget* last = servo().plusButton(row) ? static_cast<QWidget*>(servo().plusButton(row)) : servo().valueBox(row);
      EXPECT_LT(box->geometry().right(), servo().valueBox(row)->x()) << name;
      EXPECT_LE(last->geometry().right(), box->parentWidget()->width()) << name;
      // Left of the right-hand column's row on the same line.
      for (int other = 0; other < kServoRows; ++other) {
        QLineEdit* right = servo().nameBox(other);
        // A neighbour counts only if it has the same parent, stands on the same line and lies
        // further right; this also leaves out the row itself.
        if (right->parentWidget() == box->parentWidget() && right->y() == box->y() && right->x() > box->x()) {
          EXPECT_LT(last->geometry().right(), right->x()) << name;
        }
      }
    }
    shoot(language == services::kLanguageEnglish ? "set_param_servo_page_en.png" : "set_param_servo_page_ja.png");
    // The next language needs a newly built editor, so this one is deleted here.
    delete editor.data();
  }
}

// Every name box of the servo-gain, filter and monitor-output pages shows its
// label from the start, where the number stands, and carries the whole label
// as its tool tip, in English and in Japanese. On the filter page the
// parameters of one filter begin alike ("#020  Notch filter 1 frequency",
// "#021  Notch filter 1 Q"): each name shows whole there, so that they read
// apart without the tip. Pictures of the filter page with the tip of #020
// showing.
TEST_F(PagesOfflineTest, NameBoxesCarryTheirWholeLabelAsToolTip) {
  struct Page {
    const char* name;
    std::int32_t page;
    std::vector<int> rows;
    // A function rather than a pointer, because the table is built before any editor exists and
    // the editor is replaced for each language; the box is looked up at the time of the check.
    std::function<QLineEdit*(int row)> box;
    bool whole;  // every name shows whole at the page's size
  };
  // rows(3) gives {0, 1, 2}. The monitor page lists its rows by hand because its summaries are
  // numbered from 1.
  const auto rows = [](int count) {
    std::vector<int> all(static_cast<std::size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    return all;
  };
  const Page pages[] = {
      {"servo gains", kPageServo, rows(kServoRows), [this](int row) { return servo().nameBox(row); }, false},
      {"filters", kPageFilter, rows(kFilterRows), [this](int row) { return filter().nameBox(row); }, true},
      {"monitor outputs", kPageMonitor, {1, 2},
       [this](int row) { return static_cast<MonitorPage*>(model().page(kPageMonitor))->summary(row); }, false},
  };
  const std::pair<std::int32_t, const char*> languages[] = {{services::kLanguageEnglish, "en"},
                                                            {services::kLanguageJapanese, "ja"}};
  for (const auto& [language, suffix] : languages) {
    context.settings.wLanguage = language;
    const model::DefinitionSource source = model::definitionSource(0, language);
    ASSERT_EQ(model::wLoadParamCsv(context.driveModel(), source), 0);
    context.driveModel().params.vMergeParamList();
    // The monitor page takes its labels from a list of its own, so that is loaded and merged too,
    // from the same language's source.
    ASSERT_EQ(model::wLoadMonitorCsv(context.driveModel(), source), 0);
    context.driveModel().monitors.vMergeMonitorList();
    ASSERT_NO_FATAL_FAILURE(openLoaded({{110, 15}, {98, 0x10000 | 0x20000 | 0x40000 | 0x200000 | 0x800000}, {32, 302}}));
    for (const Page& p : pages) {
      editor->tabStrip()->setCurrentIndex(p.page - 1);
      ASSERT_EQ(state().wPageNo, p.page) << p.name;
      for (const int row : p.rows) {
        QLineEdit* box = p.box(row);
        const std::string name = std::string(p.name) + " " + suffix + ": " + box->text().toStdString();
        ASSERT_FALSE(box->text().isEmpty()) << name;
        EXPECT_TRUE(box->text().startsWith(QLatin1Char('#'))) << name;
        // A line edit scrolls to keep its cursor in view, so with the cursor at the end a long
        // label would lose its number on the left.
        EXPECT_EQ(box->cursorPosition(), 0) << name << ": shown from its start";
        EXPECT_EQ(tev::testing::hoverToolTip(*box), box->text()) << name;
        if (p.whole) {
          EXPECT_TRUE(tev::testing::showsWholeText(*box)) << name;
        }
      }
    }
    // The loop ended on the monitor page, so the filter page is brought back, and the hover in the
    // next check puts up the tip of #020 for the picture.
    showFilter();
    ASSERT_EQ(tev::testing::hoverToolTip(*filter().nameBox(0)), filter().nameBox(0)->text());
    tev::testing::saveScreenshotWithToolTip(*editor, std::string("set_param_filter_page_tip_") + suffix + ".png");
    // The tip is a window of its own, so it is hidden before the editor goes and cannot linger
    // into the next language's round.
    QToolTip::hideText();
    delete editor.data();
  }
}

// Nothing is compared here beyond the page switch; the pictures are for looking at. The pair 30
// and 120 shows the filter page with preset 1 selected.
TEST_F(PagesOfflineTest, Screenshots) {
  openLoaded({{110, 15}, {98, 0x10000 | 0x40000 | 0x200000}, {24, 30}, {25, 120}});
  shoot("set_param_servo_page.png");
  showFilter();
  shoot("set_param_filter_page.png");
}

}  // namespace
}  // namespace tev::params::testing
