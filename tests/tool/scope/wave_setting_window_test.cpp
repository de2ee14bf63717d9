// frmOscilloWave and frmOscilloCh on the offscreen platform, with the plot
// window and the settings panel of the program's oscilloscope session: the
// panel's WAVE SETTING button opens the dialog, a DIGITAL channel with bits
// chosen through ASSIGN is drawn in its colour once samples arrive, OFFSET
// boxes commit when the focus leaves them, the type-ahead on the real list,
// the dialog while recording, and the plot window's unload. Screenshots go to
// screenshots/ of the build folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "tests/support/temp_dir.h"
#include "tests/tool/scope/session_window_fixture.h"
#include "tool/scope/digital_channel_window.h"
#include "tool/scope/plot_pipeline.h"
#include "tool/scope/plot_window.h"
#include "tool/scope/scope_panel_window.h"
#include "tool/scope/scope_session.h"
#include "tool/scope/wave_dialogs.h"
#include "tool/scope/wave_setting_window.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/chart/chart_view.h"
#include "tool/ui/window_list.h"

namespace tev::scope {
namespace {

// Answers OK at once, so a message box cannot stop a test by waiting for a user.
class SilentMessages : public services::MessageBoxPresenter {
 public:
  std::int32_t present(const services::MessageBoxRequest&) override { return services::kIdOk; }
};

// Fixture for the real windows: each test prepares the live settings, opens the dialog from the
// session and works its widgets by control name and index.
class WaveWindowTest : public testing::SessionWindowTest {
 protected:
  void SetUp() override {
    SessionWindowTest::SetUp();
    const std::filesystem::path res = std::filesystem::path(TEV_SAMPLE_DATA_DIR) / "RES";
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on loaded
    // texts.
    ASSERT_EQ(services::loadTextTableFile(context.texts.lang, res / "LANG.CSV"), -1);
    // Fixes the language, since captions such as "Cancel" and "&Close" are compared literally.
    context.settings.wLanguage = services::kLanguageEnglish;
    model::DriveModel& m = context.driveModel();
    const std::pair<std::int32_t, const char*> params[] = {{3, "Speed gain"}, {34, "Torque limit"}};
    for (std::size_t i = 0; i < 2; ++i) {
      m.params.udParams[i].wNo = params[i].first;
      m.params.udParams[i].csName = params[i].second;
    }
    // Two parameters here and four monitors below make the six entries expected in a source list.
    m.params.wParamCount = 2;
    const std::pair<std::int32_t, const char*> monitors[] = {
        {340, "Motor speed"}, {342, "Torque command"}, {370, "Input signals"}, {371, "Output signals"}};
    for (std::size_t i = 0; i < 4; ++i) {
      m.monitors.udMonitors[i].wNo = monitors[i].first;
      m.monitors.udMonitors[i].csName = monitors[i].second;
    }
    m.monitors.wMonitorCount = 4;
    services::setMessageBoxPresenter(messages);
    // Created last, when the texts, the drive model and the message presenter are in place.
    session = std::make_unique<ScopeSession>(context);
  }
  // The plot window with its panel, shown.
  ScopePanelWindow& openPlot() {
    showPlot();
    return *session->panelWindow();
  }
  // WAVE SETTING through the panel's button.
  WaveSettingWindow& openWave() {
    // Opens the dialog the way a user does. As the function returns a reference, its expectations
    // cannot be fatal, and a missing dialog is reported before the dereference.
    ScopePanelWindow& panel = openPlot();
    auto* button = panel.controls().get<QPushButton>("cmdWave");
    EXPECT_TRUE(button->isEnabled());
    button->click();
    QCoreApplication::processEvents();
    auto* wave = qobject_cast<WaveSettingWindow*>(ui::WindowList::instance().find("frmOscilloWave"));
    EXPECT_NE(wave, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wave));
    return *wave;
  }
  // Looks a control up by name; an index selects the row of a control array, and -1 stands for a
  // control that has none.
  template <class T>
  static T* control(windows::CommonDialog& dialog, const char* name, int index = -1) {
    return dialog.controls().get<T>(name, index);
  }
  // Pixels of about `color` in the plot area.
  int colourInPlot(QColor color) const {
    const ui::chart::ChartView* view = plot->chart();
    const QImage image = plot->grab().toImage();
    // Maps the plot area into window coordinates and clips it to the image, so channel colours
    // used elsewhere in the window are not counted. Widget coordinates serve as pixel coordinates,
    // which assumes a device pixel ratio of 1.
    const QRect area = view->plotArea().translated(view->mapTo(plot.data(), QPoint(0, 0))) & image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // Each component may differ by up to 39, which still counts pixels blended slightly by
        // antialiasing.
        count += std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                 std::abs(c.blue() - color.blue()) < 40;
      }
    }
    return count;
  }
  // The modal DIGITAL CH, once it shows, handed to `use`.
  void whenDigitalShows(std::function<void(DigitalChannelWindow&)> use) {
    // Must be called before the click on ASSIGN: that click does not return until the modal dialog
    // closes, so the timer has to be queued already and fires inside the dialog's event loop.
    // `use` is captured by value because this function has returned by then.
    QTimer::singleShot(0, [this, use] {
      if (!QTest::qWaitFor([] { return ui::WindowList::instance().find("frmOscilloCh") != nullptr; })) return;
      auto* dialog = qobject_cast<DigitalChannelWindow*>(ui::WindowList::instance().find("frmOscilloCh"));
      // Lets the test assert that the dialog appeared. If it never did, the expectations inside
      // `use` would be skipped without a failure.
      digitalSeen = dialog != nullptr;
      if (dialog == nullptr) return;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
      use(*dialog);
    });
  }

  std::shared_ptr<SilentMessages> messages = std::make_shared<SilentMessages>();
  bool digitalSeen = false;
};

