/*
 * Builds the filter page from a control table and links it to model_, which is handed the page on
 * construction. The constructor creates the controls on one body, moves them into their frames and
 * then connects them. A click, an entry or a slider move goes to model_ with its row, frame or
 * preset index. The show, set, select and apply methods work the other way and write texts,
 * positions, check marks and enabled states into the controls.
 */
#include "tool/params/filter_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <vector>

#include "tool/params/editor_sources.h"
#include "tool/params/filter_graph_window.h"
#include "tool/params/set_param_window.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/window_state.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/cut_text_tip.h"

namespace tev::params {
namespace {

using ui::ControlKind;
using ui::ControlRow;

constexpr std::int32_t kFrameWidth = 3900;
constexpr std::int32_t kFrameHeight = 2150;
constexpr std::int32_t kStripLeft = 7920;
constexpr std::int32_t kStripWidth = 1095;
// Two texts for each preset, upper then lower: preset 1 shows entries 2 and 3, "30" and "120".
constexpr std::array<std::string_view, 8> kPresetTexts = {"20", "80", "30", "120", "40", "160", "999", "1000"};

// The Q rows and #25 stand on the second line of their frame.
bool secondLine(std::int32_t row) { return row == 1 || row == 3 || row == 5; }

// Made by loops on the first call and kept for later ones. The controls of the filter frames have
// places relative to their frame, those of the presets relative to the page, and the constructor
// moves the two kinds differently.
const std::vector<ControlRow>& controlTable() {
  static const std::vector<ControlRow> table = [] {
    std::vector<ControlRow> t;
    t.push_back({.name = "cmdRegist", .kind = ControlKind::CommandButton, .left = kStripLeft, .top = 0, .width = kStripWidth, .height = 375, .textId = 4083, .index = kFilterRegist});
    t.push_back({.name = "cmdDisp", .kind = ControlKind::CommandButton, .left = kStripLeft, .top = 480, .width = kStripWidth, .height = 375, .textId = 4704, .index = kDisplayTotal});
    for (std::int32_t k = 0; k < kFilterFrames; ++k) {
      // The frames fill two columns row by row: k = 3 gets left 3960 and top 420 + 1 * 2210 =
      // 2630.
      t.push_back({.name = "fFilter", .kind = ControlKind::Frame, .left = (k % 2) * 3960, .top = 420 + (k / 2) * (kFrameHeight + 60),
                   .width = kFrameWidth, .height = kFrameHeight, .index = k});
      // A frame whose entry is 0 gets no check box, which is why enableBox can return null and its
      // callers test for that.
      if (kFilterBits[static_cast<std::size_t>(k)] != 0) {
        t.push_back({.name = "chkFilter", .kind = ControlKind::CheckBox, .left = 120, .top = 240, .width = 300, .height = 255, .index = k});
      }
      // The text ids are those of the plot's caption for hMode = k; both start at 4705.
      t.push_back({.name = "Label1", .kind = ControlKind::Label, .left = 420, .top = 255, .width = 2400, .height = 255, .textId = 4705 + k, .index = k});
      t.push_back({.name = "cmdDisp", .kind = ControlKind::CommandButton, .left = 2880, .top = 180, .width = 900, .height = 330, .textId = 4704, .index = k});
    }
    // A row's name box takes the frame's whole width on the row's first
    // line, so that the parameters of one filter (a frequency, its Q) read
    // apart by their whole names; the value box, the buttons and the slider
    // share the second line.
    for (std::int32_t row = 0; row < kFilterRows; ++row) {
      const std::int32_t top = secondLine(row) ? 1380 : 600;
      const std::int32_t line2 = top + 330;
      t.push_back({.name = "txtName", .kind = ControlKind::TextBox, .left = 120, .top = top, .width = kFrameWidth - 240, .height = 300, .index = row});
      t.push_back({.name = "txtData", .kind = ControlKind::TextBox, .left = 120, .top = line2, .width = 800, .height = 300, .index = row});
      t.push_back({.name = "cmdFilMs", .kind = ControlKind::CommandButton, .left = 980, .top = line2 - 15, .width = 300, .height = 330, .index = row, .caption = "-"});
      t.push_back({.name = "cmdFilPs", .kind = ControlKind::CommandButton, .left = 1310, .top = line2 - 15, .width = 300, .height = 330, .index = row, .caption = "+"});
      // The sliders of the two Q rows are hidden.
      t.push_back({.name = "slData", .kind = ControlKind::Slider, .left = 1680, .top = line2 + 15, .width = kFrameWidth - 1800, .height = 270,
                   .index = row, .visible = row != 1 && row != 3});
    }
    for (std::int32_t k = 0; k < 4; ++k) {
      const std::int32_t top = 2380 + k * 900;
      t.push_back({.name = "fFilter", .kind = ControlKind::Frame, .left = kStripLeft, .top = top, .width = kStripWidth, .height = 840, .index = 6 + k});
      t.push_back({.name = "optFilter", .kind = ControlKind::OptionButton, .left = kStripLeft + 60, .top = top + 300, .width = 300, .height = 255, .index = k});
      t.push_back({.name = "lblFilter", .kind = ControlKind::Label, .left = kStripLeft + 420, .top = top + 150, .width = 600, .height = 255,
                   .index = 2 * k, .caption = kPresetTexts[static_cast<std::size_t>(2 * k)]});
      t.push_back({.name = "lblFilter", .kind = ControlKind::Label, .left = kStripLeft + 420, .top = top + 450, .width = 600, .height = 255,
                   .index = 2 * k + 1, .caption = kPresetTexts[static_cast<std::size_t>(2 * k + 1)]});
    }
    return t;
  }();
  return table;
}

// Qt's setParent hides a widget and moves it to the new parent's origin, so the place and the
// shown state are saved before and put back after. A null control or frame is skipped, which
// covers the frames without a check box.
void moveInto(QWidget* control, QWidget* frame) {
  if (!control || !frame) return;
  // isHidden reads the control's own state; isVisible would also be false while the window is not
  // on screen yet, and the control would then stay hidden.
  const bool shown = !control->isHidden();
  const QRect place = control->geometry();
  control->setParent(frame);
  control->setGeometry(place);
  control->setVisible(shown);
}

}  // namespace

FilterPage::FilterPage(SetParamWindow& window, QWidget* frame)
    : window_(window),
      body_(new QWidget(frame)),
      controls_(ui::buildWindow(*body_, ui::WindowLayout{.name = "fParamFilter", .width = 9075, .height = 7275, .controls = controlTable()},
                                ui::BuildOptions{.localize = true})),
      model_(window.editor(), editorSourcesOf(window.context()), *this),
      opener_([](QWidget* owner, const FilterInputs& inputs) { showFilterGraph(owner, inputs); }) {
  // Places in the table are the frames' own: each control moves into its
  // member of the frame array fFilter (the builder places by frame name only).
  for (std::int32_t k = 0; k < kFilterFrames; ++k) {
    QWidget* box = this->frame(k);
    moveInto(controls_.find("chkFilter", k), box);
    moveInto(controls_.find("Label1", k), box);
    moveInto(controls_.find("cmdDisp", k), box);
  }
  for (std::int32_t row = 0; row < kFilterRows; ++row) {
    QWidget* box = this->frame(filterFrameOf(row));
    for (const char* name : {"txtName", "txtData", "cmdFilMs", "cmdFilPs", "slData"}) {
      QWidget* control = controls_.find(name, row);
      if (!control) continue;
      QRect place = control->geometry();
      moveInto(control, box);
      control->setGeometry(place);
    }
  }
  for (std::int32_t k = 0; k < 4; ++k) {
    QWidget* box = this->frame(6 + k);
    const QPoint origin = box->geometry().topLeft();
    for (QWidget* control : {controls_.find("optFilter", k), controls_.find("lblFilter", 2 * k), controls_.find("lblFilter", 2 * k + 1)}) {
      // Turns a place on the page into one within the frame: in the table's units, option 0 goes
      // from (7980, 2680) to (60, 300).
      const QRect place = control->geometry().translated(-origin);
      moveInto(control, box);
      control->setGeometry(place);
    }
  }
  window.addRegistButton(kFilterRegist, controls_.get<QPushButton>("cmdRegist", kFilterRegist));
  for (std::int32_t row = 0; row < kFilterRows; ++row) {
    nameBox(row)->setReadOnly(true);
    valueBox(row)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueBox(row)->installEventFilter(this);
    connect(valueBox(row), &QLineEdit::returnPressed, this, [this, row] { model_.enter(row, valueBox(row)->text().toStdString()); });
    connect(minusButton(row), &QPushButton::clicked, this, [this, row] { model_.step(row, -1); });
    connect(plusButton(row), &QPushButton::clicked, this, [this, row] { model_.step(row, 1); });
    // valueChanged also fires when code moves the slider, unlike the clicked signals connected
    // below.
    connect(slider(row), &QSlider::valueChanged, this, [this, row](int v) { model_.slider(row, v); });
  }
  for (std::int32_t k = 0; k < kFilterFrames; ++k) {
    if (QCheckBox* box = enableBox(k)) connect(box, &QCheckBox::clicked, this, [this, k](bool on) { model_.enableBox(k, on); });
  }
  // Runs through the frames' buttons up to the total's, which relies on kDisplayTotal coming
  // directly after the last frame index.
  for (std::int32_t k = 0; k <= kDisplayTotal; ++k) {
    connect(displayButton(k), &QPushButton::clicked, this, [this, k] { model_.display(k); });
  }
  for (std::int32_t k = 0; k < 4; ++k) {
    connect(presetButton(k), &QRadioButton::clicked, this, [this, k] { model_.preset(k); });
  }
}

QLineEdit* FilterPage::nameBox(int row) const { return controls_.get<QLineEdit>("txtName", row); }
QLineEdit* FilterPage::valueBox(int row) const { return controls_.get<QLineEdit>("txtData", row); }
QSlider* FilterPage::slider(int row) const { return controls_.get<QSlider>("slData", row); }
QPushButton* FilterPage::minusButton(int row) const { return controls_.get<QPushButton>("cmdFilMs", row); }
QPushButton* FilterPage::plusButton(int row) const { return controls_.get<QPushButton>("cmdFilPs", row); }
QCheckBox* FilterPage::enableBox(int k) const { return qobject_cast<QCheckBox*>(controls_.find("chkFilter", k)); }
QPushButton* FilterPage::displayButton(int k) const { return controls_.get<QPushButton>("cmdDisp", k); }
QRadioButton* FilterPage::presetButton(int k) const { return controls_.get<QRadioButton>("optFilter", k); }
QWidget* FilterPage::frame(int k) const { return controls_.find("fFilter", k); }

// Tells the model which row's value box lost the focus. Only the row is handed over, while Return
// passes the text as well. The event is not consumed, so the box still does its own focus
// handling.
bool FilterPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (std::int32_t row = 0; row < kFilterRows; ++row) {
      if (watched == valueBox(row)) model_.leave(row);
    }
  }
  return QObject::eventFilter(watched, event);
}

