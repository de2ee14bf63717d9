/*
 * Exercises a record table and the grid that shows it, plus the two functions that work out column
 * widths. The fixture binds a fresh three-field model to a fresh grid for each test; tests change
 * records through the model and read rows back through the grid. The two count differently: model
 * records start at 0, while grid rows start at 1 below the header, so Rows() is the record count
 * plus one and Row() is 0 when no row is current.
 */
#include "tool/ui/grid/record_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <numeric>
#include <string>

#include "tool/ui/twips.h"

namespace tev::ui {
namespace {

class RecordGridTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!QApplication::instance()) {
      // QApplication keeps references to argc and argv for its whole life, so they are static; the
      // application itself is never deleted here and serves the later tests too.
      static int argc = 1;
      static char name[] = "ui_grid_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
  void SetUp() override {
    model = std::make_unique<RecordGridModel>(std::vector<GridField>{
        {"No", FieldType::SmallInt, 0}, {"Prompt", FieldType::Text, 100}, {"Data", FieldType::Text, 20}});
    grid = std::make_unique<RecordGrid>();
    grid->setGeometry(twipsRect(0, 0, 8895, 1500));
    grid->setRecords(model.get());
  }
  // Record i holds i, "p" followed by i, and i times 10: record 1 reads 1, p1, 10.
  void fill(int count) {
    model->deleteAll();
    for (int i = 0; i < count; ++i) model->addRecord({i, QStringLiteral("p%1").arg(i), QString::number(i * 10)});
  }

  // The grid is handed a bare pointer to the model; declared second, it is destroyed first and so
  // does not outlive the model.
  std::unique_ptr<RecordGridModel> model;
  std::unique_ptr<RecordGrid> grid;
};

TEST_F(RecordGridTest, FieldsCutTextsToTheirSizeAndNarrowTheNumber) {
  struct Case {
    const char* name;
    int field;
    QVariant in;
    QVariant out;
  };
  const Case cases[] = {
      {"prompt of 101 characters keeps 100", 1, QString(101, QChar('a')), QString(100, QChar('a'))},
      {"prompt of 100 characters stays", 1, QString(100, QChar('b')), QString(100, QChar('b'))},
      {"data of 25 characters keeps 20", 2, QStringLiteral("1234567890123456789012345"),
       QStringLiteral("12345678901234567890")},
      {"Japanese text counts characters", 2, QString(30, QChar(0x30D1)), QString(20, QChar(0x30D1))},
      {"number above 16 bits is held at the top", 0, 40000, 32767},
      {"negative number stays", 0, -5, -5},
  };
  for (const Case& c : cases) {
    model->deleteAll();
    model->addRecord({});
    // update() reports success even when it had to cut or clamp the value, as with 40000 held at
    // 32767.
    ASSERT_TRUE(model->update(0, c.field, c.in)) << c.name;
    EXPECT_EQ(model->valueAt(0, c.field), c.out) << c.name;
  }
}

TEST_F(RecordGridTest, RebuildUpdateAndCurrentRow) {
  fill(5);
  EXPECT_EQ(grid->Rows(), 6);
  grid->setRow(3);
  EXPECT_EQ(grid->Row(), 3);
  // A rebuild empties the records: no current row until one is set again.
  fill(2);
  EXPECT_EQ(grid->Rows(), 3);
  EXPECT_EQ(grid->Row(), 0);
  grid->setRow(1);
  EXPECT_EQ(grid->Row(), 1);
  // Updating one record changes that record alone.
  ASSERT_TRUE(model->update(1, 2, QStringLiteral("77")));
  EXPECT_EQ(model->data(model->index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("77"));
  EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("0"));
  EXPECT_FALSE(model->update(2, 2, QStringLiteral("1"))) << "no third record";
  // A miss is -1 because 0 is a valid record index.
  EXPECT_EQ(model->find(0, 1), 1);
  EXPECT_EQ(model->find(0, 9), -1);
}

TEST_F(RecordGridTest, OneRowStaysSelected) {
  fill(4);
  grid->show();
  grid->setRow(2);
  // Clearing the selection (as a ctrl-click does) selects the current row again.
  grid->selectionModel()->clearSelection();
  const QModelIndexList rows = grid->selectionModel()->selectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows.front().row(), 1);
  // A click on another row moves both.
  const QRect cell = grid->visualRect(model->index(3, 1));
  // visualRect() gives viewport coordinates, so the click goes to the viewport; model row 3 is
  // grid row 4.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(grid->Row(), 4);
  ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 3);
}

