#pragma once
// The transfer windows against the drive simulator through the real link
// control: the main window connected to one J6 drive with 12 input and 6
// output bits and no registers, the maintenance windows registered, the
// program folder on a copy of the sample data, the file dialogs and message
// boxes answered by the test, and screenshots under the build folder.

#include <QPushButton>
#include <QTest>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/drivesim/drive_state.h"
#include "tests/support/screenshot.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tests/tool/shell/offline_program.h"
#include "tool/maintenance/backup_window.h"
#include "tool/maintenance/io_window.h"
#include "tool/maintenance/maintenance_install.h"
#include "tool/maintenance/param_window.h"
#include "tool/maintenance/table_window.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/rich_text_box.h"
#include "tool/ui/window_list.h"

namespace tev::maintenance::testing {

using shell::testing::ScriptedChooser;

// Command codes the tests look for in the drive's request log.
inline constexpr std::uint16_t kSetParam = 0x2000;
inline constexpr std::uint16_t kSetT0 = 0x0111;
inline constexpr std::uint16_t kResetHold = 0x4061;
inline constexpr std::uint16_t kResetServo = 0x4062;
inline constexpr std::uint16_t kSecretParam = 0x4063;
inline constexpr std::uint16_t kSetTable = 0x4051;
inline constexpr std::uint16_t kSetIoInit = 0x4049;
inline constexpr std::uint16_t kGetIoAssign = 0x404A;
inline constexpr std::uint16_t kStartIoAssign = 0x404B;
inline constexpr std::uint16_t kSetIoAssign = 0x404C;
inline constexpr std::uint16_t kSetIoLogic = 0x404F;
inline constexpr std::uint16_t kParamList = 0x1200;
inline constexpr std::uint16_t kTableList = 0x1202;

// The transfer windows whose uploads the tests run.
enum class Job { Backup, Params, Tables, Io };

// Records every message box and answers from a queue, else Yes to a
// question and OK to the rest.
class Messages : public shell::testing::AnsweringMessages {
 public:
  // The message ids asked, by their texts (-1: a text of no id).
  std::vector<int> ids() const {
    std::vector<int> out;
    for (const Asked& a : asked) {
      int found = -1;
      for (int id : {1, 6, 7, 8, 9, 16, 22, 23, 29}) {
        const std::string text = services::csGetMsgText(id);
        if (!text.empty() && a.message.rfind(text, 0) == 0) found = id;
      }
      out.push_back(found);
    }
    return out;
  }
};

class BackupTest : public shell::testing::SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    useDataCopy(data.path());
    services::setMessageBoxPresenter(presenter);
    installMaintenanceWindows(context);
    ui::setFileChooser(&chooser);
  }
  void TearDown() override {
    for (const char* name : kTransferWindows) {
      if (QWidget* w = ui::WindowList::instance().find(name)) {
        if (auto* t = dynamic_cast<DriveTransferWindow*>(w)) {
          t->frame().boUploading = false;
          t->frame().boDownloading = false;
        }
        w->close();
      }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::setFileChooser(nullptr);
    for (const char* name : kTransferWindows) ui::unregisterWindow(name);
    SimulatorTest::TearDown();
  }

  static constexpr const char* kTransferWindows[] = {"frmViewBackup", "frmViewParam", "frmViewTable", "frmViewIO",
                                                     "frmViewText"};

  // One J6 drive with 12 input and 6 output bits and no registers, its
  // configuration changed by `arrange`; the main window connected to it.
  template <class Arrange>
  void connectDrive(Arrange arrange) {
    startLine([arrange](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.withDrive(0, [arrange](drivesim::SimDrive& d) {
        drivesim::IoState& io = d.state().io;
        io.inBits = 12;
        io.outBits = 6;
        io.inRegs = 0;
        io.outRegs = 0;
        arrange(d);
        d.markChanged();
      });
    });
    connectWindow(30000);
  }
  void connectDrive() {
    connectDrive([](drivesim::SimDrive&) {});
  }

  // The transfer window `name` opened by the maintenance group's `button`.
  template <class Window>
  Window* openTransfer(shell::MainControl button, const char* name, const char* buttonName) {
    EXPECT_TRUE(window->findChild<QWidget*>(buttonName)->isEnabled()) << buttonName;
    window->pressButton(button);
    EXPECT_TRUE(waitFor([name] { return ui::WindowList::instance().isShown(name); }));
    auto* w = dynamic_cast<Window*>(ui::WindowList::instance().find(name));
    EXPECT_NE(w, nullptr);
    if (w) {
      EXPECT_TRUE(waitFor([w] { return w->firstActivationDone(); }));
    }
    return w;
  }
  BackupWindow* openBackup() {
    return openTransfer<BackupWindow>(shell::MainControl::cmdMntBackup, "frmViewBackup", "cmdMntBackup");
  }

  // The window of `job`, opened by its button of the maintenance group.
  DriveTransferWindow* open(Job job) {
    switch (job) {
      case Job::Backup: return openBackup();
      case Job::Params:
        return openTransfer<ParamWindow>(shell::MainControl::cmdMntParam, "frmViewParam", "cmdMntParam");
      case Job::Tables:
        return openTransfer<TableWindow>(shell::MainControl::cmdMntTable, "frmViewTable", "cmdMntTable");
      case Job::Io: return openTransfer<IoWindow>(shell::MainControl::cmdMntIO, "frmViewIO", "cmdMntIO");
    }
    return nullptr;
  }

  // Presses Upload and waits for the upload to end.
  bool upload(DriveTransferWindow& w) {
    w.button(TransferButton::Upload)->click();
    return uploaded(w);
  }
  bool uploaded(DriveTransferWindow& w) {
    return waitFor([&w] { return !w.upload().boUploading(); }, 60000);
  }
  // The first upload of `job`'s window ended: the backup's by its Upload, the
  // others' by their first activation.
  bool firstUploadDone(Job job, DriveTransferWindow& w) { return job == Job::Backup ? upload(w) : uploaded(w); }
  // Presses Download and waits for the run to end.
  bool download(DriveTransferWindow& w) {
    w.button(TransferButton::Download)->click();
    return waitFor([&w] { return w.restore() && !w.restore()->running(); }, 120000);
  }

  // The window's activation, as the window system sends it.
  void activate(QWidget& w) {
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
  }
  // The write-progress window closed (by itself or by its OK).
  bool writeProgressGone(DriveTransferWindow& w) {
    return waitFor([&w] { return !w.writeProgress() || !w.writeProgress()->isVisible(); });
  }

  std::string text(DriveTransferWindow& w) const { return w.viewText().toStdString(); }
  // Whether the drive holds its protected parameters open.
  bool protectedOpen() {
    return sim([](drivesim::SimDrive& d) { return d.state().params.protectedOpen; });
  }

  void shoot(QWidget& w, const std::string& name) { tev::testing::saveScreenshot(w, name); }

  tev::testing::TempDir data;
  tev::testing::TempDir files;
  ScriptedChooser chooser;
  std::shared_ptr<Messages> presenter = std::make_shared<Messages>();
  Messages& asked = *presenter;
};

