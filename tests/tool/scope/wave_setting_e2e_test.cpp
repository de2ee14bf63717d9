// The WAVE SETTING and DIGITAL CH dialogs against the simulated drive, through
// the main window's oscilloscope button at the 10 ms cycle: the source lists
// hold the drive's uploaded monitors, a DIGITAL CH2 chosen in the dialogs is
// what START asks the drive for and is drawn from its stream, and the
// acquisition's start and stop switch the dialog between running and editing
// while UNIT/DIV stays editable during the run.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>

#include "link/frame/frame.h"
#include "tests/drivesim/drive_state.h"
#include "tests/drivesim/handlers.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/scope/scope_e2e_fixture.h"
#include "tool/scope/digital_channel_window.h"
#include "tool/scope/scope_install.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/scope/wave_setting_window.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/link_param_reader.h"
#include "tool/ui/window_catalog.h"
#include "tool/ui/window_list.h"

namespace tev::shell::testing {
namespace {

using scope::kFlagOn;
using scope::ScopePanelWindow;
using scope::WaveSettingWindow;

constexpr std::uint16_t kRealtimeStart = 0x1000;

class WaveSettingE2E : public ScopeSimulatorTest {
 protected:
  static WaveSettingWindow* openWave(ScopePanelWindow& panel) {
    panel.controls().get<QPushButton>("cmdWave")->click();
    QCoreApplication::processEvents();
    return qobject_cast<WaveSettingWindow*>(ui::WindowList::instance().find("frmOscilloWave"));
  }
  template <class T>
  static T* control(windows::CommonDialog& dialog, const char* name, int index = -1) {
    return dialog.controls().get<T>(name, index);
  }