TEST_F(RecordGridTest, TopRowStaysWithinTheRecords) {
  fill(40);
  grid->show();
  struct Case {
    int asked;
    int expected;
  };
  const int last = grid->Rows() - 1;
  // Requests below 1 are raised to 1. For 100 the result depends on how many rows fit, so an
  // expected 0 means that just the range 1 to 40 is checked.
  for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{100, 0}}) {
    grid->setTopRow(c.asked);
    const int top = grid->TopRow();
    EXPECT_GE(top, 1) << c.asked;
    EXPECT_LE(top, last) << c.asked;
    if (c.expected > 0) {
      EXPECT_EQ(top, c.expected) << c.asked;
    }
  }
  grid->setTopRow(5);
  EXPECT_EQ(grid->TopRow(), 5);
}

TEST_F(RecordGridTest, WidthsAreFractionsInWholeTwips) {
  // Each width is rounded by itself: 889.5 becomes 890, 5781.75 becomes 5782, and 1779 is exact.
  EXPECT_EQ(columnTwips(8895, {0.10, 0.65, 0.20}), (std::vector<std::int32_t>{890, 5782, 1779}));
  grid->setColumnFractions({0.10, 0.65, 0.20});
  // The expected width starts from the grid's real pixel width, since 8895 twips may have been
  // rounded when the geometry was set.
  const int gridTwips = pixelsToTwips(grid->width());
  EXPECT_EQ(grid->columnWidth(1), twipsToPixels(static_cast<std::int32_t>(std::lround(0.65 * gridTwips))));
}

// A column too narrow for its texts takes what it lacks from the room the
// others have beyond theirs; the total stays the shares' total.
TEST(ColumnFit, NarrowColumnsTakeFromTheRoomOfTheOthers) {
  struct Case {
    const char* name;
    std::vector<int> shares;
    std::vector<int> needs;
    std::vector<int> widths;
  };
  // In the spreading case the first column lacks 20 and the others have 20 and 10 to spare: the
  // second gives 10 until both have 10 left, then each gives 5, ending at 35 and 45. In the short
  // case the lacks are 10 and 5 with 10 to spare, so the 5 is met in full and the other column
  // gets the remaining 5.
  const Case cases[] = {
      {"every text fits: the shares", {24, 146, 49, 73}, {20, 140, 40, 30}, {24, 146, 49, 73}},
      {"one column lacks 4: taken from the one with most room", {24, 146, 49, 73}, {24, 140, 53, 30},
       {24, 146, 53, 69}},
      {"the room is spread over the givers, most room first", {50, 50, 50}, {70, 30, 40}, {70, 35, 45}},
      {"short of room: the smallest lack is served whole first", {50, 50, 50}, {60, 55, 40}, {55, 55, 40}},
      {"no room at all: the shares", {50, 50}, {60, 50}, {50, 50}},
      {"needs not given for every column: the shares", {50, 50}, {60}, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<int> widths = fittedColumnWidths(c.shares, c.needs);
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), std::accumulate(c.shares.begin(), c.shares.end(), 0));
  }
}

TEST_F(RecordGridTest, AlignmentCodesAndReadOnlyCells) {
  fill(1);
  model->setAlignments({kAlignRight, kAlignLeft, kAlignRight}, kAlignCentre);
  // The mask drops any vertical alignment bits, leaving just the horizontal part to compare.
  const auto align = [&](int column) {
    return model->data(model->index(0, column), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(align(0), Qt::AlignRight);
  EXPECT_EQ(align(1), Qt::AlignLeft);
  EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
}

TEST_F(RecordGridTest, AFixedFirstColumnLooksLikeTheHeader) {
  fill(2);
  EXPECT_FALSE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid()) << "not fixed by default";
  EXPECT_TRUE(model->flags(model->index(0, 0)) & Qt::ItemIsSelectable);
  grid->setFixedFirstColumn(true);
  EXPECT_TRUE(model->fixedFirstColumn());
  EXPECT_TRUE(model->data(model->index(0, 0), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model->data(model->index(0, 1), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model->flags(model->index(1, 0)) & Qt::ItemIsSelectable);
  // The row is still selected as a whole.
  grid->show();
  grid->setRow(2);
  EXPECT_EQ(grid->Row(), 2);
  ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(grid->selectionModel()->selectedRows().front().row(), 1);
}

}  // namespace
}  // namespace tev::ui