// The viewer tables as one comparable record.
struct ViewerImage {
  std::vector<std::int32_t> values;
  std::vector<std::uint8_t> marks;
  std::vector<std::int32_t> tables;
  std::vector<std::uint8_t> tableMarks;
  std::vector<std::int32_t> io;
  datafile::IoLoaded ioLoaded;
  friend bool operator==(const ViewerImage&, const ViewerImage&) = default;

  static ViewerImage of(const datafile::ViewerTables& v) {
    ViewerImage img;
    for (const model::ParamValue& p : v.udViewParamValues) {
      img.values.push_back(p.wValue);
      img.values.push_back(p.wDataExp);
      img.marks.push_back(p.boViewer);
    }
    for (const model::OperationTableEntry& e : v.udViewTableEntries) {
      img.tables.insert(img.tables.end(), {e.hReg, e.hParam0, e.wParam1});
    }
    img.tableMarks.assign(v.boViewTableLoaded.begin(), v.boViewTableLoaded.end());
    img.io = {v.io.hInBitCount, v.io.hOutBitCount, v.io.wIoMap1, v.io.wIoMap2};
    for (const auto* table : {&v.io.udIoAssignIn, &v.io.udIoAssignOut}) {
      for (int k = 0; k < 64; ++k) {
        const model::IoAssign& a = table->at(k / 8, k % 8);
        img.io.insert(img.io.end(), {a.boAssign != 0, a.hLBlock, a.hLBit, a.boLogic != 0});
      }
    }
    img.ioLoaded = v.ioLoaded;
    return img;
  }
};

}  // namespace tev::maintenance::testing
