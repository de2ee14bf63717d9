// The operation table window opened from the main window against the drive
// simulator through the real link control: the first activation's read of
// all tables, a refused read start, the online form of the window, and the
// menu button online and in offline work. Screenshots go to screenshots/ of
// the build folder.

#include <QImage>
#include <QMimeData>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <ostream>

#include "tests/drivesim/sim_errors.h"
#include "tests/drivesim/sim_tables.h"
#include "tests/support/screenshot.h"
#include "tests/support/window_events.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tests/tool/tables/editor_steps.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/windows/qt/msg_box_window.h"
#include "tests/tool/shell/fake_common_windows.h"
#include "tool/ui/window_catalog.h"
#include "tool/tables/entry_fields.h"
#include "tool/tables/install_windows.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/write_outcome.h"
#include "tool/tables/program_entry_link.h"
#include "tool/tables/set_table_window.h"
#include "tool/tables/table_edit_dialog.h"
#include "tool/tables/table_set.h"
#include "tool/ui/grid/record_grid.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using tables::SetTableWindow;

// Request codes as the simulator records them. The tests tell what a window did by counting them
// after a mark: one kTableUpload for each read of all tables, one kSetTable for each entry
// written, one kGetParam for each parameter read. kTableUpload also picks the stream to which a
// fault applies.
constexpr std::uint16_t kTableUpload = 0x1202;
constexpr std::uint16_t kSetTable = 0x4051;
constexpr std::uint16_t kGetParam = 0x3000;
// Number of the parameter expected as the last read for an entry of type 4. The same entry with
// type 5 must not ask for it.
constexpr int kStatusReg1 = 320;

// Fixture of all tests here. The window registry outlives a single test, so the name is
// unregistered on both sides: a test starts with no table window known to the main window, and
// leaves none behind for the tests after it.
class TablesE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    ui::unregisterWindow("frmSetTable");
  }
  void TearDown() override {
    // The window goes first, while its registration and the context it works on still exist. If it
    // has already deleted itself, the QPointer is null and the delete does nothing.
    delete table.data();
    ui::unregisterWindow("frmSetTable");
    SimulatorTest::TearDown();
  }

  // The window opened by the main window's table button, with the progress
  // window recorded.
  void openByButton() {
    // The recording windows must be in the context before the button is pressed, because the
    // activation below starts the first read and its progress has to land in the record. The
    // ASSERTs return from this function only, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    context.commonWindows = common;
    window->render();
    ASSERT_TRUE(window->controlEnabled(MainControl::cmdSetTable));
    window->pressButton(MainControl::cmdSetTable);
    // The button press hands nothing back, so the window is looked up by its registered name. The
    // cast gives null if the name is not shown or belongs to another type of window, and the
    // ASSERT stops there.
    table = qobject_cast<SetTableWindow*>(ui::WindowList::instance().find("frmSetTable"));
    ASSERT_TRUE(table);
    // The activation is sent by hand, so the first read does not depend on the desktop giving the
    // window the focus.
    tev::testing::sendActivate(table);
  }
  // The main window connected to a J6 drive.
  void connect() {
    startLine([](drivesim::SimLine& l) { l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6)); });
    connectWindow();
  }
  // Tries a user's close and tells whether it took. A window that deletes itself on closing does
  // so through a deferred delete, which is delivered here at once, so that `table` is null by the
  // check. False means that the window refused and is still on screen.
  bool closeTable() {
    table->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return table.isNull() || !table->isVisible();
  }
  void shoot(const std::string& name) { tev::testing::saveScreenshot(*table, name); }

  std::shared_ptr<FakeCommonWindows> common = std::make_shared<FakeCommonWindows>();
  // Becomes null by itself when the window is destroyed, which closeTable and TearDown rely on.
  QPointer<SetTableWindow> table;
};

