/*
 * Wires the buttons, amplitude boxes and plot of a frequency-response window to one measurement.
 * The derived window first makes its controls and then calls setUpMeasurement, which connects them
 * and loads the defaults. From then on clicks and typed text go to the measurement, and its
 * changes come back through stateChanged to showState, which updates caption, enables and box
 * texts. Showing and hiding the window turns the sweep's receiver on and off.
 */
#include "tool/tuning/fra_window_base.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <chrono>

#include "tool/services/eval/wait_ms.h"
#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/services/text/app_paths.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/context/program_context.h"
#include "tool/tuning/program_fra_link.h"
#include "tool/ui/file_chooser.h"
#include "tool/ui/window_bitmap.h"

namespace tev::tuning {
namespace {

BodeForm bodeForm(FraForm form) { return form == FraForm::Full ? BodeForm::Full : BodeForm::Plain; }

}  // namespace

// The plot is a member built before this body runs, so it can be handed to the measurement, which
// sees the window itself only as a FraView. Connecting the controls is left to setUpMeasurement.
FraWindowBase::FraWindowBase(shell::ProgramContext& context, const ui::WindowLayout& layout,
                             ui::ToolWindowOptions options, FraForm form, QWidget* owner)
    : ui::ToolWindow(context.settings, layout, options, owner), context_(context), plot_(bodeForm(form)) {
  measurement_ = std::make_unique<FraMeasurement>(form, makeProgramFraLink(context), static_cast<FraView&>(*this),
                                                  plot_);
  plot_.setData(measurement_->data());
  plotView_ = new BodePlotView(plot_, this);
  plotView_->move(0, 0);
  // Keeps the plot under its sibling widgets, which it would otherwise cover where they overlap.
  plotView_->lower();
  plotView_->show();
}

FraWindowBase::~FraWindowBase() {
  // The plot's widget goes before the plot it draws (the widget base would
  // delete it only after the members).
  delete plotView_;
  plotView_ = nullptr;
  // The plot's callbacks point into this window.
  plot_.onDispAxisText = nullptr;
  plot_.onCursorChanged = nullptr;
}

void FraWindowBase::setUpMeasurement() {
  const ui::ControlMap& c = controls();
  connect(c.get<QPushButton>("cmdAction"), &QPushButton::clicked, this, [this] { measurement_->cmdAction_Click(); });
  connect(c.get<QPushButton>("cmdFile"), &QPushButton::clicked, this, [this] { cmdFileClick(); });
  connect(c.get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { cmdCloseClick(); });
  for (int i = 0; i < 2; ++i) {
    auto* box = c.get<QLineEdit>("txtData", i);
    // textEdited fires for the user's typing only, so the setText in showState does not come back
    // through here.
    connect(box, &QLineEdit::textEdited, this,
            [this, i](const QString& text) { measurement_->txtData[static_cast<std::size_t>(i)] = text.toStdString(); });
    box->installEventFilter(this);
  }
  // Reaches only the buttons that exist by now. In a Qt dialog an auto-default button takes the
  // Enter key, which could press it while an amplitude is being typed.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  // The load's state: amplitudes 3000 and 1000, ranges 1 .. 10000, -80 .. 80
  // and -180 .. 180, an empty buffer, then the axis texts with the amplitudes.
  measurement_->wFraAmp1Hz = kDefaultAmp1Hz;
  measurement_->wFraAmp1kHz = kDefaultAmp1kHz;
  plot_.setRanges(BodeRanges{});
  measurement_->vClearFraData();
  plot_.onDispAxisText = [this] { measurement_->showAmplitudes(); };
  plot_.vDispAxisText();
  measurement_->caption = caption();
  plotView_->refresh();
  showState();
}

std::string FraWindowBase::parameterFolder() const {
  return services::dialogFolder(context_.drive.wDriveFamily);
}

void FraWindowBase::applyEnable(std::string_view, bool) {}

void FraWindowBase::applyMeasurementEnables() {
  const ui::ControlMap& c = controls();
  // vEnableFraControls for the state as it is now (a file read changes the
  // buffer without the measurement).
  const FraMeasurement& m = *measurement_;
  // The axis buttons belong to the plot's widget, txtData stands for both boxes of the array, and
  // the other names are looked up as single controls. Those reach applyEnable whether or not a
  // widget was found, so a derived window can add to an enable or handle a name that is no control
  // here.
  for (const ControlEnable& e : vEnableFraControls(m.form(), m.boAction(), m.data().wFraCount)) {
    if (e.control == kAxisButtons) {
      plotView_->setAxisButtonsEnabled(e.enabled);
    } else if (e.control == "txtData") {
      for (QWidget* box : c.array("txtData")) box->setEnabled(e.enabled);
    } else if (QWidget* w = c.find(e.control)) {
      w->setEnabled(e.enabled);
      applyEnable(e.control, e.enabled);
    } else {
      applyEnable(e.control, e.enabled);
    }
  }
}

void FraWindowBase::showState() {
  // Covers a call that arrives while the constructor is still creating the measurement.
  if (!measurement_) return;
  showing_ = true;
  const ui::ControlMap& c = controls();
  auto* action = c.get<QPushButton>("cmdAction");
  action->setText(services::uiText(services::csGetLangText(measurement_->actionCaptionId())));
  action->setEnabled(measurement_->actionEnabled());
  // The table's enables follow the measurement's transitions (running, idle
  // with or without points); between them the filter tools set theirs.
  const int key = (measurement_->boAction() ? 2 : 0) + (measurement_->data().wFraCount >= 1 ? 1 : 0);
  // Keys run from 0, idle and empty, to 3, running with points; idle with 120 points gives 1. The
  // initial -1 matches none of them, so the first call applies the table.
  if (key != enableKey_) {
    enableKey_ = key;
    applyMeasurementEnables();
  }
  for (int i = 0; i < 2; ++i) {
    auto* box = c.get<QLineEdit>("txtData", i);
    const QString text = QString::fromStdString(measurement_->txtData[static_cast<std::size_t>(i)]);
    // Setting equal text would still move the cursor to the end and disturb a user typing in the
    // middle of the number.
    if (box->text() != text) box->setText(text);
  }
  showing_ = false;
}

void FraWindowBase::stateChanged() { showState(); }

shell::JobRegistry::Job FraWindowBase::holdDrive(std::int32_t workTextId, std::function<void()> interrupt) {
  return context_.jobs.begin(services::csGetLangText(workTextId), static_cast<QWidget*>(this),
                                  std::move(interrupt));
}

void FraWindowBase::drawBothInFull() {
  plot_.vDrawMeasuredWave(kMagChart, false);
  plot_.vDrawMeasuredWave(kPhaseChart, false);
}

void FraWindowBase::firstActivate() {
  drawBothInFull();
  measurement_->vEndFraAction(0);
}

void FraWindowBase::unloading() { measurement_->unload(); }

void FraWindowBase::showEvent(QShowEvent* event) {
  // Done before the base handles the event, so the receiver is told first.
  measurement_->setReceiverVisible(true);
  ui::ToolWindow::showEvent(event);
}

void FraWindowBase::hideEvent(QHideEvent* event) {
  measurement_->setReceiverVisible(false);
  ui::ToolWindow::hideEvent(event);
}

bool FraWindowBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const ui::ControlMap& c = controls();
    for (int i = 0; i < 2; ++i) {
      auto* box = c.get<QLineEdit>("txtData", i);
      if (watched != box) continue;
      const AmplitudeEntry entry = measurement_->txtDataLostFocus(i, plot_.boAxisBusy());
      // The focus is still moving while this event is handled, so it is taken back from the event
      // loop afterwards. Passing the box as context drops the call if the box is destroyed first.
      if (entry.keepFocus) QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
  }
  return ui::ToolWindow::eventFilter(watched, event);
}