// Sets unlike values per row, so a control filled from the wrong channel shows up. MATH is CH3 -
// CH1: operand indexes 2 and 0, with operator 1 shown as a minus.
TEST_F(WaveWindowTest, OpensFromThePanelWithTheLiveSettings) {
  prepare([](Oscillo& s) {
    analog(s, 0, 2);
    s.udScopeChannels[0].dUnitDiv = 500.0;
    s.udScopeChannels[0].dOffset = -120.5;
    analog(s, 2, 6);
    s.udScopeChannels[2].boDigital = kFlagOn;
    s.udScopeChannels[2].boBitOn[0] = kFlagOn;
    ScopeChannelSetting& m = s.udScopeChannels[kMathChannel];
    m.boOn = m.boDisplay = kFlagOn;
    m.wSource = 2;
    m.wParam2 = 0;
    m.wOperator = 1;
  });
  WaveSettingWindow& wave = openWave();
  EXPECT_EQ(wave.windowTitle(), "WAVE SETTING");
  EXPECT_FALSE(wave.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(wave.parentWidget(), session->panelWindow());
  // The dialog does not block the plot or its panel, which is why closing the plot while it is
  // open has tests of its own further down.
  EXPECT_FALSE(wave.isModal());
  EXPECT_TRUE(session->visible(ScopeDialog::Wave));
  auto* source = control<QComboBox>(wave, "cmbSource", 0);
  EXPECT_EQ(source->count(), 6);
  EXPECT_EQ(source->currentData().toInt(), 340);
  EXPECT_EQ(source->toolTip(), source->currentText());
  auto* unit = control<QComboBox>(wave, "cmbUnit", 0);
  ASSERT_EQ(unit->count(), 36);
  EXPECT_EQ(unit->itemText(0), "0.001");
  EXPECT_EQ(unit->itemText(9), "1.0");
  EXPECT_EQ(unit->currentText(), "500.0");
  EXPECT_EQ(control<QLineEdit>(wave, "txtOffset", 0)->text(), "-120.5");
  EXPECT_TRUE(control<QRadioButton>(wave, "optAnalog", 0)->isChecked());
  EXPECT_TRUE(control<QRadioButton>(wave, "optDigital", 2)->isChecked());
  EXPECT_TRUE(control<QPushButton>(wave, "cmdAssign", 2)->isEnabled());
  // A DIGITAL row has ASSIGN in place of UNIT/DIV; the source of CH2 below is disabled because
  // that channel is off.
  EXPECT_FALSE(control<QComboBox>(wave, "cmbUnit", 2)->isEnabled());
  EXPECT_FALSE(control<QComboBox>(wave, "cmbSource", 1)->isEnabled());
  auto* prm1 = control<QComboBox>(wave, "cmbPrm1");
  // Just CH1 and CH3 are on, so the operand list has two entries; MATH is not an operand of
  // itself.
  ASSERT_EQ(prm1->count(), 2);
  EXPECT_EQ(prm1->currentText(), "CH3");
  EXPECT_EQ(control<QComboBox>(wave, "cmbPrm2")->currentText(), "CH1");
  EXPECT_EQ(control<QComboBox>(wave, "cmbOpe")->currentText(), "-");
  EXPECT_TRUE(control<QPushButton>(wave, "cmdOK")->isVisible());
  EXPECT_EQ(control<QPushButton>(wave, "cmdCancel")->text(), "Cancel");
  save(wave, "oscillo_wave_setting.png");
}

TEST_F(WaveWindowTest, DigitalChannelThroughAssignIsDrawnOnceSamplesArrive) {
  prepare([](Oscillo& s) { analog(s, 0, 2); });
  WaveSettingWindow& wave = openWave();
  // Switching the channel on also moves the focus to its source list, ready for choosing a source.
  control<QPushButton>(wave, "cmdCh", 1)->click();
  EXPECT_TRUE(control<QComboBox>(wave, "cmbSource", 1)->hasFocus() ||
              QApplication::focusWidget() == control<QComboBox>(wave, "cmbSource", 1));
  control<QRadioButton>(wave, "optDigital", 1)->click();
  ASSERT_TRUE(control<QPushButton>(wave, "cmdAssign", 1)->isEnabled());
  whenDigitalShows([](DigitalChannelWindow& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "DIGITAL CH");
    EXPECT_EQ(control<QLineEdit>(dialog, "lblParam")->text().toStdString(), dialog.model().csSource);
    // A bit list is enabled by its own check box, so it is still locked before the loop ticks it.
    EXPECT_FALSE(control<QComboBox>(dialog, "cmbBit", 1)->isEnabled());
    for (int row = 0; row < 3; ++row) {
      control<QCheckBox>(dialog, "chkBit", row)->click();
      auto* bits = control<QComboBox>(dialog, "cmbBit", row);
      EXPECT_TRUE(bits->isEnabled());
      bits->setCurrentIndex(row * 2);
      // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
      // so the signal is sent by hand. Rows 0, 1 and 2 get bits 0, 2 and 4.
      emit bits->activated(row * 2);
    }
    save(dialog, "oscillo_digital_ch.png");
    control<QPushButton>(dialog, "cmdOK")->click();
  });
  control<QPushButton>(wave, "cmdAssign", 1)->click();
  ASSERT_TRUE(digitalSeen);
  QCoreApplication::processEvents();
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloCh"), nullptr);
  Oscillo& scope = session->scope();
  EXPECT_EQ(scope.udScopeChannels[1].boOn, kFlagOff) << "online the channel waits for OK";
  // The dialog's result sits in the scope's shared bit array, while the channel's own record is
  // still off and waits for OK.
  EXPECT_EQ(scope.wDigitalBitNo[2], 4);

  // Before OK: CH2's stale samples would draw nothing of its colour.
  const ui::chart::Rgb rgb = scopeChannelColor(1);
  const QColor ch2(rgb.red, rgb.green, rgb.blue);
  control<QPushButton>(wave, "cmdOK")->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(session->visible(ScopeDialog::Wave));
  const ScopeChannelSetting& c = scope.udScopeChannels[1];
  EXPECT_EQ(c.boOn, kFlagOn);
  EXPECT_EQ(c.boDigital, kFlagOn);
  EXPECT_EQ(c.boBitOn, (std::array<std::uint8_t, kBitSlots>{kFlagOn, kFlagOn, kFlagOn, 0, 0, 0, 0, 0}));
  EXPECT_EQ(c.wBitNo[0], 0);
  EXPECT_EQ(c.wBitNo[1], 2);
  EXPECT_EQ(c.wBitNo[2], 4);
  // OK changed CH2, so its old samples are marked empty in each screen slot. Hence no pixel of its
  // colour may appear until new samples arrive.
  for (std::size_t slot = 0; slot < kScreenSlots; ++slot) EXPECT_NE(scope.udScopeShownBuf.channels[1].empty[slot], 0);
  EXPECT_EQ(colourInPlot(ch2), 0);

  // Samples after OK: bits 0, 2 and 4 of CH2 toggle.
  const cOscillo* carrier = plot->form().evGraph();
  ASSERT_NE(carrier, nullptr);
  // 0x15 is binary 10101, that is bits 0, 2 and 4. The value alternates every ten samples: set for
  // n from 1 to 9, clear from 10 to 19, and so on.
  for (std::int32_t n = 1; n <= 100; ++n) carrier->SetDataEvent(n, 100, (n / 10) % 2 == 0 ? 0x15 : 0, 0, 0);
  plot->model().RedrawGraph();
  QCoreApplication::processEvents();
  EXPECT_GT(colourInPlot(ch2), 300) << "three bit traces in CH2's colour";
  // Slot 3 is included as the control: it is switched off and must stay at one level, while slots
  // 0 to 2 show two.
  for (std::size_t slot : {0u, 1u, 2u, 3u}) {
    // The three bits switched on toggle with the samples; a bit switched off stays flat.
    const ScopePointSeries& points = scope.seriesPoints(scopeSeries(1, slot));
    // Collecting the points in a set leaves the distinct levels, and the absence of kNoPoint shows
    // that the trace has no gaps across the screen.
    const std::set<double> levels(points.begin(), points.begin() + kScreenPoints);
    EXPECT_EQ(levels.count(kNoPoint), 0u) << "bit slot " << slot;
    EXPECT_EQ(levels.size(), slot < 3 ? 2u : 1u) << "bit slot " << slot;
  }
  save(*plot, "oscillo_plot_digital_ch2.png");
  // Reads the settings back through a fresh object to show that OK also saved the bits.
  Oscillo file;
  ASSERT_EQ(file.wLoadWaveSet(0), 0);
  EXPECT_EQ(file.udScopeChannels[1].wBitNo[2], 4);
}

