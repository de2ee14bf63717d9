/*
 * Lays out the monitor output page from a control table and passes user actions to
 * MonitorPageModel, which answers through the view methods at the end. Construction comes in a
 * fixed order: build the controls, move the detail controls into their frames, register the
 * button, then connect the signals. load() fills the fixed lists and sets the slider limits; the
 * values come later from the model's summary and detail calls. Signals also fire when the model
 * changes a combo or a slider, and the model's boUpdating flag keeps those from being stored as
 * edits.
 */
#include "tool/params/monitor_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <vector>

#include "tool/params/editor_sources.h"
#include "tool/params/set_param_window.h"
#include "tool/services/model/qt/model_lists.h"
#include "tool/services/qt/list_helpers.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/ui/cut_text_tip.h"

namespace tev::params {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// Output i has its row at 480 + i * 480. The last one, i = 4, starts at 2400 and its box ends at
// 2730, just above the detail frames at 3000.
constexpr std::int32_t kMonitorRowTop = 480;
constexpr std::int32_t kMonitorRowStep = 480;
constexpr std::int32_t kFrameTop = 3000;
constexpr std::int32_t kDetailTop = 780;
constexpr std::int32_t kBox = 330;

// Which detail frame a control lies in (places in the table are the frame's).
struct InFrame {
  const char* name;
  // -1 stands for a control that is not a member of a control array.
  std::int32_t index;
  std::int32_t frame;
};

// The table is built on the first call and then kept, so the reference handed out stays valid.
const std::vector<ControlRow>& monitorPageControls() {
  static const std::vector<ControlRow> table = [] {
    std::vector<ControlRow> t;
    t.push_back({.name = "cmdRegist", .kind = ControlKind::CommandButton, .left = 7560, .top = 0, .width = 1455, .height = 375, .textId = 4083, .index = kPageMonitor});
    for (std::int32_t i = 0; i < kMonitorOutputs; ++i) {
      const std::int32_t top = kMonitorRowTop + i * kMonitorRowStep;
      // The offset of 15 centres the 300 high button on the 330 high boxes beside it.
      t.push_back({.name = "optMon", .kind = ControlKind::OptionButton, .left = 240, .top = top + 15, .width = 2640, .height = 300, .textId = kTextFirstOutput + i, .index = i});
      t.push_back({.name = "txtMon1", .kind = ControlKind::TextBox, .left = 3000, .top = top, .width = 3840, .height = kBox, .index = i});
      // The first three outputs have a scale number to show; the two digital ones do not.
      if (i < 3) t.push_back({.name = "txtMon2", .kind = ControlKind::TextBox, .left = 6960, .top = top, .width = 900, .height = kBox, .index = i});
    }
    for (std::int32_t k = 0; k < kMonitorFrames; ++k) {
      // The three frames share one place, so just one may be visible at a time; frame 0 starts out
      // shown.
      t.push_back({.name = "fMon", .kind = ControlKind::Frame, .left = 120, .top = kFrameTop, .width = 8835, .height = 4155, .index = k, .visible = k == 0});
      t.push_back({.name = "lblMon", .kind = ControlKind::Label, .left = 240, .top = 300, .width = 6000, .height = 300, .index = k});
    }
    t.push_back({.name = "cmbMonDetail1", .kind = ControlKind::ComboBox, .left = 240, .top = kDetailTop, .width = 4200, .height = kBox});
    t.push_back({.name = "txtMonDetail1", .kind = ControlKind::TextBox, .left = 4560, .top = kDetailTop, .width = 900, .height = kBox});
    // Starting 60 higher puts the middle of the 450 high slider level with the middle of the box:
    // 720 + 225 and 780 + 165 are both 945.
    t.push_back({.name = "slMonDetail1", .kind = ControlKind::Slider, .left = 5580, .top = kDetailTop - 60, .width = 3000, .height = 450});
    for (std::int32_t j = 0; j < 3; ++j) {
      t.push_back({.name = "lblMonDetail1", .kind = ControlKind::Label, .left = 240, .top = 1440 + j * 420, .width = 8300, .height = 300, .index = j});
    }
    // These places repeat those of the first set because they are relative to another frame.
    t.push_back({.name = "cmbMonDetail2", .kind = ControlKind::ComboBox, .left = 240, .top = kDetailTop, .width = 4200, .height = kBox});
    t.push_back({.name = "txtMonDetail2", .kind = ControlKind::TextBox, .left = 4560, .top = kDetailTop, .width = 900, .height = kBox});
    t.push_back({.name = "slMonDetail2", .kind = ControlKind::Slider, .left = 5580, .top = kDetailTop - 60, .width = 3000, .height = 450});
    for (std::int32_t j = 0; j < 6; ++j) {
      // The sixth label starts at 1380 + 5 * 390 = 3330 and ends at 3630, inside the 4155 high
      // frame.
      t.push_back({.name = "lblMonDetail2", .kind = ControlKind::Label, .left = 240, .top = 1380 + j * 390, .width = 8300, .height = 300, .index = j});
    }
    t.push_back({.name = "cmbMonDetail3", .kind = ControlKind::ComboBox, .left = 240, .top = kDetailTop, .width = 4200, .height = kBox, .index = 0});
    t.push_back({.name = "cmbMonDetail3", .kind = ControlKind::ComboBox, .left = 4560, .top = kDetailTop, .width = 900, .height = kBox, .index = 1});
    return t;
  }();
  return table;
}

// Each control placed relative to an fMon frame needs an entry here. One left out would stay on
// the page body and appear at its frame coordinates there, over the output rows.
constexpr InFrame kInFrames[] = {
    {"lblMon", 0, 0},          {"lblMon", 1, 1},          {"lblMon", 2, 2},          {"cmbMonDetail1", -1, 0},
    {"txtMonDetail1", -1, 0},  {"slMonDetail1", -1, 0},   {"lblMonDetail1", 0, 0},   {"lblMonDetail1", 1, 0},
    {"lblMonDetail1", 2, 0},   {"cmbMonDetail2", -1, 1},  {"txtMonDetail2", -1, 1},  {"slMonDetail2", -1, 1},
    {"lblMonDetail2", 0, 1},   {"lblMonDetail2", 1, 1},   {"lblMonDetail2", 2, 1},   {"lblMonDetail2", 3, 1},
    {"lblMonDetail2", 4, 1},   {"lblMonDetail2", 5, 1},   {"cmbMonDetail3", 0, 2},   {"cmbMonDetail3", 1, 2},
};

QString qt(const std::string& text) { return services::uiText(text); }

}  // namespace

