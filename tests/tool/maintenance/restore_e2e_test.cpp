// The whole-drive restore through the backup window against the drive
// simulator: a backup of drive A saved, the drive changed, the file opened
// and downloaded gives drive A again through both restarts; a parameter file
// downloaded writes its parameters alone and keeps the write-progress window
// open with its summary.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "tests/tool/maintenance/backup_fixture.h"
#include "tool/services/datafile/data_file_writer.h"
#include "tool/shell/windows/qt/progress_windows.h"

namespace tev::maintenance::testing {
namespace {

struct DriveImage {
  std::vector<std::int32_t> params;
  std::vector<std::int32_t> tables;
  std::vector<std::int32_t> io;
  friend bool operator==(const DriveImage&, const DriveImage&) = default;

  static DriveImage of(drivesim::SimDrive& d) {
    DriveImage img;
    for (const drivesim::ParamEntry& e : d.state().params.entries()) img.params.insert(img.params.end(), {e.spec.no, e.value});
    for (const drivesim::TableEntry& t : d.state().tables.entries) img.tables.insert(img.tables.end(), {t.reg, t.param0, t.param1});
    const drivesim::IoState& io = d.state().io;
    img.io = {static_cast<std::int32_t>(io.initMap1), static_cast<std::int32_t>(io.initMap2),
              static_cast<std::int32_t>(io.logicIn[0]), static_cast<std::int32_t>(io.logicIn[1]),
              static_cast<std::int32_t>(io.logicOut[0]), static_cast<std::int32_t>(io.logicOut[1])};
    for (const auto& [key, a] : io.active) {
      if (std::get<1>(key) != 1) continue;  // bits only: registers are never restored
      img.io.insert(img.io.end(), {std::get<0>(key), std::get<2>(key), std::get<3>(key), a.assigned, a.logicalBlock,
                                   a.logicalBit});
    }
    return img;
  }
};

using RestoreTest = BackupTest;

TEST_F(RestoreTest, ABackupDownloadedGivesTheDriveBack) {
  connectDrive([](drivesim::SimDrive& d) {
    d.state().params.find(121)->value = 77;
    d.state().params.find(110)->value = 0x12;
    d.state().params.find(3)->value = 5;
    d.state().tables.loadSample();
    d.state().tables.entries[40] = {0x0011, 5, 1234};
    d.state().io.initMap1 = 0x81000003u;
    d.state().io.logicIn = {1u << 24, 0};
    d.state().io.active[{1, 1, 1, 2}] = {true, 3, 4};
  });
  context.settings.wCommT0 = 50;
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  const DriveImage a = sim([](drivesim::SimDrive& d) { return DriveImage::of(d); });
  chooser.answers = {(files.path() / "a.wha").string()};
  w->button(TransferButton::Save)->click();

  // The drive changes: parameters (a protected one too), tables, bits, logic, initial words.
  sim([](drivesim::SimDrive& d) {
    d.state().params.find(121)->value = 1;
    d.state().params.find(110)->value = 0;
    d.state().params.find(3)->value = 9;
    d.state().tables.entries[40] = {};
    d.state().tables.entries[1].param1 = 7;
    d.state().io.initMap1 = 0;
    d.state().io.logicIn = {0, 0};
    d.state().io.active[{1, 1, 1, 2}] = {true, 1, 2};
    d.state().io.active[{0, 1, 0, 5}] = {false, 0, 0};
    return 0;
  });
  ASSERT_FALSE(sim([](drivesim::SimDrive& d) { return DriveImage::of(d); }) == a);
  chooser.answers = {(files.path() / "a.wha").string()};
  w->button(TransferButton::Open)->click();
  asked.asked.clear();
  const int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_FALSE(w->restore()->failed());
  EXPECT_EQ(w->restore()->counts().ng, 0);
  EXPECT_TRUE(sim([](drivesim::SimDrive& d) { return DriveImage::of(d); }) == a) << "the drive is A again";
  EXPECT_EQ(sentSince(since, kResetServo).size(), 1u) << "the first restart";
  EXPECT_EQ(sentSince(since, kResetHold).size(), 1u) << "the second restart";
  const auto t0 = sentSince(since, kSetT0);
  ASSERT_EQ(t0.size(), 2u) << "the program's T0 after each restart";
  EXPECT_EQ(t0[0].w(0), 50);
  EXPECT_EQ(asked.ids(), (std::vector<int>{22, 22})) << "message 22 before each restart";
  for (const auto& r : sentSince(since, kSetIoAssign)) EXPECT_EQ(r.h(1), 1) << "no register is written";
  EXPECT_FALSE(sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; }));
  EXPECT_TRUE(waitFor([w] { return w->writeProgress() == nullptr || !w->writeProgress()->isVisible(); }))
      << "the write-progress window closed by itself";
  EXPECT_FALSE(w->frame().boDownloading);
  EXPECT_TRUE(w->button(TransferButton::Download)->isEnabled());
}

TEST_F(RestoreTest, AParameterFileWritesItsParametersAlone) {
  connectDrive();
  BackupWindow* w = openBackup();
  ASSERT_TRUE(w);
  ASSERT_TRUE(upload(*w));
  {
    datafile::OfflineDrive offline;
    datafile::DataFileUi quiet;
    datafile::SystemClock clock;
    datafile::DataFileContext files{context.driveModel(), context.viewerTables(), context.drive, offline, quiet, clock};
    context.viewerTables().udViewParamValues[3].wValue = 4;
    datafile::StringTextBuffer prm;
    datafile::DataFileWriter(files).vWriteViewerFile(prm, datafile::DataFileKind::Param);
    ASSERT_EQ(datafile::wSaveBackupText(prm, this->files.path() / "p.prm"), 0);
  }
  chooser.answers = {(files.path() / "p.prm").string()};
  w->button(TransferButton::Open)->click();
  const int since = mark();
  ASSERT_TRUE(download(*w));
  EXPECT_EQ(sim([](drivesim::SimDrive& d) { return d.state().params.find(3)->value; }), 4);
  EXPECT_TRUE(sentSince(since, 0x404B).empty()) << "no StartIOAssign";
  EXPECT_TRUE(sentSince(since, 0x4046).empty() && sentSince(since, kSetIoAssign).empty());
  EXPECT_TRUE(w->restore()->failed());
  windows::ViewStatusWindow* status = w->writeProgress();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible()) << "the window stays open with its summary";
  const QString log = status->txtDownload()->toPlainText();
  EXPECT_TRUE(log.contains(QStringLiteral("Operation table: entries not in the data")));
  EXPECT_TRUE(log.contains(QStringLiteral("not in the data, not written: I/O, operation table")));
  shoot(*status, "maintenance_restore_parameter_file.png");
  status->cmdOK()->click();
}

}  // namespace
}  // namespace tev::maintenance::testing