TEST_F(TablesE2E, FirstActivationReadsAllTablesFromTheDrive) {
  ASSERT_NO_FATAL_FAILURE(connect());
  sim([](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    // 0xC123 does not fit a positive 16-bit number, so it is held as -16093 and the checks below
    // need the same cast. Its second hex digit, 1, is the table to continue with, which is what
    // column 6 must show for this entry. The negative parameter shows that the sign survives the
    // upload.
    d.state().tables.entries[40] = drivesim::TableEntry{static_cast<std::int16_t>(0xC123), 5, -9};
  });
  // Checked before the install, as installTablesWindows is what registers the window and makes the
  // button available.
  EXPECT_FALSE(window->controlEnabled(MainControl::cmdSetTable)) << "no table window registered";
  const std::shared_ptr<tables::TableSet> set = tables::installTablesWindows(context);
  ASSERT_TRUE(set);
  // A close tried at the progress of a record from the tenth on, and the
  // state then. (On a loaded machine the records that came during the
  // start's wait are shown at once, in one step, as the progress opens.)
  struct During {
    // The start values of the other three are the opposite of what the test expects, so a callback
    // that never got to the attempt fails the checks instead of passing them unnoticed.
    bool tried = false;
    bool closed = true;
    bool reading = false;
    bool closeEnabled = true;
  } during;
  // Last progress value seen, -1 while there is none. A value counts as a record only when it is
  // exactly one above the last. With the values 0, 12, 13 the 12 is a jump and only sets
  // lastShown; at 13 the close is tried.
  double lastShown = -1;
  common->record.onValue = [&](double value) {
    if (!table || !table->progressShown()) return;
    const bool aRecord = lastShown >= 0 && value == lastShown + 1;
    lastShown = value;
    if (during.tried || value < 10 || !aRecord) return;
    // Set before the close, since closing delivers events and a progress value arriving meanwhile
    // must not start a second attempt. The two states are taken before the close as well, so they
    // show the window as the read left it.
    during.tried = true;
    during.reading = table->model().boReading();
    during.closeEnabled = table->button("cmdClose")->isEnabled();
    during.closed = closeTable();
  };
  // Taken before the window opens, so that the upload started by its activation is counted.
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(openByButton());
  // The menu slot holds 2 while the table window is open and goes back to 0 once it has closed, as
  // the last check of this test shows.
  EXPECT_EQ(context.menuSlots.wSlotSet, 2);
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading(); }, 20000));
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 1u);
  // The bar counts records, not table numbers: tables 0 to 63 make 64, while wListTableMax below
  // is the highest number, 63.
  EXPECT_EQ(common->record.highest, 64.0) << "the progress bar reached 64";
  EXPECT_TRUE(during.tried) << "a close was tried while the read ran";
  EXPECT_TRUE(during.reading);
  EXPECT_FALSE(during.closeEnabled) << "the controls are disabled while reading";
  EXPECT_FALSE(during.closed) << "no close while the read runs";
  ASSERT_EQ(table->records().recordCount(), 64);
  // Grid rows start at 1 and table numbers at 0, so table n stands in row n + 1. The records
  // behind the grid are counted from 0 like the tables, which is why valueAt(40, 6) is table 40.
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
  // The event is sent straight to the window, so its handler has to turn the file down itself; the
  // acceptDrops flag alone would not show that.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(table, &enter);
  EXPECT_FALSE(enter.isAccepted());
  ASSERT_NO_FATAL_FAILURE(shoot("tables_window_online.png"));
  EXPECT_TRUE(closeTable());
  EXPECT_EQ(context.menuSlots.wSlotSet, 0);
}

// A drive ends its table upload with the record of table 63, or with an end
// record of its own after it (all zeros): either way the window shows the 64
// tables as the drive holds them, table 0 included.
class TablesEnding : public TablesE2E, public ::testing::WithParamInterface<drivesim::StreamEnding> {};

TEST_P(TablesEnding, TheWindowShowsEveryTableAsTheDriveHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(connect());
  const drivesim::StreamEnding ending = GetParam();
  sim([ending](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    // The fault must be in place before the window opens, because opening it starts the only read
    // of this test.
    d.faults().streamEnding = ending;
  });
  const std::shared_ptr<tables::TableSet> set = tables::installTablesWindows(context);
  ASSERT_TRUE(set);
  ASSERT_NO_FATAL_FAILURE(openByButton());
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading(); }, 20000));
  ASSERT_EQ(table->records().recordCount(), 64);
  EXPECT_EQ(set->wListTableMax, 63);
  // Each entry is compared with the drive's raw words rather than with the texts in the grid, so a
  // shift by one table or an end record taken for a table would show. EXPECT is used so that the
  // loop goes on and names every table that differs.
  sim([&](drivesim::SimDrive& d) {
    for (int n = 0; n < drivesim::TableState::kCount; ++n) {
      const drivesim::TableEntry& e = d.state().tables.entries[static_cast<std::size_t>(n)];
      EXPECT_EQ(set->udListTableEntries[static_cast<std::size_t>(n)], (model::OperationTableEntry{e.reg, e.param0, e.param1}))
          << "table " << n;
    }
  });
  EXPECT_EQ(table->records().valueAt(0, 1).toString(),
            QString::fromStdString(context.driveModel().tables.csGetTableTypeName(3, context.settings.wLanguage)))
      << "table 0's type";
  EXPECT_TRUE(closeTable());
}

INSTANTIATE_TEST_SUITE_P(Endings, TablesEnding,
                         ::testing::Values(drivesim::StreamEnding::Apart, drivesim::StreamEnding::WithLastItem),
                         [](const ::testing::TestParamInfo<drivesim::StreamEnding>& info) {
                           // GoogleTest needs parameter names that are unique and made of letters,
                           // digits and underscores, so each ending gets a fixed name.
                           return info.param == drivesim::StreamEnding::Apart ? "AnEndRecordOfItsOwn"
                                                                                : "TheLastTableEndsIt";
                         });

// The read of all tables cut by a hang-up after some of its records: the
// link gives the drive up, and exactly one message, the main window's, names
// the window's read and asks for Init, in English and in Japanese. Nothing of
// the cut read is shown as the drive's tables, and closing the window says
// nothing more. The message is drawn into the screenshot folder as the
// program shows it.
struct CutRead {
  // Becomes part of the test's name and of both screenshot names, so it must be unique in the
  // table and hold only letters, digits and underscores.
  const char* name;
  int records;  // records that go out before the line goes quiet
  std::int32_t language;
  // The whole expected text, line break included; it is compared for equality, so a change of
  // wording in the program has to be made here too.
  const char* message;
};

// GoogleTest prints the parameter of a failing test with this operator. Without it the row would
// appear as a dump of its bytes.
std::ostream& operator<<(std::ostream& out, const CutRead& row) { return out << row.name; }

constexpr const char* kTableReadCut =
    "Operation Table stopped: the link to the drive was lost.\n"
    "Press Init in the main window to connect again before you start it again.";
constexpr const char* kTableReadCutJa =
    "ドライバとの通信が切断されたため、運転テーブルを停止しました。\n"
    "もう一度開始する前に、メインウィンドウの初期化(I)を押して再接続してください。";

