// The parameter list page of the editor in offline work, on the offscreen
// platform: the records a group gives, the edit box, Enter and leaving the
// box, and a screenshot of the page.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include "tests/tool/params/offline_editor_fixture.h"
#include "tool/params/list_page.h"
#include "tool/ui/grid/record_grid.h"

namespace tev::params::testing {
namespace {

// Groups the tests add beside the sample's: one with a number that has no
// definition, one none of whose numbers has one.
constexpr int kMixedGroup = 8;
constexpr int kEmptyGroup = 9;

// SetUp puts two more groups into the drive model before an editor exists, and a test then calls
// openEditor or openList. The helpers read the record grid by column: 0 is the parameter number, 1
// the name, 2 the data.
class ListPageTest : public OfflineEditorTest {
 protected:
  void SetUp() override {
    OfflineEditorTest::SetUp();
    model::ParamGroups& groups = context.driveModel().groups;
    // Fills one group slot. wNoCount has to match the entries put into wNos, and max raises
    // wMaxParamGroup without ever lowering it, so the order of the add calls does not matter.
    auto add = [&](int slot, const char* title, std::vector<int> numbers) {
      model::ParamGroup& g = groups.udParamGroups[static_cast<std::size_t>(slot)];
      g.boPresent = model::kFlagOn;
      // The same title goes into all four language slots, so it does not depend on the language in
      // use.
      g.csTitle = {title, title, title, title};
      g.wNoCount = static_cast<std::int32_t>(numbers.size());
      for (std::size_t i = 0; i < numbers.size(); ++i) g.wNos[i] = numbers[i];
      groups.wMaxParamGroup = std::max(groups.wMaxParamGroup, slot);
    };
    // #299 stands between two defined numbers, so a record wrongly made for it would show up in
    // the middle of the list.
    add(kMixedGroup, "Mixed", {2, 299, 98});
    add(kEmptyGroup, "Undefined", {298});
  }

