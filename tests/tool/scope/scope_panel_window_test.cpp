// frmOscilloC on the offscreen platform, opened by the plot window through the
// program's oscilloscope session: the prepared WAVESET.DAT shown, the
// zero-line marker's drag, the lock by the cycle check, the panel's controls
// driving the model, and screenshots under the build folder (screenshots/).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/session_window_fixture.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/scope/scope_session.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/lamp_pictures.h"
#include "tool/ui/window_list.h"

namespace tev::scope {
namespace {

// Drives the oscilloscope panel through a real session and reads its state back from the controls,
// the shared scope records and the settings files. A test first writes the settings files with
// prepare, then calls open, which shows the plot window and returns the panel made with it;
// settings prepared later would miss the loading. Controls are found by name and, in a control
// array, by index. Message boxes go to a presenter that answers at once and counts them.
class SilentMessages : public services::MessageBoxPresenter {
 public:
  std::int32_t present(const services::MessageBoxRequest&) override {
    ++shown;
    return services::kIdOk;
  }
  int shown = 0;
};

class PanelWindowTest : public testing::SessionWindowTest {
 protected:
  // The base SetUp runs first because it puts the program folder and the connected drive in place,
  // and the session is built on that context. The base TearDown takes the presenter out again.
  void SetUp() override {
    SessionWindowTest::SetUp();
    services::setMessageBoxPresenter(messages);
    session = std::make_unique<ScopeSession>(context);
  }