TEST_F(WaveWindowTest, LeavingAnOffsetBoxForCancelAppliesIt) {
  prepare([](Oscillo& s) { analog(s, 0, 2); });
  WaveSettingWindow& wave = openWave();
  wave.activateWindow();
  // Focus changes are delivered properly only in an active window, and the commit under test
  // depends on the box losing the focus.
  QApplication::setActiveWindow(&wave);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wave));
  auto* offset = control<QLineEdit>(wave, "txtOffset", 0);
  offset->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([offset] { return offset->hasFocus(); }));
  offset->selectAll();
  QTest::keyClicks(offset, "75.25");
  // Typing alone applies nothing; the commit comes with the loss of focus.
  EXPECT_EQ(session->scope().udScopeChannels[0].dOffset, 0.0);
  // A simulated mouse press moves the focus to the button as a real one does, so the offset is
  // committed before Cancel closes the dialog. Calling click() would leave the focus in the box.
  QTest::mouseClick(control<QPushButton>(wave, "cmdCancel"), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(session->scope().udScopeChannels[0].dOffset, 75.25);
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloWave"), nullptr);
  Oscillo file;
  ASSERT_EQ(file.wLoadWaveSet(0), 0);
  EXPECT_EQ(file.udScopeChannels[0].dOffset, 75.25);
}