// body_ has to exist before buildWindow fills it, so the declaration order of the members matters.
// The model's constructor only stores the view reference, so passing *this at this point calls
// nothing on the page.
MonitorPage::MonitorPage(SetParamWindow& window, QWidget* frame)
    : window_(window),
      body_(new QWidget(frame)),
      controls_(ui::buildWindow(*body_, ui::WindowLayout{.name = "fParamMonitor", .width = 9075, .height = 7275, .controls = monitorPageControls()},
                                ui::BuildOptions{.localize = true})),
      model_(window.editor(), editorSourcesOf(window.context()), window.context().drive, *this) {
  // The detail controls lie in their frames: the builder places by name only,
  // so each moves into its member of the frame array fMon here.
  for (const InFrame& in : kInFrames) {
    QWidget* control = controls_.find(in.name, in.index);
    QWidget* box = detailFrame(in.frame);
    if (!control || !box) continue;
    // Saved first because setParent moves a widget to the origin of its new parent.
    const QRect place = control->geometry();
    control->setParent(box);
    control->setGeometry(place);
    // setParent also hides the widget. Showing it again is fine inside a hidden frame, since it
    // then appears together with the frame.
    control->show();
  }
  window.addRegistButton(kPageMonitor, controls_.get<QPushButton>("cmdRegist", kPageMonitor));
  for (int i = 0; i < kMonitorOutputs; ++i) summary(i)->setReadOnly(true);
  for (int i = 0; i < 3; ++i) scaleSummary(i)->setReadOnly(true);
  // The buttons are connected to clicked, which setChecked does not emit, so this sets the mark
  // without running chooseOutput.
  option(0)->setChecked(true);
  connectControls();
}

