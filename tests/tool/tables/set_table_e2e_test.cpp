// The operation table window opened from the main window against the drive
// simulator through the real link control: the first activation's read of
// all tables, a refused read start, the online form of the window, and the
// menu button online and in offline work. Screenshots go to screenshots/ of
// the build folder.

#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <filesystem>

#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tests/tool/shell/fake_common_windows.h"
#include "tool/shell/main/window_catalog.h"
#include "tool/tables/install_windows.h"
#include "tool/tables/set_table_window.h"
#include "tool/tables/table_set.h"
#include "tool/ui/grid/record_grid.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using tables::SetTableWindow;

constexpr std::uint16_t kTableUpload = 0x1202;

class TablesE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    unregisterWindow("frmSetTable");
  }
  void TearDown() override {
    delete table.data();
    unregisterWindow("frmSetTable");
    SimulatorTest::TearDown();
  }

  // The window opened by the main window's table button, with the progress
  // window recorded.
  void openByButton() {
    context.commonWindows = common;
    window->render();
    ASSERT_TRUE(window->controlEnabled(MainControl::cmdSetTable));
    window->pressButton(MainControl::cmdSetTable);
    table = qobject_cast<SetTableWindow*>(ui::WindowList::instance().find("frmSetTable"));
    ASSERT_TRUE(table);
    QApplication::sendEvent(table, new QEvent(QEvent::WindowActivate));
  }
  // The main window connected to a J6 drive.
  void connect() {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    connectWindow();
  }
  bool closeTable() {
    table->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return table.isNull() || !table->isVisible();
  }
  void shoot(const std::string& name) {
    std::filesystem::create_directories(TEV_SCREENSHOT_DIR);
    const QImage picture = table->grab().toImage();
    ASSERT_TRUE(picture.save(QString::fromStdString((std::filesystem::path(TEV_SCREENSHOT_DIR) / name).string()), "PNG"));
  }

  std::shared_ptr<FakeCommonWindows> common = std::make_shared<FakeCommonWindows>();
  QPointer<SetTableWindow> table;
};

TEST_F(TablesE2E, FirstActivationReadsAllTablesFromTheDrive) {
  ASSERT_NO_FATAL_FAILURE(connect());
  sim([](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    d.state().tables.entries[40] = drivesim::TableEntry{static_cast<std::int16_t>(0xC123), 5, -9};
  });
  EXPECT_FALSE(window->controlEnabled(MainControl::cmdSetTable)) << "no table window registered";
  const std::shared_ptr<tables::TableSet> set = tables::installTablesWindows(context);
  EXPECT_EQ(tables::installedTableSet(), set);
  // A close tried while the tenth record is shown, and the state then.
  struct During {
    bool closed = true;
    bool reading = false;
    bool closeEnabled = true;
  } during;
  common->record.onValue = [&](double value) {
    if (value != 10 || !table) return;
    during.reading = table->model().boReading();
    during.closeEnabled = table->button("cmdClose")->isEnabled();
    during.closed = closeTable();
  };
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(openByButton());
  EXPECT_EQ(context.menuSlots.wSlotSet, 2);
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading(); }, 20000));
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 1u);
  EXPECT_EQ(common->record.highest, 64.0) << "the progress bar reached 64";
  EXPECT_TRUE(during.reading);
  EXPECT_FALSE(during.closeEnabled) << "the controls are disabled while reading";
  EXPECT_FALSE(during.closed) << "no close while the read runs";
  ASSERT_EQ(table->records().recordCount(), 64);
  EXPECT_EQ(table->grid()->Row(), 1) << "table 0's row";
  EXPECT_EQ(table->currentTableNo(), 0);
  EXPECT_EQ(set->wListTableMax, 63);
  EXPECT_EQ(set->udListTableEntries[40].hReg, static_cast<std::int16_t>(0xC123));
  EXPECT_EQ(set->udListTableEntries[40].wParam1, -9);
  EXPECT_EQ(table->records().valueAt(40, 6).toString(), QStringLiteral("1"));
  EXPECT_EQ(table->records().valueAt(0, 1).toString(),
            QString::fromStdString(context.driveModel().tables.csGetTableTypeName(3, context.settings.wLanguage)));
  // Online: no New, Open, Save nor motor frame, and no drops.
  for (const char* name : {"cmdNew", "cmdLoad", "cmdSave"}) EXPECT_FALSE(table->button(name)->isVisible()) << name;
  EXPECT_FALSE(table->controls().find("fMotor")->isVisible());
  EXPECT_FALSE(table->acceptDrops());
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.tbl"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table, &enter);
  EXPECT_FALSE(enter.isAccepted());
  ASSERT_NO_FATAL_FAILURE(shoot("tables_window_online.png"));
  EXPECT_TRUE(closeTable());
  EXPECT_EQ(context.menuSlots.wSlotSet, 0);
}

TEST_F(TablesE2E, RefusedReadStartShowsNothingAndTheFirstCloseIsRefused) {
  ASSERT_NO_FATAL_FAILURE(connect());
  (void)tables::installTablesWindows(context);
  // The cyclic slot is busy with another stream when the window starts its read.
  class Idle : public ui::DriveReceiver {
   public:
    bool receiverVisible() const override { return true; }
  } other;
  sim([](drivesim::SimDrive& d) { d.faults().streams[kTableUpload].silentAfter = 1; });
  ASSERT_EQ(context.wrappers.wAmpTableStart(other, context.settings.wActiveCh), 0);
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(openByButton());
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 0u);
  EXPECT_EQ(common->progressShown, 0) << "no progress window";
  EXPECT_EQ(table->records().recordCount(), 0);
  EXPECT_TRUE(table->model().boReading());
  EXPECT_FALSE(closeTable()) << "the first close is refused silently";
  EXPECT_FALSE(table->model().boReading());
  EXPECT_TRUE(closeTable());
}

TEST_F(TablesE2E, TheTableButtonIsAvailableOnlineAndOffline) {
  startLine({0});
  MainWindow& w = startWindow();
  ASSERT_FALSE(context.connection.boPortOpen);
  w.model().ChangeMenu();
  EXPECT_FALSE(w.controlEnabled(MainControl::cmdSetTable));
  (void)tables::installTablesWindows(context);
  w.model().ChangeMenu();
  EXPECT_TRUE(w.controlEnabled(MainControl::cmdSetTable)) << "offline work";
}

}  // namespace
}  // namespace tev::shell::testing
