// The transfer windows' uploads of a list whose drive sends two of its
// records in each other's place, against the drive simulator: the parameter
// list's first two, two in the middle, its last two (the frame that ends the
// list comes before the record it should follow, which then comes after the
// list's end), its end record before its last item, the operation table's
// first two, its last two, and its end record before its last table. Each
// such upload ends with its report (the records came out of order; where the
// list's end came before a record, which then came after the list, the list
// was cut off), keeps nothing of the list and closes the protected
// parameters again. Then the line is still
// the program's: the next upload takes the drive's values, Init connects
// when the link is lost later, and the main window's status reads go out and
// are answered.
#include <QPushButton>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "tests/tool/maintenance/backup_fixture.h"
#include "tests/support/case_name.h"

namespace tev::maintenance::testing {
namespace {

struct SwapRow {
  const char* name;
  Job job;
  std::uint16_t list;
  // The first record of the two, counted from the list's start; -1: the
  // list's last two records.
  int swapAt;
  std::optional<drivesim::StreamEnding> ending;
  const char* says;  // what the report names
  const char* why;   // why the list was not whole, as the report says it
};

std::ostream& operator<<(std::ostream& out, const SwapRow& row) { return out << row.name; }

const SwapRow kSwapRows[] = {
    {"backup: the parameter list's first two records swapped", Job::Backup, kParamList, 0, std::nullopt,
     "parameter list", "came out of order"},
    {"backup: two parameter records in the middle swapped", Job::Backup, kParamList, 40, std::nullopt,
     "parameter list", "came out of order"},
    {"backup: the parameter list's last two records swapped", Job::Backup, kParamList, -1, std::nullopt,
     "parameter list", "cut off"},
    {"backup: the parameter list's end record before its last item", Job::Backup, kParamList, -1,
     drivesim::StreamEnding::Apart, "parameter list", "cut off"},
    {"backup: the operation table's first two records swapped", Job::Backup, kTableList, 0, std::nullopt,
     "operation table", "came out of order"},
    {"backup: the operation table's last two records swapped", Job::Backup, kTableList, -1, std::nullopt,
     "operation table", "cut off"},
    {"backup: the operation table's end record before its last table", Job::Backup, kTableList, -1,
     drivesim::StreamEnding::Apart, "operation table", "cut off"},
    {"parameter window: two parameter records in the middle swapped", Job::Params, kParamList, 40, std::nullopt,
     "parameter list", "came out of order"},
    {"parameter window: the parameter list's last two records swapped", Job::Params, kParamList, -1, std::nullopt,
     "parameter list", "cut off"},
    {"table window: two operation-table records swapped", Job::Tables, kTableList, 30, std::nullopt,
     "operation table", "came out of order"},
    {"table window: the operation table's last two records swapped", Job::Tables, kTableList, -1, std::nullopt,
     "operation table", "cut off"},
    {"table window: the operation table's end record before its last table", Job::Tables, kTableList, -1,
     drivesim::StreamEnding::Apart, "operation table", "cut off"},
};

class SwappedRecords : public BackupTest, public ::testing::WithParamInterface<SwapRow> {
 protected:
  // The records of the row's list as the drive sends it during an upload
  // (the protected parameters open), its end record of its own included.
  int listRecords(const SwapRow& row) {
    return sim([&row](drivesim::SimDrive& d) {
      const int items = row.list == kParamList ? static_cast<int>(d.state().params.entries().size()) : 64;
      return items + (row.ending == drivesim::StreamEnding::Apart ? 1 : 0);
    });
  }
  // The first request an upload of `job` sends.
  static int firstRequestOf(Job job) {
    switch (job) {
      case Job::Backup: return kGetIoAssign;
      case Job::Params: return kGetParamCode;
      case Job::Tables: return kTableList;
      case Job::Io: return kGetIoAssign;
    }
    return -1;
  }
};

TEST_P(SwappedRecords, TheUploadEndsWithItsReportAndTheLinkStaysTheProgramsOwn) {
  const SwapRow& row = GetParam();
  connectDrive([](drivesim::SimDrive& d) {
    d.state().params.find(0)->value = 30;
    d.state().tables.loadSample();
    d.state().tables.entries[40] = {0x0011, 5, 1234};
  });
  DriveTransferWindow* w = open(row.job);
  ASSERT_TRUE(w);
  ASSERT_TRUE(firstUploadDone(row.job, *w));
  ASSERT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  const std::string good = text(*w);
  const ViewerImage image = ViewerImage::of(context.viewerTables());

  // The drive changes, and sends two records of the row's list in each other's place.
  const int records = listRecords(row);
  const int swapAt = row.swapAt >= 0 ? row.swapAt : records - 2;
  sim([&row, swapAt](drivesim::SimDrive& d) {
    d.state().params.find(0)->value = 77;
    d.state().tables.entries[40].param1 = 9;
    d.faults().streamEnding = row.ending;
    d.faults().streams[row.list].swapAt = swapAt;
    return 0;
  });
  ASSERT_TRUE(upload(*w)) << "the upload ends";
  ASSERT_EQ(asked.asked.size(), 1u) << "one report";
  const std::string report = asked.asked.front().message;
  EXPECT_NE(report.find(row.says), std::string::npos) << report;
  EXPECT_NE(report.find(row.why), std::string::npos) << report;
  EXPECT_EQ(report.find(services::csGetMsgText(kMsgUploadLinkLost)), std::string::npos)
      << "the link was not lost: " << report;
  EXPECT_TRUE(text(*w) == good) << "the text keeps the earlier upload";
  EXPECT_TRUE(ViewerImage::of(context.viewerTables()) == image) << "nothing of the list is kept";
  EXPECT_FALSE(protectedOpen()) << "the protected parameters are closed again";
  EXPECT_FALSE(context.connection.boReinitNeeded) << "the link holds";
  EXPECT_FALSE(context.jobs.running());
  EXPECT_TRUE(w->button(TransferButton::Upload)->isEnabled());
  EXPECT_TRUE(w->button(TransferButton::Close)->isEnabled());

  // The next upload, the drive sound again, takes what the drive holds.
  sim([](drivesim::SimDrive& d) {
    d.faults().streams.clear();
    d.state().params.find(0)->value = 55;
    d.state().tables.entries[40].param1 = 11;
    return 0;
  });
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
  if (row.job != Job::Tables) {
    EXPECT_EQ(context.viewerTables().udViewParamValues[0].wValue, 55);
  }
  if (row.job != Job::Params) {
    EXPECT_EQ(context.viewerTables().udViewTableEntries[40].wParam1, 11);
  }

  // Init: the drive falls silent at the next upload's first request, the
  // link is lost; the drive back, Init connects to it again, and the main
  // window's status read that follows is answered.
  sim([&row](drivesim::SimDrive& d) { return d.faults().muteAtCode = firstRequestOf(row.job); });
  asked.asked.clear();
  ASSERT_TRUE(upload(*w));
  ASSERT_TRUE(waitFor([&] { return context.connection.boReinitNeeded; }, 30000)) << "the link is lost";
  EXPECT_TRUE(initReconnects());

  // The main window reads status word 1 again as the window closes, and the drive answers it.
  QPointer<DriveTransferWindow> open = w;
  EXPECT_TRUE(statusReadAnswered([&] {
    ASSERT_TRUE(open);
    QTest::mouseClick(open->button(TransferButton::Close), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return !open || !open->isVisible(); }, 10000)) << "the window closes";
  }));
}

INSTANTIATE_TEST_SUITE_P(Rows, SwappedRecords, ::testing::ValuesIn(kSwapRows), tev::testing::RowName{});

}  // namespace
}  // namespace tev::maintenance::testing