QRadioButton* MonitorPage::option(int i) const { return controls_.get<QRadioButton>("optMon", i); }
QLineEdit* MonitorPage::summary(int box) const { return controls_.get<QLineEdit>("txtMon1", box); }
QLineEdit* MonitorPage::scaleSummary(int box) const { return controls_.get<QLineEdit>("txtMon2", box); }
QWidget* MonitorPage::detailFrame(int k) const { return controls_.find("fMon", k); }
QLabel* MonitorPage::frameCaption(int k) const { return controls_.get<QLabel>("lblMon", k); }
QComboBox* MonitorPage::analog1Source() const { return controls_.get<QComboBox>("cmbMonDetail1"); }
QComboBox* MonitorPage::analogSource() const { return controls_.get<QComboBox>("cmbMonDetail2"); }
QComboBox* MonitorPage::digitalSource() const { return controls_.get<QComboBox>("cmbMonDetail3", 0); }
QComboBox* MonitorPage::digitalBit() const { return controls_.get<QComboBox>("cmbMonDetail3", 1); }
// 1 means the controls of analog output 1; any other value means the set that outputs 1 and 2
// share on the second frame.
QLineEdit* MonitorPage::scaleBox(int which) const {
  return controls_.get<QLineEdit>(which == 1 ? "txtMonDetail1" : "txtMonDetail2");
}
QSlider* MonitorPage::slider(int which) const { return controls_.get<QSlider>(which == 1 ? "slMonDetail1" : "slMonDetail2"); }
QLabel* MonitorPage::scaleLabel(int which, int j) const {
  return controls_.get<QLabel>(which == 1 ? "lblMonDetail1" : "lblMonDetail2", j);
}

void MonitorPage::load() {
  // vInitMonitorPage, with the list font of the detail labels and the
  // digital summaries.
  for (int j = 0; j < 3; ++j) services::vSetListFont(scaleLabel(1, j));
  for (int j = 0; j < 6; ++j) services::vSetListFont(scaleLabel(2, j));
  services::vSetListFont(summary(3));
  services::vSetListFont(summary(4));
  model::fillCombo(analog1Source(), MonitorPageModel::monitor1Choices());
  // No row is current until the model selects one from the value table.
  analog1Source()->setCurrentIndex(-1);
  model::fillCombo(digitalBit(), MonitorPageModel::bitChoices());
  digitalBit()->setCurrentIndex(-1);
  for (int which : {1, 2}) {
    QSlider* s = slider(which);
    s->setRange(kScaleMin, kScaleMax);
    s->setSingleStep(1);
    // Qt's default page step is 10; with 1, a click beside the handle moves the scale by a single
    // step too.
    s->setPageStep(1);
    s->setTickInterval(1);
    s->setTickPosition(QSlider::TicksBelow);
  }
  // chooseOutput sets the caption on each later choice, but output 0 is preselected without it, so
  // the first caption is taken from the button.
  frameCaption(0)->setText(option(0)->text());
}

// Reads the current output from the model, so a redraw keeps the frame the user is working in.
void MonitorPage::redraw() {
  model_.vShowMonitorSummary();
  model_.vShowMonitorDetail(model_.output());
}