  std::vector<std::vector<int>> startsSince(int since) {
    return sim([&](drivesim::SimDrive& d) {
      const auto& log = d.requestLog();
      const std::size_t fresh = static_cast<std::size_t>(d.stats().requests - since);
      std::vector<std::vector<int>> out;
      for (std::size_t i = log.size() > fresh ? log.size() - fresh : 0; i < log.size(); ++i) {
        const link::RequestHeader h = link::readRequestHeader(log[i]);
        if (h.code() != kRealtimeStart) continue;
        const drivesim::Request r{h, log[i]};
        out.push_back({r.h(0), r.h(1), r.h(2), r.h(3)});
      }
      return out;
    });
  }
};

TEST_F(WaveSettingE2E, ADigitalChannelChosenInTheDialogsIsRecordedAndTheRunLocksTheDialog) {
  prepare([](scope::Oscillo& s) {
    scope::ScopeChannelSetting& c = s.udScopeChannels[0];
    c.boOn = c.boDisplay = kFlagOn;
    c.wSource = kSpeedMonitor;
    s.udScopeTrigger.wTrigMode = 0;
    s.udScopeTrigger.wTimeDiv = 100;
    s.udScopeTrigger.wTrigCh = 0;
  });
  // Bits 0 and 2 of the torque word toggle every 50 ms.
  connect([](double ms) { return static_cast<std::int32_t>(ms) % 1000; },
          [](double ms) { return std::fmod(ms, 100.0) < 50.0 ? 0x5 : 0; });
  ScopePanelWindow& panel = openScope();
  scope::ScopeSession& session = panel.session();

  // CH2 on, source 342 by its number, DIGITAL, bits 0 and 2 through ASSIGN.
  WaveSettingWindow* wave = openWave(panel);
  ASSERT_NE(wave, nullptr);
  auto* source = control<QComboBox>(*wave, "cmbSource", 1);
  EXPECT_GT(source->count(), 10) << "the drive's parameters and monitors";
  control<QPushButton>(*wave, "cmdCh", 1)->click();
  for (Qt::Key key : {Qt::Key_3, Qt::Key_4, Qt::Key_2}) QTest::keyClick(source, key);
  ASSERT_EQ(source->currentData().toInt(), kTorqueMonitor);
  control<QRadioButton>(*wave, "optDigital", 1)->click();
  bool assigned = false;
  QTimer::singleShot(0, [&] {
    if (!QTest::qWaitFor([] { return ui::WindowList::instance().find("frmOscilloCh") != nullptr; })) return;
    auto* dialog = qobject_cast<scope::DigitalChannelWindow*>(ui::WindowList::instance().find("frmOscilloCh"));
    if (dialog == nullptr) return;
    for (int row : {0, 1}) {
      control<QCheckBox>(*dialog, "chkBit", row)->click();
      auto* bits = control<QComboBox>(*dialog, "cmbBit", row);
      bits->setCurrentIndex(row * 2);
      emit bits->activated(row * 2);
    }
    assigned = true;
    control<QPushButton>(*dialog, "cmdOK")->click();
  });
  control<QPushButton>(*wave, "cmdAssign", 1)->click();
  ASSERT_TRUE(assigned);
  control<QPushButton>(*wave, "cmdOK")->click();
  QCoreApplication::processEvents();
  const scope::ScopeChannelSetting& ch2 = session.scope().udScopeChannels[1];
  ASSERT_EQ(ch2.boOn, kFlagOn);
  ASSERT_EQ(ch2.boDigital, kFlagOn);
  EXPECT_EQ(ch2.wSource, kTorqueMonitor);

  // Opened again, then START: the dialog takes the running state.
  wave = openWave(panel);
  ASSERT_NE(wave, nullptr);
  EXPECT_TRUE(control<QPushButton>(*wave, "cmdOK")->isEnabled());
  const int since = mark();
  panel.pressAction();
  ASSERT_TRUE(session.acquisition().running());
  const auto starts = startsSince(since);
  ASSERT_EQ(starts.size(), 1U);
  EXPECT_EQ(starts[0], (std::vector<int>{kSpeedMonitor, kTorqueMonitor, 320, 320}));
  EXPECT_FALSE(control<QPushButton>(*wave, "cmdOK")->isEnabled());
  EXPECT_FALSE(control<QPushButton>(*wave, "cmdCh", 0)->isEnabled());
  EXPECT_FALSE(control<QComboBox>(*wave, "cmbSource", 0)->isEnabled());
  EXPECT_FALSE(control<QPushButton>(*wave, "cmdAssign", 1)->isEnabled());
  auto* unit = control<QComboBox>(*wave, "cmbUnit", 0);
  ASSERT_TRUE(unit->isEnabled());

  // UNIT/DIV during the run: applied at once, the panel's scale follows.
  const double gainBefore = session.scope().dScopeGain[0];
  unit->setCurrentIndex(20);  // 5000
  emit unit->activated(20);
  EXPECT_EQ(session.scope().udScopeChannels[0].dUnitDiv, 5000.0);
  EXPECT_NE(session.scope().dScopeGain[0], gainBefore);

  // CH2's bits arrive from the stream: both levels of bit 0 and of bit 2.
  ASSERT_TRUE(waitFor(
      [&] {
        const auto& samples = session.scope().udScopeAcqBuf.channels[1];
        bool low = false, high = false;
        for (std::size_t i = 0; i < scope::kScreenSlots; ++i) {
          if (samples.empty[i] != 0) continue;
          (samples.processed[i] == 0x5 ? high : low) = true;
        }
        return low && high;
      },
      kWaitMs));

  panel.pressAction();
  EXPECT_FALSE(session.acquisition().running());
  EXPECT_TRUE(control<QPushButton>(*wave, "cmdOK")->isEnabled());
  EXPECT_TRUE(control<QPushButton>(*wave, "cmdCh", 0)->isEnabled());
  EXPECT_TRUE(control<QPushButton>(*wave, "cmdAssign", 1)->isEnabled());
  control<QPushButton>(*wave, "cmdCancel")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloWave"), nullptr);
  EXPECT_EQ(session.scope().udScopeChannels[0].dUnitDiv, 5000.0) << "a UNIT/DIV commit outlives Cancel";
}

}  // namespace
}  // namespace tev::shell::testing