// All cuts lie below the 64 records of a full read: early, in the middle and just before the end.
// After 60 records almost the whole list has arrived, and still none of it may be shown. Each cut
// runs once in each language.
const CutRead kCutReads[] = {
    {"After5", 5, services::kLanguageEnglish, kTableReadCut},
    {"After20", 20, services::kLanguageEnglish, kTableReadCut},
    {"After60", 60, services::kLanguageEnglish, kTableReadCut},
    {"After5_ja", 5, services::kLanguageJapanese, kTableReadCutJa},
    {"After20_ja", 20, services::kLanguageJapanese, kTableReadCutJa},
    {"After60_ja", 60, services::kLanguageJapanese, kTableReadCutJa},
};

class TablesCutRead : public TablesE2E, public ::testing::WithParamInterface<CutRead> {};

TEST_P(TablesCutRead, OneMessageNamesTheReadAndInit) {
  const CutRead& row = GetParam();
  // The language is set before connecting and opening, so that no text of this test is made in
  // another one.
  context.settings.wLanguage = row.language;
  ASSERT_NO_FATAL_FAILURE(connect());
  sim([&row](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    // Only the table upload is cut. The fault is set after connect(), so the main window's own
    // start with the drive is not touched by it.
    d.faults().streams[kTableUpload].hangUpAfter = row.records;
  });
  const std::shared_ptr<tables::TableSet> set = tables::installTablesWindows(context);
  ASSERT_TRUE(set);
  // Messages are counted from here, so that one told while connecting could not be taken for the
  // read's.
  const std::size_t before = messages->messages.size();
  // The simulator's counter covers all records it has sent so far, so only the difference around
  // the read is compared. For the row with 20 records it must grow by exactly 20, which proves
  // that the cut came where the row says.
  const auto recordsSent = [this] { return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }); };
  const int sentBefore = recordsSent();
  ASSERT_NO_FATAL_FAILURE(openByButton());
  // The waits follow the order of events: the link is given up, the read ends, its job ends, the
  // message is told. A failure therefore names the step that did not come.
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 20000)) << "the link gives the drive up";
  ASSERT_TRUE(waitFor([&] { return table && !table->model().boReading(); }, 20000)) << "the read ends";
  EXPECT_EQ(recordsSent() - sentBefore, row.records) << "the line went quiet after the records of the row";
  // Nothing of the read is left to tell anything later: no job under way,
  // no work; what is still posted runs before the count.
  ASSERT_TRUE(waitFor([&] { return context.jobs.underWay().empty() && !context.jobs.running(); }, 20000))
      << "the read's job has ended";
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() > before; }, 20000))
      << "the lost link is told; the jobs under way: " << context.jobs.underWay().size();
  QCoreApplication::sendPostedEvents();
  const std::vector<std::string> told(messages->messages.begin() + static_cast<std::ptrdiff_t>(before),
                                      messages->messages.end());
  ASSERT_EQ(told.size(), 1u) << "exactly one message";
  EXPECT_EQ(told[0], row.message);
  EXPECT_FALSE(table->progressShown()) << "the progress window has closed";
  // The read is all or nothing for the list: the records that came before the cut are dropped, and
  // with no record to edit cmdEdit is off, while cmdClose works again.
  EXPECT_EQ(table->records().recordCount(), 0) << "nothing of the cut read is shown";
  EXPECT_FALSE(table->button("cmdEdit")->isEnabled());
  EXPECT_TRUE(table->button("cmdClose")->isEnabled());
  // The test's message service only records texts, so a real message window is built here from the
  // recorded one for the screenshot.
  windows::MsgBoxWindow box(QStringLiteral("TevH6 Support Tool"), services::kMbOk, services::uiText(told[0]), nullptr);
  box.show();
  tev::testing::saveScreenshot(box, std::string("tables_read_cut_") + row.name + ".png");
  box.close();
  ASSERT_NO_FATAL_FAILURE(shoot(std::string("tables_read_cut_") + row.name + "_window.png"));
  EXPECT_TRUE(closeTable());
  // Lets anything the close has posted run before the count, so a late second message would be
  // seen.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(messages->messages.size(), before + 1) << "the close says nothing more";
}

INSTANTIATE_TEST_SUITE_P(HangUps, TablesCutRead, ::testing::ValuesIn(kCutReads),
                         [](const ::testing::TestParamInfo<CutRead>& info) { return std::string(info.param.name); });

// The read of all tables ended early while the link holds: the drive's
// stream stalls after 20 records (it still answers), or the drive answers
// the upload with an error. The window says once what it could not read,
// in English and in Japanese; the link is not given up and nothing of the
// read is shown.
struct EndedRead {
  const char* name;
  std::int32_t language;
  // Sets the fault of the row on the upload's stream. A function is used because the rows set
  // different fields: a stall after a number of records, or a refusal of the request itself.
  std::function<void(drivesim::StreamFault&)> fault;
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const EndedRead& row) { return out << row.name; }