  // Opens the editor, loads a set and shows page 2 on `group`.
  void openList(int group, const std::vector<std::pair<int, std::int32_t>>& values = {}) {
    const std::filesystem::path set = writeSet("set.prm", values);
    openEditor();
    ASSERT_TRUE(files().vLoadParamFile(set.string()));
    closeReport();
    editor->tabStrip()->setCurrentIndex(kPageList - 1);
    ASSERT_EQ(state().wPageNo, kPageList);
    selectGroup(group);
  }
  // The report window may be missing or already hidden, so OK is clicked only when there is a
  // visible one.
  void closeReport() {
    if (windows::ViewStatusWindow* w = files().loadReport().window(); w && w->isVisible()) w->cmdOK()->click();
  }
  ListPage& page() { return *static_cast<ListPage*>(model().page(kPageList)); }
  // Setting a combo box to the index it already has emits no change signal. When the group is
  // already current, the model's handler is therefore called directly, so the page is built for
  // the group in both cases.
  void selectGroup(int group) {
    QComboBox* combo = page().groupCombo();
    const int index = combo->findData(group);
    ASSERT_GE(index, 0) << group;
    if (combo->currentIndex() == index) {
      page().model().groupSelected(group);
    } else {
      combo->setCurrentIndex(index);
    }
    ASSERT_EQ(state().wParamGroupNo, group);
  }
  std::vector<int> shownNumbers() {
    std::vector<int> numbers;
    for (int r = 0; r < page().records()->recordCount(); ++r) numbers.push_back(page().records()->valueAt(r, 0).toInt());
    return numbers;
  }
  // `row` counts records from 0 without the header, while the grid's own rows count the header as
  // row 0. In group 0, #2 is record 2 here but grid row 3 in rowClicked.
  QString shownData(int row) { return page().records()->valueAt(row, 2).toString(); }
  QLineEdit* box() { return page().valueBox(); }
  // Enters text as a user would: focus, text, then Return, which is what makes the page judge and
  // store it.
  void type(const QString& text) {
    box()->setFocus();
    box()->setText(text);
    QTest::keyClick(box(), Qt::Key_Return);
  }
};

TEST_F(ListPageTest, TheComboListsTheFoundGroupsInTheLanguage) {
  openEditor();
  QComboBox* combo = page().groupCombo();
  std::vector<int> groups;
  for (int i = 0; i < combo->count(); ++i) groups.push_back(combo->itemData(i).toInt());
  // Group 6 is not in the list, so a combo index is not a group number: group 7 sits at index 6.
  // This is why the tests look groups up by item data.
  EXPECT_EQ(groups, (std::vector<int>{0, 1, 2, 3, 4, 5, 7, kMixedGroup, kEmptyGroup}));
  EXPECT_EQ(combo->itemText(1).toStdString(), "Filters");
  // The second list is made directly for language 0, without the combo, and its titles must come
  // from csTitle[0].
  const std::vector<GroupRow> japanese = vMakeGroupCombo(context.driveModel().groups, 0);
  ASSERT_FALSE(japanese.empty());
  EXPECT_EQ(japanese[1].title, context.driveModel().groups.udParamGroups[1].csTitle[0]);
}

TEST_F(ListPageTest, RecordsOfAGroup) {
  struct Case {
    const char* name;
    int group;
    std::vector<int> numbers;
  };
  const Case cases[] = {
      {"a number without definition gets no record", kMixedGroup, {2, 98}},
      {"the filter group in file order", 1, {20, 21, 22, 23, 24, 25, 26, 27, 28}},
      {"a group without any defined number shows the header alone", kEmptyGroup, {}},
  };
  openList(0);
  for (const Case& c : cases) {
    selectGroup(c.group);
    EXPECT_EQ(shownNumbers(), c.numbers) << c.name;
    // The table count is the group's own number count, undefined numbers included: the mixed group
    // counts 3 but shows 2 records, and the undefined group counts 1 and shows none.
    EXPECT_EQ(state().wPageParamTable.count(kPageList),
              context.driveModel().groups.udParamGroups[static_cast<std::size_t>(c.group)].wNoCount)
        << c.name;
    if (c.numbers.empty()) {
      // Rows includes the header, so 1 means that there are no records.
      EXPECT_EQ(page().grid()->Rows(), 1) << c.name;
      EXPECT_TRUE(box()->text().isEmpty()) << c.name;
    } else {
      EXPECT_EQ(page().grid()->Row(), 1) << c.name;
      EXPECT_EQ(state().wListParamNo, c.numbers.front()) << c.name;
      for (int no : c.numbers) EXPECT_EQ(value(no).boSelected, model::kFlagOn) << c.name << " #" << no;
    }
  }
}

TEST_F(ListPageTest, ValuesShowInDecimalWhateverTheDisplayFormat) {
  // #98 is written to files in hexadecimal (4 digits).
  value(98).wDataExp = model::DATA_HEX4;
  openList(kMixedGroup, {{98, 0x1234}, {2, 45}});
  ASSERT_EQ(value(98).wDataExp, model::DATA_HEX4);
  EXPECT_EQ(shownData(0), QStringLiteral("45"));
  // 0x1234 is 4096 + 512 + 48 + 4 = 4660, shown in decimal although the format is still DATA_HEX4.
  EXPECT_EQ(shownData(1), QStringLiteral("4660"));
  EXPECT_EQ(box()->text(), QStringLiteral("45"));
  const std::string tip = box()->toolTip().toStdString();
  // The tip belongs to #2, the first record, which is the one loaded into the box. It joins the
  // range text and the unit text with two spaces.
  EXPECT_EQ(tip, context.driveModel().params.csGetParamRangeText(2) + "  " + context.driveModel().params.csGetParamUnitText(2));
  EXPECT_NE(tip.find("Min:"), std::string::npos);
  EXPECT_NE(tip.find("Unit:"), std::string::npos);
}

TEST_F(ListPageTest, OfflineEnterStoresTheValueAndLeavesNoPendingEdit) {
  openList(0, {{2, 30}});
  // Row of #2.
  const QRect cell = page().grid()->visualRect(page().records()->index(2, 1));
  // visualRect gives viewport coordinates, so the click goes to the viewport and not to the grid
  // itself.
  QTest::mouseClick(page().grid()->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(state().wListParamNo, 2);
  ASSERT_EQ(box()->text(), QStringLiteral("30"));
  type(QStringLiteral("45"));
  // Offline there is no later write, so Enter moves the stored and the edited value together and
  // leaves the change flag and the page's edited state off.
  EXPECT_EQ(value(2).wValue, 45);
  EXPECT_EQ(value(2).wEditValue, 45);
  EXPECT_EQ(value(2).boChanged, 0);
  EXPECT_FALSE(state().edited(kPageList));
  // The page read after it rebuilt the grid, row 1 loaded into the box.
  EXPECT_EQ(shownData(2), QStringLiteral("45"));
  EXPECT_EQ(state().wListParamNo, 0);
  EXPECT_EQ(box()->text(), QString::number(value(0).wEditValue));
}

TEST_F(ListPageTest, OutOfRangeOrWrongTextBringsBackTheStoredValue) {
  openList(0, {{2, 30}});
  // Grid row 0 is the header, so rows 1, 2 and 3 are #0, #1 and #2.
  page().model().rowClicked(3);
  ASSERT_EQ(state().wListParamNo, 2);
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  ASSERT_TRUE(context.driveModel().params.boGetParamRange(2, lo, hi));
  // Three ways to be refused: one above the upper bound, no number at all, and twelve digits,
  // which do not fit 32 bits. The bound is widened to 64 bits first, so adding 1 cannot overflow
  // even at the largest value.
  for (const QString& text : {QString::number(static_cast<qint64>(hi) + 1), QStringLiteral("abc"), QStringLiteral("123456789012")}) {
    // The row is chosen again in each round, so the text goes to #2 whichever record the previous
    // Enter left in the box.
    page().model().rowClicked(3);
    type(text);
    EXPECT_EQ(value(2).wValue, 30) << text.toStdString();
    EXPECT_EQ(value(2).wEditValue, 30) << text.toStdString();
    EXPECT_EQ(shownData(2), QStringLiteral("30")) << text.toStdString();
  }
}

TEST_F(ListPageTest, LeavingTheBoxWithoutEnterRestoresTheValue) {
  openList(0, {{2, 30}});
  page().model().rowClicked(3);
  box()->setFocus();
  box()->setText(QStringLiteral("77"));
  // The event is sent straight to the box, so the test does not depend on the platform really
  // moving the focus.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(box(), &out);
  EXPECT_EQ(box()->text(), QStringLiteral("30"));
  EXPECT_EQ(value(2).wEditValue, 30);
}

// The Name column shows what every label of the program shows: the alias, or
// the name where there is none.
TEST_F(ListPageTest, TheNameColumnShowsTheAliasOrTheName) {
  openList(0);
  const model::ParamList& params = context.driveModel().params;
  int withAlias = 0;
  int withoutAlias = 0;
  for (int r = 0; r < page().records()->recordCount(); ++r) {
    const int no = page().records()->valueAt(r, 0).toInt();
    const model::ParamDef* def = params.findParam(no);
    ASSERT_NE(def, nullptr) << no;
    const std::string shown = page().records()->valueAt(r, 1).toString().toStdString();
    EXPECT_EQ(shown, def->csAlias.empty() ? def->csName : def->csAlias) << "#" << no;
    EXPECT_FALSE(shown.empty()) << "#" << no;
    // Ties the column to the label function: the label must be the number, two spaces and exactly
    // the name shown in the grid.
    EXPECT_EQ("#" + model::threeDigitNo(no) + "  " + shown, model::csGetParamLabel(context.driveModel(), no, 0))
        << "#" << no << ": the label's name";
    // Counts the branch taken for each record. The checks after the loop need both counters above
    // zero, or the comparison could pass with one of the two branches never tried.
    ++(def->csAlias.empty() ? withoutAlias : withAlias);
  }
  EXPECT_GT(withAlias, 0) << "the group has a parameter with an alias";
  EXPECT_GT(withoutAlias, 0) << "and one without";
}

TEST_F(ListPageTest, ScreenshotOfThePage) {
  openList(0);
  const QRect cell = page().grid()->visualRect(page().records()->index(2, 1));
  // The click moves the selection from the first record to #2, so the picture shows a chosen row.
  QTest::mouseClick(page().grid()->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_EQ(state().wListParamNo, 2);
  shoot("set_param_list_page.png");
}

}  // namespace
}  // namespace tev::params::testing