void MonitorPage::connectControls() {
  for (int i = 0; i < kMonitorOutputs; ++i) {
    // clicked reports user actions, and i is captured by value because the loop variable is gone
    // when the signal arrives.
    connect(option(i), &QRadioButton::clicked, this, [this, i] { model_.chooseOutput(i); });
  }
  // Runs for changes made by the model as well. The tool tip is refreshed either way, but a row
  // without a number does not reach the model.
  connect(analog1Source(), &QComboBox::currentIndexChanged, this, [this](int index) {
    services::vSetComboTip(analog1Source());
    if (const auto number = services::itemNumber(analog1Source(), index)) model_.analog1SourceChosen(*number);
  });
  connect(analogSource(), &QComboBox::currentIndexChanged, this, [this](int index) {
    services::vSetComboTip(analogSource());
    if (const auto number = services::itemNumber(analogSource(), index)) model_.analogSourceChosen(*number);
  });
  connect(digitalSource(), &QComboBox::currentIndexChanged, this, [this](int index) {
    services::vSetComboTip(digitalSource());
    if (const auto number = services::itemNumber(digitalSource(), index)) model_.digitalSourceChosen(*number);
  });
  connect(digitalBit(), &QComboBox::currentIndexChanged, this, [this](int index) {
    services::vSetComboTip(digitalBit());
    if (const auto number = services::itemNumber(digitalBit(), index)) model_.digitalBitChosen(*number);
  });
  for (int which : {1, 2}) {
    // setValue emits this signal too when the value changes; sliderMoved ignores it while
    // boUpdating is up.
    connect(slider(which), &QSlider::valueChanged, this, [this, which](int value) { model_.sliderMoved(which, value); });
    // Enter and leaving the box both end the edit.
    connect(scaleBox(which), &QLineEdit::editingFinished, this,
            [this, which] { model_.scaleBoxLeft(which, scaleBox(which)->text().toStdString()); });
  }
}

void MonitorPage::setSummary(std::int32_t box, const std::string& text, bool tip) {
  if (tip) {
    // The model asks for this for the names of the sources of outputs 1 and 2.
    ui::showName(*summary(box), qt(text));
    return;
  }
  summary(box)->setText(qt(text));
  // setText leaves the cursor at the end; moving it to the start shows the beginning of a long
  // text.
  summary(box)->setCursorPosition(0);
}

void MonitorPage::setScaleSummary(std::int32_t box, const std::string& text) { scaleSummary(box)->setText(qt(text)); }

void MonitorPage::showDetailFrame(std::int32_t frame, const std::string& caption) {
  // Hides the other frames in the same pass, which keeps the overlapping frames from covering each
  // other.
  for (int k = 0; k < kMonitorFrames; ++k) detailFrame(k)->setVisible(k == frame);
  frameCaption(frame)->setText(qt(caption));
}

void MonitorPage::selectAnalog1Source(std::int32_t number) {
  // Selects by the number attached to the row, not by the row's position.
  services::vSelectListByNo(analog1Source(), number);
  services::vSetComboTip(analog1Source());
}

void MonitorPage::fillSources(std::int32_t combo, const model::ListRows& rows) {
  // 2 is the analog list; any other value goes to the digital one.
  QComboBox* box = combo == 2 ? analogSource() : digitalSource();
  model::fillCombo(box, rows);
  services::vSetComboTip(box);
}

void MonitorPage::selectBit(std::int32_t bit) {
  // The bit can serve as the row index because bitChoices lists 0 to 31 in order.
  digitalBit()->setCurrentIndex(bit);
  services::vSetComboTip(digitalBit());
}

void MonitorPage::setScaleBox(std::int32_t which, const std::string& text, const std::string& tip) {
  scaleBox(which)->setText(qt(text));
  scaleBox(which)->setToolTip(qt(tip));
}

// Leaves the tool tip alone, since the parameter, and with it the range and unit, is still the
// same.
void MonitorPage::setScaleBoxText(std::int32_t which, const std::string& text) { scaleBox(which)->setText(qt(text)); }

void MonitorPage::setSlider(std::int32_t which, std::int32_t value) { slider(which)->setValue(value); }

void MonitorPage::setScaleLabels(std::int32_t which, const std::vector<std::string>& labels) {
  const int count = which == 1 ? 3 : 6;
  for (int j = 0; j < count; ++j) {
    // Labels beyond the end of the list are emptied, so no text from an earlier source stays on
    // screen.
    scaleLabel(which, j)->setText(j < static_cast<int>(labels.size()) ? qt(labels[static_cast<std::size_t>(j)]) : QString());
  }
}

// The caller owns the page object, while its widgets hang on `frame` through body_ and are deleted
// with that parent.
std::unique_ptr<EditorPage> makeMonitorPage(SetParamWindow& window, QWidget* frame) {
  return std::make_unique<MonitorPage>(window, frame);
}

}  // namespace tev::params