// Return in a Qt dialog normally presses the default button, so the test shows that here it
// commits the offset and the dialog stays open.
TEST_F(WaveWindowTest, EnterInAnOffsetBoxCommitsWithoutClosing) {
  prepare([](Oscillo& s) { analog(s, 3, 8); });
  WaveSettingWindow& wave = openWave();
  auto* offset = control<QLineEdit>(wave, "txtOffset", 3);
  offset->setText("-40");
  QTest::keyClick(offset, Qt::Key_Return);
  EXPECT_EQ(session->scope().udScopeChannels[3].dOffset, -40.0);
  EXPECT_TRUE(session->visible(ScopeDialog::Wave));
}

// Sends the keys to the real combo box, so the list must give them to the model and then show its
// selection. "3409" matches none of the numbers, so 340 stays selected in both.
TEST_F(WaveWindowTest, TypeAheadOnTheSourceList) {
  prepare([](Oscillo& s) { analog(s, 0, 2); });
  WaveSettingWindow& wave = openWave();
  auto* source = control<QComboBox>(wave, "cmbSource", 0);
  QTest::keyClick(source, Qt::Key_3);
  EXPECT_EQ(source->currentData().toInt(), 3);
  QTest::keyClick(source, Qt::Key_4);
  EXPECT_EQ(source->currentData().toInt(), 34);
  QTest::keyClick(source, Qt::Key_0);
  EXPECT_EQ(source->currentData().toInt(), 340);
  QTest::keyClick(source, Qt::Key_9);
  EXPECT_EQ(source->currentData().toInt(), 340);
  EXPECT_EQ(wave.model().working()[0].wSource, 340);
  EXPECT_EQ(wave.model().typeAhead()[0], "3409");
}