// The text tells the two causes apart: a stalled stream is reported as a list that was cut off, a
// refusal with the drive's own error.
const EndedRead kEndedReads[] = {
    {"Stalled", services::kLanguageEnglish, [](drivesim::StreamFault& f) { f.stallAfter = 20; },
     "Operation Table stopped: the whole operation table (the list was cut off) could not be read from the drive."},
    {"Stalled_ja", services::kLanguageJapanese, [](drivesim::StreamFault& f) { f.stallAfter = 20; },
     "ドライバから運転テーブルの全体 (一覧が途中で切れました)を読み込めなかったため、運転テーブルを中止しました。"},
    {"Refused", services::kLanguageEnglish, [](drivesim::StreamFault& f) { f.refuse = true; },
     "Operation Table stopped: the operation table (the drive answered with an error: Refused) could not be read "
     "from the drive."},
};

class TablesEndedRead : public TablesE2E, public ::testing::WithParamInterface<EndedRead> {};

TEST_P(TablesEndedRead, TheWindowSaysWhatItCouldNotRead) {
  const EndedRead& row = GetParam();
  context.settings.wLanguage = row.language;
  ASSERT_NO_FATAL_FAILURE(connect());
  sim([&row](drivesim::SimDrive& d) {
    d.state().tables.loadSample();
    row.fault(d.faults().streams[kTableUpload]);
  });
  ASSERT_TRUE(tables::installTablesWindows(context));
  const std::size_t before = messages->messages.size();
  ASSERT_NO_FATAL_FAILURE(openByButton());
  ASSERT_TRUE(waitFor([&] { return table && !table->model().boReading(); }, 20000)) << "the read ends";
  // The job is waited for as well as the read, so that nothing under way can still add a message
  // after the count below.
  ASSERT_TRUE(waitFor([&] { return context.jobs.underWay().empty(); }, 20000)) << "the read's job has ended";
  ASSERT_TRUE(waitFor([&] { return messages->messages.size() > before; }, 20000)) << "the window tells it";
  QCoreApplication::sendPostedEvents();
  const std::vector<std::string> told(messages->messages.begin() + static_cast<std::ptrdiff_t>(before),
                                      messages->messages.end());
  ASSERT_EQ(told.size(), 1u) << "exactly one message";
  EXPECT_EQ(told[0], row.message);
  // This is what separates these rows from the hang-ups above: the drive still answers, so no new
  // Init may be asked for.
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the link holds";
  EXPECT_EQ(table->records().recordCount(), 0) << "nothing of the read is shown";
  EXPECT_TRUE(closeTable());
}

INSTANTIATE_TEST_SUITE_P(LinkHolds, TablesEndedRead, ::testing::ValuesIn(kEndedReads),
                         [](const ::testing::TestParamInfo<EndedRead>& info) { return std::string(info.param.name); });

TEST_F(TablesE2E, RefusedReadStartShowsNothingAndTheFirstCloseIsRefused) {
  ASSERT_NO_FATAL_FAILURE(connect());
  (void)tables::installTablesWindows(context);
  // The cyclic slot is busy with another stream when the window starts its read.
  class Idle : public ui::DriveReceiver {
   public:
    bool receiverVisible() const override { return true; }
  } other;
  // (A running realtime stream: one whose records stopped would fail the
  // channel as a lost drive.)
  ASSERT_EQ(context.wrappers.wAmpRealtimeStart(other, context.settings.wActiveCh, 300, 301, 302, 303), 0);
  // Taken after the realtime stream has the slot, so the count of uploads covers only what the
  // window tries.
  const int since = mark();
  ASSERT_NO_FATAL_FAILURE(openByButton());
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 0u);
  EXPECT_EQ(common->progressShown, 0) << "no progress window";
  EXPECT_EQ(table->records().recordCount(), 0);
  // Although no upload went out, the window still counts itself as reading. The first close is
  // refused for that reason and clears the flag, so the second one goes through. A user is thus
  // never locked in by a read that did not start.
  EXPECT_TRUE(table->model().boReading());
  EXPECT_FALSE(closeTable()) << "the first close is refused silently";
  EXPECT_FALSE(table->model().boReading());
  EXPECT_TRUE(closeTable());
}

// The window opened online with its first read done.
class TablesEditE2E : public TablesE2E {
 protected:
  // Loads the drive's tables before the window opens, so the first read already brings them, entry
  // 2 included. Tests that change the drive afterwards must have the tables read again themselves.
  void openRead() {
    connect();
    sim([](drivesim::SimDrive& d) {
      d.state().tables.loadSample();
      // Absolute positioning with the wait for in-position (bit 15) and continue to 3.
      d.state().tables.entries[2] = drivesim::TableEntry{static_cast<std::int16_t>(0xC304), 0x21, 123456};
    });
    set = tables::installTablesWindows(context);
    openByButton();
    // Both conditions are needed: boReading alone is also false when no read has begun, and the 64
    // records show that the list has been filled.
    ASSERT_TRUE(waitFor([&] { return !table->model().boReading() && table->records().recordCount() == 64; }, 20000));
  }
  // A copy of what the drive itself holds, independent of the window's list, so a test can tell a
  // real write from a change on screen only.
  drivesim::TableEntry driveEntry(int n) {
    return sim([n](drivesim::SimDrive& d) { return d.state().tables.entries[static_cast<std::size_t>(n)]; });
  }
  // The list data shared with the window. Holding it here keeps it usable after the window has
  // closed.
  std::shared_ptr<tables::TableSet> set;
};