void FilterPage::showRow(std::int32_t row, const std::string& label, const std::string& data, const std::string& tip) {
  ui::showName(*nameBox(row), services::uiText(label));
  valueBox(row)->setText(QString::fromStdString(data));
  valueBox(row)->setToolTip(services::uiText(tip));
}

void FilterPage::setRowText(std::int32_t row, const std::string& data) {
  valueBox(row)->setText(QString::fromStdString(data));
}

void FilterPage::setSlider(std::int32_t row, std::int32_t value) {
  // A value outside the bounds puts the slider at the nearer end.
  QSlider* s = slider(row);
  // With a range of 0 to 100, a value of 130 becomes 100. If the position changes, valueChanged
  // carries the clamped value to model_.slider, so the row's range should be set before its value.
  s->setValue(std::clamp(value, s->minimum(), s->maximum()));
}

void FilterPage::setSliderSteps(std::int32_t row, const SliderSteps& steps) {
  QSlider* s = slider(row);
  // setRange can push the current position into the new range and signal the change; blocked here,
  // it does not reach the model as if the user had moved the slider.
  const QSignalBlocker quiet(s);
  s->setRange(steps.minimum, steps.maximum);
  // The steps are kept at 1 or more: a tick interval of 0 would leave the spacing to Qt, and a
  // step of 0 would not move the slider.
  s->setTickInterval(std::max(1, steps.tick));
  s->setSingleStep(std::max(1, steps.small));
  s->setPageStep(std::max(1, steps.large));
}

