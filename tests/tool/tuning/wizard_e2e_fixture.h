#pragma once
// The servo tuning wizard through the main window against the drive
// simulator: the catalog as installing the table and tuning windows fills it, one J6 drive
// with its sample tables, the wizard opened by its menu button and its first
// activation's reads and upload awaited; the drive's requests and values, the
// messages shown and screenshots.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "link/frame/frame.h"
#include "tests/drivesim/drive_state.h"
#include "tests/support/screenshot.h"
#include "tests/tool/shell/e2e/simulator_fixture.h"
#include "tool/ui/window_catalog.h"
#include "tool/shell/windows/qt/progress_windows.h"
#include "tool/tuning/fra_window.h"
#include "tool/tables/install_windows.h"
#include "tool/tables/table_set.h"
#include "tool/tuning/tuning_install.h"
#include "tool/tuning/wizard_window.h"
#include "tool/ui/window_list.h"

namespace tev::tuning::testing {

using shell::MainControl;
using shell::testing::SimulatorTest;

using Writes = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr std::uint16_t kGetParamCode = 0x3000;
constexpr std::uint16_t kSetParamCode = 0x2000;
constexpr std::uint16_t kRegistParamCode = 0x4010;
constexpr std::uint16_t kTableUploadCode = 0x1202;
constexpr std::int32_t kNoSuchParam = -99999;
// The developer's bare text for a failed read, which no window shows.
constexpr std::string_view kBareReadError = "GetParam error";

class WizardE2E : public SimulatorTest {
 protected:
  void SetUp() override {
    SimulatorTest::SetUp();
    tableSet = tables::installTablesWindows(context);
    installTuningWindows(context, tableSet);
  }
  void TearDown() override {
    for (const char* name : {"frmFRA", "frmFFT", "frmSvWez"}) {
      if (QWidget* w = ui::WindowList::instance().find(name)) {
        w->close();
        delete w;
      }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* name : {"frmFFT", "frmFRA", "frmSvWez", "frmSetTable"}) ui::unregisterWindow(name);
    SimulatorTest::TearDown();
  }

  // One J6 drive with its sample tables and distinct bound parameters;
  // connected.
  void connect(std::function<void(drivesim::SimDrive&)> prepare = {}) {
    startLine([prepare](drivesim::SimLine& l) {
      l.addDrive(0, drivesim::DrivePreset::of(drivesim::Family::J6));
      l.withDrive(0, [prepare](drivesim::SimDrive& d) {
        d.state().tables.loadSample();
        d.state().params.find(98)->value = 0x10000 | 0x200000;
        if (prepare) prepare(d);
        d.markChanged();
      });
    });
    connectWindow(30000);
  }
  // The wizard opened by its menu button, its first activation's reads and
  // upload done.
  WizardWindow* open() {
    window->pressButton(MainControl::cmdServoWiz);
    if (!waitFor([] { return ui::WindowList::instance().isShown(kWizardWindow); })) return nullptr;
    auto* w = dynamic_cast<WizardWindow*>(ui::WindowList::instance().find(kWizardWindow));
    if (!w) return nullptr;
    if (!settled(*w)) return nullptr;
    return w;
  }
  bool settled(WizardWindow& w) {
    return waitFor([&] { return w.firstActivationDone() && !w.model().reading() && !w.model().uploadRunning(); },
                   30000);
  }
  std::int32_t simValue(int no) {
    return sim([no](drivesim::SimDrive& d) { return d.state().params.valueOr(no, kNoSuchParam); });
  }
  // The GetParam requests of `no` since the mark.
  int readsOf(int since, int no) {
    int n = 0;
    for (const drivesim::Request& r : sentSince(since, kGetParamCode)) n += r.h(0, link::COMMAND_TYPE1) == no;
    return n;
  }
  // The SetParam requests the drive took since the mark: number and value.
  Writes writesSince(int since) {
    Writes out;
    for (const drivesim::Request& r : sentSince(since, kSetParamCode)) out.emplace_back(r.h(0), r.w(0));
    return out;
  }
  // `fn` changes the drive.
  template <class Fn>
  void onDrive(Fn fn) {
    sim([&](drivesim::SimDrive& d) {
      fn(d);
      d.markChanged();
      return 0;
    });
  }
  // A box's text typed over as a user does.
  void type(WizardWindow& w, const char* name, int index, const char* text) {
    auto* box = w.controls().get<QLineEdit>(name, index);
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  int count(const std::string& message) {
    return static_cast<int>(std::count(messages->messages.begin(), messages->messages.end(), message));
  }
  void shoot(QWidget& w, const std::string& name) { tev::testing::saveScreenshot(w, name); }
  QPushButton* button(WizardWindow& w, const char* name) { return w.controls().get<QPushButton>(name); }

  // The program's operation table set, whose contract the entry editor follows.
  std::shared_ptr<tables::TableSet> tableSet;
};

}  // namespace tev::tuning::testing