TEST_F(TablesEditE2E, PasteWritesTheDriveAndReadsAllTablesAgain) {
  ASSERT_NO_FATAL_FAILURE(openRead());
  // Row 3 is table 2, whose number the copy remembers; row 21 further down is table 20, the target
  // of the paste.
  table->grid()->setRow(3);
  table->button("cmdCopy")->click();
  EXPECT_EQ(set->wCopyTableNo, 2);
  table->grid()->setRow(21);
  const int since = mark();
  table->button("cmdPaste")->click();
  // boRedraw is waited for too, because just after the write boReading may still be false while
  // the new read is yet to come.
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading() && !set->boRedraw; }, 20000));
  const auto writes = sentSince(since, kSetTable);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].h(0), 20) << "the table number";
  // The request gives the word unsigned, as 0xC304, whereas the drive's entry holds it as a signed
  // number and is compared with a cast. Bit 15 is checked here because it is the sign bit and
  // would be the first to go wrong in a conversion.
  EXPECT_EQ(writes[0].h(1), 0xC304) << "the register word with bit 15 set";
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 1u) << "all tables read again";
  const drivesim::TableEntry held = driveEntry(20);
  EXPECT_EQ(held.reg, static_cast<std::int16_t>(0xC304));
  EXPECT_EQ(held.param0, 0x21);
  EXPECT_EQ(held.param1, 123456);
  EXPECT_EQ(table->grid()->Row(), 21) << "the pasted row is selected";
  EXPECT_EQ(set->udListTableEntries[20], set->udListTableEntries[2]);
  EXPECT_EQ(table->records().valueAt(20, 6).toString(), QStringLiteral("3"));
  EXPECT_TRUE(messages->messages.empty());
}

TEST_F(TablesEditE2E, RefusedWriteShowsMessageElevenAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(openRead());
  sim([](drivesim::SimDrive& d) {
    // Replaces the drive's handler for entry writes, so every write from here on is answered with
    // an error and no table changes.
    d.setHandler(kSetTable, drivesim::reacting([](drivesim::SimDrive&, const drivesim::Request&) {
      return drivesim::Reaction::reply(drivesim::err::kBusy.answer());
    }));
  });
  const drivesim::TableEntry before = driveEntry(6);
  // A copy of the window's entry, taken beside the drive's own, since a refused write must leave
  // the drive, the window's list and the drive model alike.
  const model::OperationTableEntry shown = set->udListTableEntries[6];
  table->grid()->setRow(7);
  const int since = mark();
  table->button("cmdDel")->click();
  // Checked without a wait: when click() returns, the write has been answered and the message
  // told.
  EXPECT_EQ(sentSince(since, kSetTable).size(), 1u);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], services::csGetMsgText(shell::kMsgWriteRefused));
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 0u) << "no read follows";
  EXPECT_FALSE(table->model().boReading());
  EXPECT_EQ(set->udListTableEntries[6], shown);
  EXPECT_EQ(context.driveModel().tables.udTableEntries[6], shown);
  EXPECT_EQ(driveEntry(6).reg, before.reg);
  EXPECT_EQ(table->records().recordCount(), 64);
}

using tables::testing::choose;
using tables::testing::pressOk;

TEST_F(TablesEditE2E, EditWritesTheEntryAndReadsAllTablesAgain) {
  ASSERT_NO_FATAL_FAILURE(openRead());
  sim([](drivesim::SimDrive& d) {
    // Register word 0x0004 is type 4 with no other bit set. The window has already read the
    // tables, so this change shows only after the read started below.
    d.state().tables.entries[5] = drivesim::TableEntry{0x0004, 0, 2000};
    if (auto* p = d.state().params.find(93)) p->value = 4321;
  });
  table->model().vReadDriveTables();
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading(); }, 20000));
  table->grid()->setRow(6);
  // Taken after that second read has ended, so the single upload expected later can only be the
  // one that follows the write.
  int since = mark();
  QString shownWidth;
  // The steps are handed over before the click on cmdEdit, because that click returns only once
  // the editor has closed.
  tables::testing::whenEditorOpens([&](tables::SetTableEditDialog& e) {
    EXPECT_EQ(e.box("txtNo")->text(), QStringLiteral("5"));
    EXPECT_EQ(e.box("txtData", 0)->text(), QStringLiteral("2000"));
    choose(e, "cmbCode", -1, 5);
    // A mark of its own separates the reads caused by this choice from those made when the editor
    // opened. Choice 3 leads to parameter 93, which was set to 4321 above, so the box must show
    // 4321.
    const int reads = mark();
    choose(e, "cmbSeitei", 0, 3);
    const auto widthReads = sentSince(reads, kGetParam);
    ASSERT_FALSE(widthReads.empty());
    EXPECT_EQ(widthReads[0].h(0, link::COMMAND_TYPE1), 93) << "the chosen width's parameter";
    EXPECT_TRUE(e.box("txtSeitei", 0)->isVisible()) << "online the value boxes show";
    shownWidth = e.box("txtSeitei", 0)->text();
    EXPECT_TRUE(sentSince(since, kSetTable).empty()) << "nothing written before OK";
    pressOk(e);
  });
  table->button("cmdEdit")->click();
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading() && !set->boRedraw; }, 20000));
  EXPECT_EQ(shownWidth, QStringLiteral("4321"));
  const auto writes = sentSince(since, kSetTable);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].h(0), 5);
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 1u) << "all tables read again";
  EXPECT_EQ(driveEntry(5).type(), 5);
  // Changing the type from 4 to 5 must keep the position, so 2000 is still there after the write.
  EXPECT_EQ(driveEntry(5).param1, 2000);
  const model::DecodedTableEntry& now = context.driveModel().tables.udDecodedTable[5];
  EXPECT_EQ(now.wType, 5);
  EXPECT_EQ(now.wSeitei, 3);
  EXPECT_EQ(set->udListDecodedTable[5].wSeitei, 3);
  EXPECT_EQ(table->grid()->Row(), 6) << "table 5's row is selected";
  EXPECT_TRUE(messages->messages.empty());
}