  // The plot window with its panel, shown.
  ScopePanelWindow& open() {
    showPlot();
    ScopePanelWindow* panel = session->panelWindow();
    EXPECT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    return *panel;
  }
  template <class T>
  static T* control(ScopePanelWindow& panel, const char* name, int index = -1) {
    return panel.controls().get<T>(name, index);
  }
  std::shared_ptr<SilentMessages> messages = std::make_shared<SilentMessages>();
};

TEST_F(PanelWindowTest, OpensWithThePlotWindowAndShowsThePreparedSettings) {
  prepare([](Oscillo& s) {
    analog(s, 0, 3);
    analog(s, 2, 7);
    s.udScopeTrigger.wTimeDiv = 500;
    s.udScopeTrigger.wTrigMode = 1;
    s.udScopeTrigger.wTrigCh = 2;
    s.udScopeTrigger.dTrigLevel = 1900.0;
  });
  ScopePanelWindow& panel = open();
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloC"), &panel);
  EXPECT_TRUE(panel.isVisible());
  EXPECT_EQ(control<QComboBox>(panel, "cmbPosi", 0)->currentData().toInt(), 3);
  EXPECT_EQ(control<QComboBox>(panel, "cmbPosi", 2)->currentData().toInt(), 7);
  EXPECT_FALSE(control<QComboBox>(panel, "cmbPosi", 1)->isEnabled());
  EXPECT_EQ(control<QComboBox>(panel, "cmbTime")->currentText(), "500ms");
  EXPECT_TRUE(control<QRadioButton>(panel, "optMode", 1)->isChecked());
  auto* source = control<QComboBox>(panel, "cmbTriggerSource");
  // The source list holds the channels that are on, here 0 and 2; the stored wTrigCh of 2 counts
  // from zero and therefore shows as CH3.
  ASSERT_EQ(source->count(), 2);
  EXPECT_EQ(source->currentText(), "CH3");
  EXPECT_EQ(control<QLineEdit>(panel, "txtTriggerLevel")->text(), "1900.0");
  EXPECT_TRUE(control<QPushButton>(panel, "cmdAction")->isEnabled());
  EXPECT_EQ(control<QPushButton>(panel, "cmdAction")->text(), "START");
  // WAVE SETTING is usable once its dialog exists in the build.
  EXPECT_EQ(control<QPushButton>(panel, "cmdWave")->isEnabled(), session->available(ScopeDialog::Wave));
  // No control box, no maximise or minimise.
  EXPECT_FALSE(panel.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(panel.windowFlags() & Qt::WindowMinMaxButtonsHint);
  EXPECT_EQ(panel.parentWidget(), plot) << "owned by the plot window";
  // The trigger lamp is the program's one lamp picture: black while the drive
  // does not sample, the main window's green while it does.
  const auto lampCentre = [&] {
    const QImage lamp = control<QLabel>(panel, "picTrigger")->pixmap().toImage();
    return lamp.pixelColor(lamp.width() / 2, lamp.height() / 2);
  };
  EXPECT_EQ(lampCentre(), ui::lampColor(ui::SigImage::Black));
  // The model is changed directly, so the lamp follows when showControls redraws the panel; the
  // flags are cleared again before the screenshots.
  session->panelModel().setRunShown(false, true);
  panel.showControls();
  EXPECT_EQ(lampCentre(), ui::lampColor(ui::SigImage::Green));
  session->panelModel().setRunShown(false, false);
  panel.showControls();
  save(panel, "oscillo_panel_analog.png");
  save(*plot, "oscillo_plot_with_panel.png");
}

TEST_F(PanelWindowTest, ControlsDriveTheModelAndSave) {
  prepare([](Oscillo& s) { analog(s, 0, 2); });
  ScopePanelWindow& panel = open();
  auto* time = control<QComboBox>(panel, "cmbTime");
  time->setCurrentIndex(time->findData(10));
  // Qt does not emit activated when the index is set from code, only on a user's choice, so the
  // signal is sent by hand to reach the panel.
  emit time->activated(time->currentIndex());
  EXPECT_EQ(session->scope().udScopeTrigger.wTimeDiv, 10);
  EXPECT_FALSE(control<QComboBox>(panel, "cmbGraph")->isEnabled());
  control<QRadioButton>(panel, "optMode", 0)->click();
  EXPECT_EQ(session->scope().udScopeTrigger.wTrigMode, 0);
  EXPECT_FALSE(control<QComboBox>(panel, "cmbTriggerSource")->isEnabled());
  control<QPushButton>(panel, "cmdCh", 0)->click();
  EXPECT_EQ(session->scope().udScopeChannels[0].boDisplay, kFlagOff);
  // Channel 0 was the one channel on, and the click has taken it off the display, so there is
  // nothing left to start.
  EXPECT_FALSE(control<QPushButton>(panel, "cmdAction")->isEnabled());
  // A fresh Oscillo loads the files from disk, so the checks prove that the panel saved its
  // changes and did not just keep them in memory.
  Oscillo saved;
  ASSERT_EQ(saved.wLoadTriggerSet(0), 0);
  ASSERT_EQ(saved.wLoadWaveSet(0), 0);
  EXPECT_EQ(saved.udScopeTrigger.wTimeDiv, 10);
  EXPECT_EQ(saved.udScopeChannels[0].boDisplay, kFlagOff);
}

TEST_F(PanelWindowTest, DigitalTriggerChannelShowsTheDigitalNoList) {
  prepare([](Oscillo& s) {
    ScopeChannelSetting& c = s.udScopeChannels[1];
    c.boOn = kFlagOn;
    c.boDisplay = kFlagOn;
    c.boDigital = kFlagOn;
    c.wPosition = 6;
    // Slot j gets the number 2j, so slots 1 and 4, switched on below, carry 2 and 8 and a slot
    // cannot be mistaken for its number.
    for (std::size_t j = 0; j < kBitSlots; ++j) c.wBitNo[j] = static_cast<std::int32_t>(j * 2);
    c.boBitOn[1] = kFlagOn;
    c.boBitOn[4] = kFlagOn;
    analog(s, 0, 2);
    s.udScopeTrigger.wTrigMode = 2;
    s.udScopeTrigger.wTrigCh = 1;
    s.udScopeTrigger.wTrigStyle = 0;
    s.udScopeTrigger.wTrigBit = 4;
    s.udScopeTrigger.dTrigLevel = 8;
  });
  ScopePanelWindow& panel = open();
  auto* bits = control<QComboBox>(panel, "cmbTriggerNo");
  EXPECT_TRUE(bits->isVisible());
  EXPECT_FALSE(control<QLineEdit>(panel, "txtTriggerLevel")->isVisible());
  EXPECT_EQ(control<QLabel>(panel, "lblLevel")->text(), "DIGITAL NO");
  ASSERT_EQ(bits->count(), 2);
  // The two entries come from the two slots that are on; the selected one reads 4, the slot in
  // wTrigBit, and not 8, the number that slot carries.
  EXPECT_EQ(bits->currentText(), "4");
  save(panel, "oscillo_panel_digital.png");
}

TEST_F(PanelWindowTest, DraggingAZeroLineMarkerMovesPositionOnlyWhileStopped) {
  prepare([](Oscillo& s) { analog(s, 0, 5); });
  ScopePanelWindow& panel = open();
  PlotWindowModel& model = plot->model();
  const auto markerTop = [&] { return model.markers().hozTop[0]; };
  ASSERT_TRUE(markerTop().has_value());
  const std::int32_t start = *markerTop();
  // Two divisions up.
  const double step = model.geometry().divisionHeight;
  (void)start;
  model.markerMouseDown(0, 1000.0);
  // Positions grow downward, one per division: moving up by two division heights takes position 5
  // to 3.
  model.markerMouseMove(0, 1000.0 - 2 * step);
  model.markerMouseUp(0);
  const std::int32_t moved = session->scope().udScopeChannels[0].wPosition;
  EXPECT_EQ(moved, 3);
  EXPECT_EQ(control<QComboBox>(panel, "cmbPosi", 0)->currentData().toInt(), moved);
  // While acquiring the marker goes back.
  session->scope().boScopeRun = kFlagOn;
  const auto before = markerTop();
  model.markerMouseDown(0, 1000.0);
  // Stopped, this drag down would take position 3 back to 5; with the run flag set both the
  // position and the marker must end where they were.
  model.markerMouseMove(0, 1000.0 + 2 * step);
  model.markerMouseUp(0);
  EXPECT_EQ(session->scope().udScopeChannels[0].wPosition, moved);
  EXPECT_EQ(markerTop(), before);
  session->scope().boScopeRun = kFlagOff;
}

TEST_F(PanelWindowTest, TheCycleCheckLocksThePanelForGood) {
  prepare([](Oscillo& s) { analog(s, 0, 5); });
  // The fixture connects at a cycle of 10; 50 is the value that makes CheckMode lock.
  context.settings.wCommT0 = 50;
  ScopePanelWindow& panel = open();
  plot->CheckMode();
  EXPECT_EQ(session->panelModel().boLock, kFlagOn);
  // The count runs from SetUp, so one box in total also shows that opening the panel raised none.
  EXPECT_EQ(messages->shown, 1);
  // ChangeEnable works out the enabled state anew; with the lock set it must not bring back
  // controls that the displayed channel would otherwise open.
  panel.ChangeEnable();
  for (const char* name : {"cmdAction", "cmdWave"}) EXPECT_FALSE(control<QPushButton>(panel, name)->isEnabled()) << name;
  EXPECT_FALSE(control<QPushButton>(panel, "cmdCh", 0)->isEnabled());
  EXPECT_FALSE(control<QComboBox>(panel, "cmbTime")->isEnabled());
  EXPECT_FALSE(control<QComboBox>(panel, "cmbPosi", 0)->isEnabled());
}

}  // namespace
}  // namespace tev::scope
