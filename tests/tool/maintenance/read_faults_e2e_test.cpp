// The transfer windows' uploads over a faulty line, against the drive
// simulator: one record of a list lost on the line (the first one, one in the
// middle, one of the operation table), one answer of the I/O reads lost (the
// link fails: the drive keeps the key busy until Init), stray bytes in the
// middle of a list or before an answer of the I/O reads (the link fails), a
// request the drive keeps busy for ever (the link ends it within its busy
// limit and fails), a list that stalls while the drive still answers, or a
// drive that falls silent in the middle of a list (a lost link). Each upload
// ends with a report that names what could not be read; the window's text and
// the viewer tables keep the earlier upload, never a value the drive does not
// hold; the protected parameters are closed again (or the report says they
// may still be open); a read that the lost link failed says so, and so does
// the next upload pressed at once, before the main window may know it; and
// the next upload, on a sound line (after Init where the link failed), takes
// the drive's values.
#include <QPushButton>
#include <QElapsedTimer>
#include <QPointer>
#include <cctype>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "link/control/amp.h"
#include "link/engine/link_engine.h"

#include "tests/tool/maintenance/backup_fixture.h"
#include "tests/support/case_name.h"

namespace tev::maintenance::testing {
namespace {

struct ReadFaultRow {
  const char* name;
  Job job;
  std::function<void(drivesim::Faults&)> fault;
  const char* says;  // what the report names
  bool cutOff;       // the report says the list was cut off (a stream); else an answer was lost
  bool linkFails = false;  // the fault fails the link
  // The drive falls silent once its list has stalled (stallAfter of the row's list).
  bool muteInTheStall = false;
  // The fault ends the read only by the link's busy limit: the test holds a
  // short one (a control in the test's own image).
  bool busy = false;
  // The drive itself is sound: after the report the main window's Init
  // connects again.
  bool initAfter = false;
  // The drive restarts by itself once its list has stalled (a reset of the
  // drive in the middle of the upload).
  bool restartInTheStall = false;
};

// The busy limit the busy rows hold, and how long past it an upload may take
// to end on a loaded machine (the product's limit is 10 s: a row that ends
// within this bound was ended by the limit it holds, not by the product's).
constexpr auto kShortBusyLimit = std::chrono::milliseconds(1500);
constexpr int kBusyBoundMs = 1500 + 6000;
// A drive's own restart: silent for 3 s (at the line's 1 ms tick), as a
// drive is while it starts up, longer than the link waits for an answer.
constexpr int kRestartTicks = 3000;

std::ostream& operator<<(std::ostream& out, const ReadFaultRow& row) { return out << row.name; }

const ReadFaultRow kReadFaultRows[] = {
    {"backup: the parameter list's first record lost", Job::Backup,
     [](drivesim::Faults& f) { f.streams[kParamList].lostAt = 0; }, "parameter list", true},
    {"backup: a parameter record lost in the middle", Job::Backup,
     [](drivesim::Faults& f) { f.streams[kParamList].lostAt = 60; }, "parameter list", true},
    {"backup: an operation-table record lost", Job::Backup,
     [](drivesim::Faults& f) { f.streams[kTableList].lostAt = 10; }, "operation table", true},
    {"backup: an I/O answer lost", Job::Backup,
     [](drivesim::Faults& f) {
       f.loseAnswerCode = kGetIoAssign;
       f.loseAnswerAfter = 3;
     },
     "input bit 3", false, true, false, false, true},
    {"parameter window: the parameter list's first record lost", Job::Params,
     [](drivesim::Faults& f) { f.streams[kParamList].lostAt = 0; }, "parameter list", true},
    {"table window: an operation-table record lost", Job::Tables,
     [](drivesim::Faults& f) { f.streams[kTableList].lostAt = 0; }, "operation table", true},
    {"backup: stray bytes in the parameter list", Job::Backup,
     [](drivesim::Faults& f) { f.streams[kParamList].strayAfter = 20; }, "parameter list", true, true, false,
     false, true},
    {"backup: stray bytes before an I/O answer", Job::Backup,
     [](drivesim::Faults& f) {
       f.strayAnswerCode = kGetIoAssign;
       f.strayAnswerAfter = 3;
     },
     "input bit 3", false, true, false, false, true},
    {"parameter window: stray bytes in the parameter list", Job::Params,
     [](drivesim::Faults& f) { f.streams[kParamList].strayAfter = 20; }, "parameter list", true, true, false,
     false, true},
    {"table window: stray bytes in the operation-table list", Job::Tables,
     [](drivesim::Faults& f) { f.streams[kTableList].strayAfter = 10; }, "operation table", true, true, false,
     false, true},
    {"I/O window: stray bytes before an I/O answer", Job::Io,
     [](drivesim::Faults& f) {
       f.strayAnswerCode = kGetIoAssign;
       f.strayAnswerAfter = 14;
     },
     "output bit 2", false, true, false, false, true},
    {"I/O window: an I/O answer lost", Job::Io,
     [](drivesim::Faults& f) {
       f.loseAnswerCode = kGetIoAssign;
       f.loseAnswerAfter = 14;
     },
     "output bit 2", false, true, false, false, true},
    {"backup: an I/O request kept busy for ever", Job::Backup,
     [](drivesim::Faults& f) {
       f.busyAtCode = kGetIoAssign;
       f.busyAfter = 3;
     },
     "input bit 3", false, true, false, true},
    {"parameter window: the protected parameters' opening kept busy for ever", Job::Params,
     [](drivesim::Faults& f) { f.busyAtCode = kSecretParam; }, "the drive did not answer their opening", false, true,
     false, true},
    {"backup: the protected parameters' closing kept busy for ever", Job::Backup,
     [](drivesim::Faults& f) {
       f.busyAtCode = kSecretParam;
       f.busyAfter = 1;
     },
     "The upload stopped at closing the protected parameters: the drive did not answer.", false, true, false, true},
    {"I/O window: an I/O request kept busy for ever", Job::Io,
     [](drivesim::Faults& f) {
       f.busyAtCode = kGetIoAssign;
       f.busyAfter = 14;
     },
     "output bit 2", false, true, false, true},
    {"parameter window: the parameter list stalls", Job::Params,
     [](drivesim::Faults& f) { f.streams[kParamList].stallAfter = 30; }, "parameter list", true},
    {"table window: the operation-table list stalls", Job::Tables,
     [](drivesim::Faults& f) { f.streams[kTableList].stallAfter = 10; }, "operation table", true},
    {"parameter window: the drive falls silent in the parameter list", Job::Params,
     [](drivesim::Faults& f) { f.streams[kParamList].stallAfter = 30; }, "parameter list", true, true, true},
    {"table window: the drive falls silent in the operation-table list", Job::Tables,
     [](drivesim::Faults& f) { f.streams[kTableList].stallAfter = 10; }, "operation table", true, true, true},
    {"table window: the drive restarts in the operation-table list", Job::Tables,
     [](drivesim::Faults& f) { f.streams[kTableList].stallAfter = 10; }, "operation table", true, true, false, false,
     false, true},
    {"I/O window: the drive falls silent", Job::Io,
     [](drivesim::Faults& f) {
       f.muteAtCode = kGetIoAssign;
       f.muteAfter = 14;
     },
     "output bit 2", false, true},
};

class ReadFaults : public BackupTest, public ::testing::WithParamInterface<ReadFaultRow> {};

TEST_P(ReadFaults, AReadThatDidNotComeWholeIsReportedAndKeepsNothing) {
  const ReadFaultRow& row = GetParam();
  std::optional<::tev::link::ScopedBusyLimit> busyLimit;
  if (row.busy) {
    busyLimit.emplace(kShortBusyLimit);
    control = std::make_shared<::tev::link::control::Amp>();
  }
  connectDrive([](drivesim::SimDrive& d) {
    d.state().params.find(0)->value = 30;
    d.state().params.find(1)->value = 1;
    d.state().tables.loadSample();
    d.state().tables.entries[40] = {0x0011, 5, 1234};
  });
  DriveTransferWindow* w = open(row.job);
  ASSERT_TRUE(w);
  ASSERT_TRUE(firstUploadDone(row.job, *w));
  ASSERT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  const std::string good = text(*w);
  const ViewerImage image = ViewerImage::of(context.viewerTables());
  if (row.job == Job::Backup || row.job == Job::Params) {
    ASSERT_EQ(context.viewerTables().udViewParamValues[0].wValue, 30);
  }

  // The drive changes, and the line loses one answer of the next upload.
  sim([&row](drivesim::SimDrive& d) {
    d.state().params.find(0)->value = 77;
    d.state().params.find(1)->value = 66;
    d.state().tables.entries[40].param1 = 9;
    d.state().io.active[{1, 1, 1, 2}] = {true, 3, 4};
    row.fault(d.faults());
    return 0;
  });
  const int recordsBefore = sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; });
  QElapsedTimer took;
  took.start();
  w->button(TransferButton::Upload)->click();
  if (row.muteInTheStall || row.restartInTheStall) {
    // The list stalls at its record 10 or 30; then the drive falls silent,
    // or restarts.
    ASSERT_TRUE(waitFor([&] { return sim([](drivesim::SimDrive& d) { return d.stats().recordsSent; }) >= recordsBefore + 10; },
                        30000));
    sim([&row](drivesim::SimDrive& d) { return (row.restartInTheStall ? d.restartNow(kRestartTicks) : d.mute(), 0); });
  }
  ASSERT_TRUE(uploaded(*w)) << "the upload ends";
  if (row.busy) {
    EXPECT_LT(took.elapsed(), kBusyBoundMs) << "the upload ends within the busy limit";
  }
  // The upload's report (a lost answer may also fail the link, which the main window tells).
  std::string report;
  for (const auto& a : asked.asked)
    if (a.message.find(row.says) != std::string::npos) report = a.message;
  ASSERT_FALSE(asked.asked.empty()) << "the upload ends with a report";
  EXPECT_NE(report.find(row.says), std::string::npos) << report;
  EXPECT_EQ(report.find("cut off") != std::string::npos, row.cutOff) << report;
  EXPECT_EQ(report.find("refused"), std::string::npos) << "the drive refused nothing: " << report;
  EXPECT_TRUE(text(*w) == good) << "the text keeps the earlier upload";
  EXPECT_TRUE(ViewerImage::of(context.viewerTables()) == image) << "nothing of the failed upload is kept";
  // The I/O reads come before the protected parameters are opened (the
  // backup) or without them (the I/O window).
  const bool ioRead = std::string(row.says).find(" bit ") != std::string::npos;
  if (row.linkFails && ioRead) {
    EXPECT_FALSE(protectedOpen());
    EXPECT_EQ(report.find("protected parameters"), std::string::npos) << report;
  } else if (row.linkFails) {
    // The link failed while the mode was open (or its opening got no answer):
    // it could not be closed, and the report says so.
    if (row.job != Job::Tables) {
      EXPECT_NE(report.find("may still have its protected parameters open"), std::string::npos) << report;
    }
  } else {
    EXPECT_FALSE(protectedOpen()) << "the protected parameters are closed again";
  }
  EXPECT_TRUE(w->button(TransferButton::Upload)->isEnabled());
  EXPECT_TRUE(w->button(TransferButton::Close)->isEnabled());
  const std::string lostLink = services::csGetMsgText(kMsgUploadLinkLost);
  // A lost link is told with the upload's report, and that Init comes first,
  // also where it cut a list off (the link control knows it before the main
  // window does).
  if (row.linkFails) {
    EXPECT_NE(report.find(lostLink), std::string::npos) << report;
  }
  if (row.linkFails && !row.cutOff) {
    // A read that the lost link failed: the report says so at once, before
    // the main window may have been told, and so does the next upload,
    // pressed at once: it ends at its first read, and the text stays.
    EXPECT_NE(report.find(lostLink), std::string::npos) << report;
    asked.asked.clear();
    ASSERT_TRUE(upload(*w));
    ASSERT_FALSE(asked.asked.empty()) << "the next upload ends with a report";
    EXPECT_NE(asked.asked.back().message.find(lostLink), std::string::npos) << asked.asked.back().message;
    EXPECT_TRUE(text(*w) == good) << "the text keeps the earlier upload";
    EXPECT_TRUE(ViewerImage::of(context.viewerTables()) == image);
  }
  if (row.linkFails) {
    EXPECT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 10000)) << "the link is marked lost";
  }
  if (row.linkFails && row.initAfter) {
    // The line lost bytes or an answer, the drive is sound: Init connects to
    // it again, and the next upload takes what the drive holds.
    EXPECT_TRUE(window->controlEnabled(shell::MainControl::cmdInit));
    window->findChild<QPushButton*>("cmdInit")->click();
    EXPECT_TRUE(waitFor([&] { return !context.connection.boReinitNeeded; }, 30000)) << "Init reconnects";
    EXPECT_TRUE(waitFor([&] { return window->model().view().mode2 != shell::Lamp::Black; }, 30000))
        << "the drive's lamps are back";
    sim([](drivesim::SimDrive& d) {
      d.faults().streams.clear();
      d.faults().loseAnswerCode = -1;
      return 0;
    });
    asked.asked.clear();
    ASSERT_TRUE(upload(*w));
    EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
    EXPECT_FALSE(text(*w) == good) << "the text shows the new upload";
  }
  if (row.linkFails) {
    // The program stays usable: the window closes, and the main window's Stop is carried out.
    QPointer<DriveTransferWindow> open = w;
    w->button(TransferButton::Close)->click();
    EXPECT_TRUE(waitFor([&] { return !open || !open->isVisible(); }, 10000)) << "the window closes";
    window->findChild<QPushButton*>("cmdChOpe")->click();
    EXPECT_TRUE(waitFor([&] { return !context.connection.boChActive; }, 30000)) << "Stop is carried out";
    EXPECT_FALSE(context.jobs.running());
    return;
  }

  // A failed link waits for Init; a list's lost record leaves the line sound.
  if (!row.cutOff || row.linkFails) return;
  // On a sound line the next upload takes what the drive holds.
  sim([](drivesim::SimDrive& d) {
    d.resumeStream(true);  // a stalled list's drive recovers: it ends its stream
    d.faults().streams.clear();
    d.faults().loseAnswerCode = -1;
    return 0;
  });
  ASSERT_TRUE(waitFor([&] { return !sim([](drivesim::SimDrive& d) { return d.streamCode().has_value(); }); }, 10000));
  ASSERT_FALSE(context.connection.boReinitNeeded);
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  EXPECT_FALSE(text(*w) == good) << "the text shows the new upload";
  if (row.job == Job::Backup || row.job == Job::Params) {
    EXPECT_EQ(context.viewerTables().udViewParamValues[0].wValue, 77);
    EXPECT_EQ(context.viewerTables().udViewParamValues[1].wValue, 66);
  }
  if (row.job == Job::Backup || row.job == Job::Tables) {
    EXPECT_EQ(context.viewerTables().udViewTableEntries[40].wParam1, 9);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadFaults, ::testing::ValuesIn(kReadFaultRows),
                         tev::testing::RowName{});

}  // namespace
}  // namespace tev::maintenance::testing