// The user closes the editor while its write waits for the drive (which
// works a second on it), by its Close button or by the title bar's close: the
// drive takes the entry all the same, and the list reads the tables again
// and shows what the drive holds.
TEST_F(TablesEditE2E, AnEditorClosedWhileItsWriteWaitsHasTheTablesReadAgain) {
  struct Closing {
    const char* name;
    std::function<void(tables::SetTableEditDialog&)> close;
  };
  const Closing closings[] = {
      {"CloseButton",
       [](tables::SetTableEditDialog& e) {
         QTest::mouseClick(e.controls().get<QPushButton>("cmdClose"), Qt::LeftButton);
       }},
      {"TitleBar", [](tables::SetTableEditDialog& e) { e.close(); }},
  };
  ASSERT_NO_FATAL_FAILURE(openRead());
  sim([](drivesim::SimDrive& d) {
    // The present handler is kept and called first, so the drive really takes the entry; only its
    // answer is held back by the extra ticks. That leaves time to close the editor while the write
    // is under way.
    std::shared_ptr<drivesim::RequestHandler> write = d.handler(kSetTable);
    d.setHandler(kSetTable, drivesim::reacting([write](drivesim::SimDrive& drive, const drivesim::Request& r) {
      drivesim::Reaction taken = write->start(drive, r);
      taken.workTicks += 1000;
      return taken;
    }));
  });
  // Each round edits another table, 5 and then 6, so the second cannot pass on what the first has
  // written.
  int entry = 5;
  for (const Closing& closing : closings) {
    SCOPED_TRACE(closing.name);
    table->grid()->setRow(entry + 1);
    const int since = mark();
    bool closedWhileWriting = false;
    // pressOk returns only after the write is over, so the close has to come from a timer that
    // fires while it waits.
    QTimer closer;
    closer.setInterval(5);
    tables::testing::whenEditorOpens([&](tables::SetTableEditDialog& e) {
      choose(e, "cmbCode", -1, 5);
      QObject::connect(&closer, &QTimer::timeout, [&] {
        // Acts only once the write has gone out and as long as the editor is open; an earlier
        // close would cancel the edit instead. busy() is read before closing, as proof that the
        // write was still waiting.
        if (sentSince(since, kSetTable).empty() || !e.isVisible()) return;
        closedWhileWriting = e.busy();
        closing.close(e);
      });
      closer.start();
      pressOk(e);
      // Stopped before the editor is gone, because the timer's function refers to it.
      closer.stop();
    });
    table->button("cmdEdit")->click();
    EXPECT_TRUE(closedWhileWriting) << "closed while the write waited";
    ASSERT_TRUE(waitFor([&] { return !table->model().boReading() && !set->boRedraw; }, 20000));
    EXPECT_EQ(sentSince(since, kSetTable).size(), 1u);
    EXPECT_EQ(driveEntry(entry).type(), 5);
    EXPECT_EQ(sentSince(since, kTableUpload).size(), 1u) << "all tables read again";
    EXPECT_EQ(context.driveModel().tables.udDecodedTable[static_cast<std::size_t>(entry)].wType, 5)
        << "the list shows what the drive holds";
    EXPECT_TRUE(messages->messages.empty());
    ++entry;
  }
}

TEST_F(TablesEditE2E, RefusedEntryWriteKeepsTheEditorOpenUntilTheDriveTakesIt) {
  ASSERT_NO_FATAL_FAILURE(openRead());
  auto refuse = [&] {
    sim([](drivesim::SimDrive& d) {
      d.setHandler(kSetTable, drivesim::reacting([](drivesim::SimDrive&, const drivesim::Request&) {
        return drivesim::Reaction::reply(drivesim::err::kBusy.answer());
      }));
    });
  };
  refuse();
  const drivesim::TableEntry before = driveEntry(1);
  table->grid()->setRow(2);
  // Refused, then Close: nothing changed, nothing read.
  int since = mark();
  bool openAfterRefusal = false;
  tables::testing::whenEditorOpens([&](tables::SetTableEditDialog& e) {
    choose(e, "cmbM", -1, 1);
    pressOk(e);
    // After a refusal the editor must be open and no longer busy, so the user can either try again
    // or close it.
    openAfterRefusal = e.isVisible() && !e.busy();
    e.controls().get<QPushButton>("cmdClose")->click();
  });
  table->button("cmdEdit")->click();
  EXPECT_TRUE(openAfterRefusal);
  ASSERT_EQ(messages->messages.size(), 1u);
  EXPECT_EQ(messages->messages[0], services::csGetMsgText(tables::kMsgEntryRefused));
  EXPECT_FALSE(set->boRedraw);
  EXPECT_EQ(sentSince(since, kSetTable).size(), 1u);
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 0u) << "Close after a failed write reads nothing";
  EXPECT_EQ(driveEntry(1).reg, before.reg);

  // Refused, then accepted: the second OK saves the entry.
  since = mark();
  tables::testing::whenEditorOpens([&](tables::SetTableEditDialog& e) {
    choose(e, "cmbM", -1, 1);
    pressOk(e);
    EXPECT_TRUE(e.isVisible());
    // Puts the drive's normal table handlers back while the editor is still open, so that the
    // second OK sends the same entry and is accepted.
    sim([](drivesim::SimDrive& d) { drivesim::installTableHandlers(d); });
    pressOk(e);
    EXPECT_FALSE(e.isVisible());
  });
  table->button("cmdEdit")->click();
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading() && !set->boRedraw; }, 20000));
  // One message from each of the two refusals; the accepted OK adds none. The two writes counted
  // next are the refused one and the accepted one.
  EXPECT_EQ(messages->messages.size(), 2u);
  EXPECT_EQ(sentSince(since, kSetTable).size(), 2u);
  EXPECT_EQ(sentSince(since, kTableUpload).size(), 1u);
  EXPECT_NE(driveEntry(1).reg & 0x20, 0) << "the M function bit";
  // Masking out 0x20 shows that nothing else in the register word moved: a word of 0x0003, for
  // example, may only become 0x0023.
  EXPECT_EQ(driveEntry(1).reg & ~0x20, before.reg & ~0x20);
  EXPECT_NE(context.driveModel().tables.udDecodedTable[1].boMFunc, 0);
}