void FilterPage::selectPreset(std::int32_t preset) {
  // Qt groups auto-exclusive buttons by parent, and each option button is alone in its frame, so
  // this loop is what clears the other three. A preset outside 0 to 3 clears all four.
  for (std::int32_t k = 0; k < 4; ++k) {
    QRadioButton* b = presetButton(k);
    b->setAutoExclusive(false);
    b->setChecked(k == preset);
    b->setAutoExclusive(true);
  }
}

// Check mark and enabled state come from separate arrays, and the check box itself is not disabled
// here, so a filter that is off can still be switched on. setChecked does not emit clicked, so
// nothing goes back to the model.
void FilterPage::applyEnables(const FilterEnables& enables) {
  for (std::int32_t k = 0; k < kFilterFrames; ++k) {
    const bool on = enables.frames[static_cast<std::size_t>(k)];
    if (QCheckBox* box = enableBox(k)) box->setChecked(enables.checked[static_cast<std::size_t>(k)]);
    displayButton(k)->setEnabled(on);
  }
  for (std::int32_t row = 0; row < kFilterRows; ++row) {
    // The row of #26 is never disabled.
    const bool on = row == 7 || enables.frames[static_cast<std::size_t>(filterFrameOf(row))];
    for (QWidget* w : {static_cast<QWidget*>(nameBox(row)), static_cast<QWidget*>(valueBox(row)),
                       static_cast<QWidget*>(slider(row)), static_cast<QWidget*>(minusButton(row)),
                       static_cast<QWidget*>(plusButton(row))}) {
      w->setEnabled(on);
    }
  }
  for (std::int32_t k = 0; k < 4; ++k) {
    // A control disabled by its own call stays disabled when its frame is enabled again, so the
    // buttons and labels get the same flag as the frame.
    frame(6 + k)->setEnabled(enables.presets);
    presetButton(k)->setEnabled(enables.presets);
  }
  for (std::int32_t i = 0; i < 8; ++i) controls_.find("lblFilter", i)->setEnabled(enables.presets);
  displayButton(kDisplayTotal)->setEnabled(enables.total);
}

void FilterPage::openPlot(const FilterInputs& inputs) {
  // With the opener set in the constructor, this returns only once the modal plot is closed. An
  // empty opener does nothing.
  if (opener_) opener_(&window_, inputs);
}

// Searches the application's top-level windows by object name, which has to match the layout name
// in filter_graph_window.cpp. A hidden window does not count; false means that no plot is on
// screen.
bool FilterPage::raisePlot() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QStringLiteral("frmSetParamGraph") && w->isVisible()) {
      w->raise();
      w->activateWindow();
      return true;
    }
  }
  return false;
}

}  // namespace tev::params