void FraWindowBase::cmdFileClick() { fraSaveCommand(measurement_->form(), measurement_->data(), *this, parameterFolder()); }

std::int32_t FraWindowBase::showMessage(const std::string& text, std::int32_t buttons, const std::string& title) {
  return services::wShowMessage(services::uiText(text), buttons, services::uiText(title), this);
}

std::int32_t FraWindowBase::showMessage(const std::string& text, std::int32_t buttons) {
  return showMessage(text, buttons, caption());
}

std::string FraWindowBase::chooseSave(const std::string& folder, const std::string& filter) {
  return ui::fileChooser().saveFile(this, folder, filter, "");
}

std::string FraWindowBase::chooseOpen(const std::string& folder, const std::string& filter) {
  return ui::fileChooser().openFile(this, folder, filter, "");
}

bool FraWindowBase::fileExists(const std::string& path) { return !services::boFileMissing(path); }

void FraWindowBase::saveWindowBitmap(const std::string& path) {
  // The message box has gone and the window has painted itself again.
  services::pumpEvents();
  shell::waitPumping(std::chrono::milliseconds(10));
  services::pumpEvents();
  // An empty path still gets the repaint and the wait but writes no file.
  if (path.empty()) return;
  // A picture that cannot be written shows nothing.
  (void)ui::saveWindowBitmap(*this, std::filesystem::path(path));
}

}  // namespace tev::tuning
