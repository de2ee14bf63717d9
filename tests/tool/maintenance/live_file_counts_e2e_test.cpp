// A drive data file dropped on the frequency-response window while a drive is
// connected goes into the live tables; its I/O counts, out of range or of
// another drive, leave the connected drive's counts as they are, and the
// backup that follows is complete and the drive's own.
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>
#include <array>
#include <utility>
#include <fstream>

#include "tests/tool/maintenance/backup_fixture.h"
#include "tool/services/model/drive_model.h"
#include "tool/tuning/fra_window.h"
#include "tool/tuning/tuning_install.h"

namespace tev::maintenance::testing {
namespace {

using Counts = std::array<std::int32_t, 4>;  // input bits, output bits, input and output registers

// The connected drive: 12 input and 6 output bits, 2 input registers and 1
// output register, an assignment and maps the tests recognise.
constexpr Counts kDriveCounts{12, 6, 2, 1};
void countedDrive(drivesim::SimDrive& d) {
  drivesim::DriveState& s = d.state();
  s.io.inRegs = kDriveCounts[2];
  s.io.outRegs = kDriveCounts[3];
  s.io.initMap1 = 0x81000003u;
  s.io.logicIn = {1u << 24, 0};
  s.io.active[{1, 1, 1, 2}] = {true, 3, 4};
}

class LiveFileCountsTest : public BackupTest {
 protected:
  void SetUp() override {
    BackupTest::SetUp();
    tuning::installTuningWindows(context, nullptr);
  }
  void TearDown() override {
    if (QWidget* w = ui::WindowList::instance().find("frmFRA")) w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* name : {"frmFFT", "frmFRA", "frmSvWez"}) ui::unregisterWindow(name);
    BackupTest::TearDown();
  }

  // The file dropped on the frequency-response window as the window system
  // delivers it.
  static void drop(QWidget& w, const std::filesystem::path& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
    EXPECT_TRUE(event.isAccepted());
  }

  Counts liveCounts() {
    const model::IoModel& io = context.driveModel().io;
    return {io.hInBitCount, io.hOutBitCount, io.hInRegCount, io.hOutRegCount};
  }
  Counts viewerCounts() {
    const datafile::IoTables& io = context.viewerTables().io;
    return {io.hInBitCount, io.hOutBitCount, io.hInRegCount, io.hOutRegCount};
  }

  // A .wha file of a J6 drive whose I/O block gives `counts`, an input
  // assignment and maps of its own.
  std::filesystem::path writeFile(const std::string& name, const Counts& counts) {
    const std::filesystem::path path = files.path() / name;
    std::ofstream out(path, std::ios::binary);
    out << "-- Tev09 series --\r\n\r\nTevJ6\r\n\r\n"
        << "{Physical I/O Information}\r\n"
        << "In Bit                  | " << counts[0] << "\r\n"
        << "Out Bit                 | " << counts[1] << "\r\n"
        << "In Reg                  | " << counts[2] << "\r\n"
        << "Out Reg                 | " << counts[3] << "\r\n\r\n"
        << "{Logical I/O Initial}\r\n"
        << "3                       | 0000 0000 # Block0\r\n\r\n"
        << "{Physical - Logical I/O Assign (Bit IN)}\r\n"
        << "1                         2                      | 7                        7\r\n";
    return path;
  }
};

// The backup text from its parameter block on: all but the date and time.
std::string afterHeader(const std::string& text) {
  const std::size_t at = text.find("{Parameter Data}");
  return at == std::string::npos ? std::string() : text.substr(at);
}

TEST_F(LiveFileCountsTest, ADroppedFilesCountsLeaveTheBackupCompleteAndTheDrives) {
  connectDrive(countedDrive);
  ASSERT_EQ(liveCounts(), kDriveCounts);
  constexpr std::int32_t kBar = 12 + 6 + 2 + 1 + kBarTotal;
  const struct {
    const char* name;
    Counts counts;
  } cases[] = {
      {"counts out of range", {12, 6, -300, 9}},
      {"counts out of range every way", {-1, 32767, 300, -32768}},
      {"another drive's counts", {16, 8, 4, 4}},
  };

  for (const auto& [language, shot] :
       {std::pair{services::kLanguageEnglish, "maintenance_backup_after_dropped_counts.png"},
        std::pair{services::kLanguageJapanese, "maintenance_backup_after_dropped_counts_ja.png"}}) {
    SCOPED_TRACE(shot);
    context.settings.wLanguage = language;
    // The backup before any file: the drive's.
    QPointer<BackupWindow> backup = openBackup();
    ASSERT_TRUE(backup);
    ASSERT_TRUE(upload(*backup));
    ASSERT_EQ(backup->upload().barMaximum(), kBar);
    ASSERT_EQ(viewerCounts(), kDriveCounts);
    const ViewerImage drives = ViewerImage::of(context.viewerTables());
    const std::string driveText = afterHeader(text(*backup));
    ASSERT_NE(driveText.find("{Physical I/O Information}"), std::string::npos);

    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      auto* fra = openTransfer<tuning::FraWindow>(shell::MainControl::cmdDspFRA, "frmFRA", "cmdDspFRA");
      ASSERT_TRUE(fra);
      asked.asked.clear();
      drop(*fra, writeFile(std::string(c.name) + ".wha", c.counts));
      EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
      EXPECT_TRUE(fra->panel().boParamFileLoaded);
      EXPECT_EQ(static_cast<std::uint32_t>(context.driveModel().io.wIoInitMap1), 0x00000003u)
          << "the file went into the live tables";
      EXPECT_EQ(liveCounts(), kDriveCounts) << "the connected drive's counts stay";
      fra->close();
      ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().find("frmFRA"); }));

      ASSERT_TRUE(backup);
      ASSERT_TRUE(upload(*backup));
      EXPECT_TRUE(asked.asked.empty()) << asked.asked.front().message;
      EXPECT_EQ(backup->upload().barMaximum(), kBar);
      EXPECT_EQ(backup->upload().barValue(), kBar) << "complete";
      EXPECT_EQ(viewerCounts(), kDriveCounts);
      EXPECT_EQ(ViewerImage::of(context.viewerTables()), drives) << "the drive's data, as before the drop";
      EXPECT_EQ(afterHeader(text(*backup)), driveText) << "the same backup text";
    }
    // The picture shows the I/O block of the last backup at the top: found
    // from the end of the text.
    auto* view = backup->findChild<QPlainTextEdit*>();
    ASSERT_NE(view, nullptr);
    view->moveCursor(QTextCursor::End);
    ASSERT_TRUE(view->find("{Physical I/O Information}", QTextDocument::FindBackward));
    shoot(*backup, shot);
    backup->close();
    ASSERT_TRUE(waitFor([] { return !ui::WindowList::instance().find("frmViewBackup"); }));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  context.settings.wLanguage = services::kLanguageEnglish;
}

}  // namespace
}  // namespace tev::maintenance::testing