TEST_F(WaveWindowTest, WhileRecordingCancelReadsCloseAndOkIsHidden) {
  prepare([](Oscillo& s) { analog(s, 0, 2); });
  openPlot();
  session->scope().boScopeRun = kFlagOn;
  // Opened through the session, not with openWave(), because that helper expects the panel's WAVE
  // SETTING button to be enabled.
  session->show(ScopeDialog::Wave, plot->form());
  auto* wave = qobject_cast<WaveSettingWindow*>(ui::WindowList::instance().find("frmOscilloWave"));
  ASSERT_NE(wave, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wave));
  EXPECT_EQ(control<QPushButton>(*wave, "cmdCancel")->text().toStdString(), services::csGetLangText(1153));
  // The ampersand is part of the button text in Qt and marks the shortcut letter.
  EXPECT_EQ(control<QPushButton>(*wave, "cmdCancel")->text(), "&Close");
  EXPECT_FALSE(control<QPushButton>(*wave, "cmdOK")->isVisible());
  EXPECT_FALSE(control<QPushButton>(*wave, "cmdCh", 0)->isEnabled());
  EXPECT_FALSE(control<QComboBox>(*wave, "cmbSource", 0)->isEnabled());
  EXPECT_TRUE(control<QComboBox>(*wave, "cmbUnit", 0)->isEnabled());
  save(*wave, "oscillo_wave_setting_running.png");
  // The acquisition's stop calls ChangeEnable: the channel buttons come back.
  session->scope().boScopeRun = kFlagOff;
  // Clearing the run flag does not update the widgets by itself; the enables are worked out again
  // in this call.
  waveDialogChangeEnable(session->host(ScopeDialog::Wave));
  EXPECT_TRUE(control<QPushButton>(*wave, "cmdCh", 0)->isEnabled());
}

TEST_F(WaveWindowTest, ThePlotWindowsUnloadClosesWaveSetting) {
  prepare([](Oscillo& s) { analog(s, 0, 2); });
  // A QPointer turns null when its object is destroyed, so the test can tell a deleted dialog from
  // one that is merely hidden.
  QPointer<WaveSettingWindow> wave = &openWave();
  plot->close();
  // Objects released with deleteLater() are not reliably destroyed by processEvents(), so the
  // deferred deletions are delivered explicitly before the pointer is examined.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(wave.isNull());
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloWave"), nullptr);
  EXPECT_FALSE(session->visible(ScopeDialog::Wave));
}

TEST_F(WaveWindowTest, ThePlotWindowsUnloadDuringAssignClosesBothDialogs) {
  prepare([](Oscillo& s) {
    analog(s, 0, 2);
    s.udScopeChannels[0].boDigital = kFlagOn;
  });
  QPointer<WaveSettingWindow> wave = &openWave();
  // The plot closes inside the modal dialog's event loop, while the ASSIGN click of the wave
  // dialog is still on the call stack. Both dialogs must go without disturbing that return.
  whenDigitalShows([this](DigitalChannelWindow& dialog) {
    EXPECT_TRUE(session->visible(ScopeDialog::Channel));
    // Ticks a bit that never gets an OK, so the last expectation can show that it was dropped.
    control<QCheckBox>(dialog, "chkBit", 4)->click();
    plot->close();
  });
  control<QPushButton>(*wave, "cmdAssign", 0)->click();
  ASSERT_TRUE(digitalSeen);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  EXPECT_TRUE(wave.isNull());
  EXPECT_EQ(ui::WindowList::instance().find("frmOscilloCh"), nullptr);
  EXPECT_FALSE(session->visible(ScopeDialog::Channel));
  EXPECT_EQ(session->scope().udScopeChannels[0].boBitOn[4], 0) << "the closed dialog returned nothing";
}

}  // namespace
}  // namespace tev::scope