// After Enter in the position box of a positioning entry online, the first
// click on Close or OK counts. A user's click is a press and, soon after, its
// release, which waits until the program next looks at its events; the
// press takes the focus from the box. Enter reads nothing from the drive.
TEST_F(TablesEditE2E, TheFirstClickAfterEnterInAValueBoxCounts) {
  ASSERT_NO_FATAL_FAILURE(openRead());
  sim([](drivesim::SimDrive& d) { d.state().tables.entries[5] = drivesim::TableEntry{0x0004, 0, 2000}; });
  table->model().vReadDriveTables();
  ASSERT_TRUE(waitFor([&] { return !table->model().boReading(); }, 20000));
  struct Row {
    const char* name;
    const char* button;
    bool written;
  };
  // Close comes first because it writes nothing, so the OK round still starts from the same entry
  // in the drive.
  const Row rows[] = {{"Close", "cmdClose", false}, {"OK", "cmdOK", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    table->grid()->setRow(6);
    const int since = mark();
    std::size_t readsOnEnter = 0;
    bool closedByTheFirstClick = false;
    tables::testing::whenEditorOpens([&](tables::SetTableEditDialog& e) {
      QLineEdit* data = e.box("txtData", 0);
      // Ctrl+A selects the old value, so that the typed digits replace it: 2000 becomes 3000 and
      // not a longer number.
      QTest::mouseClick(data, Qt::LeftButton);
      QTest::keyClick(data, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(data, QStringLiteral("3000"));
      const int beforeEnter = mark();
      QTest::keyClick(data, Qt::Key_Return);
      readsOnEnter = sentSince(beforeEnter, kGetParam).size();
      // The entry must hold the value from Enter alone, before a button is pressed and the box
      // loses the focus.
      ASSERT_EQ(e.entry().wData, 3000);
      auto* button = e.controls().get<QPushButton>(r.button);
      bool released = false;
      // The release is queued before the press is sent, so it runs at the next look at the events,
      // even if that happens inside the press. With the button as context it is dropped should the
      // button be destroyed first.
      QTimer::singleShot(0, button, [&released, button] {
        QTest::mouseRelease(button, Qt::LeftButton);
        released = true;
      });
      QTest::mousePress(button, Qt::LeftButton);
      // `released` is set after mouseRelease has returned, so what the click started has run by
      // the time the editor's visibility is read.
      ASSERT_TRUE(QTest::qWaitFor([&] { return released; }));
      closedByTheFirstClick = !e.isVisible();
    });
    table->button("cmdEdit")->click();
    EXPECT_EQ(readsOnEnter, 0u);
    EXPECT_TRUE(closedByTheFirstClick);
    if (r.written) {
      ASSERT_TRUE(waitFor([&] { return !table->model().boReading() && !set->boRedraw; }, 20000));
      EXPECT_EQ(sentSince(since, kSetTable).size(), 1u);
      EXPECT_EQ(driveEntry(5).param1, 3000);
    } else {
      EXPECT_TRUE(sentSince(since, kSetTable).empty());
    }
  }
  EXPECT_TRUE(messages->messages.empty());
}

// A write that did not take says why: the drive's refusal (message 11) or,
// once the drive has gone silent, the lost link (never the drive's refusal);
// the table list's Delete and the entry editor's OK alike.
TEST_F(TablesEditE2E, AWriteSaysWhetherTheDriveRefusedOrTheLinkWasLost) {
  ASSERT_NO_FATAL_FAILURE(openRead());
  enum class Write { Delete, EntryOk };
  struct Row {
    const char* name;
    Write write;
    bool silent;  // the drive has gone silent (else it refuses the write)
    std::int32_t told;
  };
  // The silent rows must stay last: muting the drive is not undone, so a refusal could not be
  // answered after them.
  const Row rows[] = {
      {"Delete refused", Write::Delete, false, shell::kMsgWriteRefused},
      {"entry refused", Write::EntryOk, false, tables::kMsgEntryRefused},
      {"Delete, the drive silent", Write::Delete, true, shell::kMsgWriteLinkLost},
      {"entry, the drive silent", Write::EntryOk, true, shell::kMsgWriteLinkLost},
  };
  sim([](drivesim::SimDrive& d) {
    d.setHandler(kSetTable, drivesim::reacting([](drivesim::SimDrive&, const drivesim::Request&) {
      return drivesim::Reaction::reply(drivesim::err::kBadTable.answer());
    }));
  });
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    if (r.silent) sim([](drivesim::SimDrive& d) { d.mute(); });
    // Cleared for each row, so the first message is this row's. Only the first is compared, as the
    // loss of the link may be followed by others.
    messages->messages.clear();
    table->grid()->setRow(3);
    const int since = mark();
    if (r.write == Write::Delete) {
      table->button("cmdDel")->click();
    } else {
      tables::testing::whenEditorOpens([](tables::SetTableEditDialog& e) {
        choose(e, "cmbM", -1, 1);
        pressOk(e);
      });
      table->button("cmdEdit")->click();
    }
    ASSERT_FALSE(messages->messages.empty());
    EXPECT_EQ(messages->messages.front(), services::csGetMsgText(r.told));
    EXPECT_TRUE(sentSince(since, kTableUpload).empty()) << "no read follows";
    EXPECT_FALSE(table->model().boReading());
  }
}

TEST_F(TablesEditE2E, AForcedCloseOfTheListClosesTheEditorWithoutWriting) {
  ASSERT_NO_FATAL_FAILURE(openRead());
  table->grid()->setRow(3);
  QPointer<tables::SetTableEditDialog> editor;
  const int since = mark();
  tables::testing::whenEditorOpens([&](tables::SetTableEditDialog& e) {
    editor = &e;
    choose(e, "cmbM", -1, 1);
    // The program closes the drive's windows (a lost link, the shut-down).
    table->forceClose();
    // Checked inside the editor's own steps, since the forced close must take the editor along at
    // once and not wait for the steps to end.
    EXPECT_FALSE(e.isVisible()) << "the editor closes with its owner";
  });
  table->button("cmdEdit")->click();
  EXPECT_FALSE(set->boRedraw);
  EXPECT_TRUE(sentSince(since, kSetTable).empty()) << "nothing written";
  EXPECT_TRUE(sentSince(since, kTableUpload).empty()) << "nothing read";
  // Asked by name, because the window may already be destroyed and `table` null.
  EXPECT_FALSE(ui::WindowList::instance().isShown("frmSetTable"));
  EXPECT_TRUE(messages->messages.empty());
}

// The entry editor's reads of the selectors' parameters through the real link.
TEST_F(TablesE2E, EntryEditorReadsTheSelectorParametersInOrder) {
  ASSERT_NO_FATAL_FAILURE(connect());
  sim([](drivesim::SimDrive& d) {
    if (auto* p = d.state().params.find(93)) p->value = 4321;
  });
  tables::ProgramEntryLink drive(context, nullptr);
  // Plans the fields of an entry, runs their reads through the link and returns two lists: the
  // parameter numbers in the order they went over the line, and the texts that came back for the
  // boxes.
  auto readsOf = [&](const model::DecodedTableEntry& e) {
    const tables::FieldPlan plan = tables::entryFields(e, false, true, context.driveModel().params);
    const int since = mark();
    const std::vector<std::string> texts = tables::runEntryReads(plan, drive);
    std::vector<int> numbers;
    for (const auto& r : sentSince(since, kGetParam)) numbers.push_back(r.h(0, link::COMMAND_TYPE1));
    return std::make_pair(numbers, texts);
  };
  model::DecodedTableEntry homing;
  homing.wType = 3;
  homing.wOrgSeitei = 3;
  homing.wOrgAccSel = 2;
  const auto [homingReads, homingTexts] = readsOf(homing);
  // The selector's value picks the parameter: wOrgSeitei 3 leads to 93 and wOrgAccSel 2 to 74. The
  // order matters, because the texts come back in the same order.
  EXPECT_EQ(homingReads, (std::vector<int>{93, 74, 76}));
  ASSERT_EQ(homingTexts.size(), 3u);
  EXPECT_EQ(homingTexts[0], "4321");
  // A read does more than give a text: the value also lands in the drive model, where other code
  // finds it.
  EXPECT_EQ(context.driveModel().values.udParamValues[93].wValue, 4321) << "stored in the value table";
  model::DecodedTableEntry positioning;
  positioning.wType = 4;
  positioning.wSeitei = 1;
  positioning.wAccSel = 3;
  positioning.wDecSel = 2;
  positioning.wSpeedSel = 5;
  // By the same rule wSeitei 1 gives 91, wAccSel 3 gives 75, wDecSel 2 gives 78 and wSpeedSel 5
  // gives 69; the status read comes last.
  EXPECT_EQ(readsOf(positioning).first, (std::vector<int>{91, 75, 78, 69, kStatusReg1}));
  positioning.wType = 5;
  EXPECT_EQ(readsOf(positioning).first, (std::vector<int>{91, 75, 78, 69})) << "no status read for code 5";
}

TEST_F(TablesE2E, TheTableButtonIsAvailableOnlineAndOffline) {
  startLine({0});
  MainWindow& w = startWindow();
  // Makes sure that the test really runs in offline work, as the window is started without
  // connecting.
  ASSERT_FALSE(context.connection.boPortOpen);
  w.model().ChangeMenu();
  EXPECT_FALSE(w.controlEnabled(MainControl::cmdSetTable));
  (void)tables::installTablesWindows(context);
  // ChangeMenu is run again after the install, since it is what sets the button by the windows
  // registered at that moment.
  w.model().ChangeMenu();
  EXPECT_TRUE(w.controlEnabled(MainControl::cmdSetTable)) << "offline work";
}

}  // namespace
}  // namespace tev::shell::testing
