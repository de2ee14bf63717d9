/*
 * Shows the auto-filter settings in a modal dialog and takes them back on OK. The control table
 * gives each box and check box the index it has in the model, so loading and storing are plain
 * loops. Values come from udServoConfig at construction and at each window activation. OK passes
 * the widget contents through the model, which writes udServoConfig only if every box parses. The
 * caller learns the outcome from the model's result.
 */
#include "tool/tuning/servo_config_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "tool/services/qt/form_icon.h"

namespace tev::tuning {
namespace {

using ui::ControlKind;
using ui::ControlRow;

constexpr std::int32_t kLeft = 120;
constexpr std::int32_t kNameWidth = 2700;
constexpr std::int32_t kServoConfigDialogBoxLeft = 3000;
constexpr std::int32_t kServoConfigDialogBoxWidth = 1200;
constexpr std::int32_t kWidth = 6600;
constexpr std::int32_t kServoConfigDialogRowHeight = 285;

// The width leaves the same margin on both sides: 120 + (6600 - 240) = 6480, which is 120 short of
// the right edge.
constexpr ControlRow heading(int index, std::int32_t top, std::string_view caption) {
  return {.name = "lblHeading", .kind = ControlKind::Label, .left = kLeft, .top = top, .width = kWidth - 240,
          .height = kServoConfigDialogRowHeight, .index = index, .caption = caption};
}
// Indented by 240 under its heading and set 30 lower than its box, so a row at 420 has its name at
// 450.
constexpr ControlRow name(int index, std::int32_t top, std::string_view caption) {
  return {.name = "Label1", .kind = ControlKind::Label, .left = kLeft + 240, .top = top + 30, .width = kNameWidth,
          .height = kServoConfigDialogRowHeight, .index = index, .caption = caption};
}
// Takes the same `top` as name(), which keeps the two on one row.
constexpr ControlRow servoConfigDialogBox(int index, std::int32_t top) {
  return {.name = "TextBox1", .kind = ControlKind::TextBox, .left = kServoConfigDialogBoxLeft, .top = top, .width = kServoConfigDialogBoxWidth,
          .height = kServoConfigDialogRowHeight, .index = index};
}

// The indices of TextBox1 and CheckBox1 must run without gaps up to kServoConfigBoxes and
// kServoConfigChecks, since the loops below look up each one. The headings name, in order: moving
// average, solver search range, upper frequency of the phase-lag compensation, the phase at which
// the gain margin is computed, the gain margin wanted, use of phase-lag compensation, and
// adjustment of the velocity gain.
constexpr ControlRow kServoConfigDialogControls[] = {
    heading(0, 120, "移動平均のとり方"),
    name(0, 420, "wMA_Factor"), servoConfigDialogBox(0, 420),
    name(1, 750, "wMA_Factor_atFindNotch"), servoConfigDialogBox(1, 750),
    heading(1, 1140, "ソルバーにおける探索範囲"),
    name(2, 1440, "fVelFreqMin"), servoConfigDialogBox(2, 1440),
    name(3, 1770, "fVelFreqMax"), servoConfigDialogBox(3, 1770),
    heading(2, 2160, "位相遅れ補償の高域側周波数(default 1000Hz)"),
    name(4, 2460, "fLagCompFreqHigh"), servoConfigDialogBox(4, 2460),
    heading(3, 2850, "ゲイン余裕を計算する際に-180deg+fPhaseMarginの位置で計算する"),
    name(5, 3150, "fPhaseMargin"), servoConfigDialogBox(5, 3150),
    heading(4, 3540, "確保したいゲイン余裕"),
    name(6, 3840, "fTargetGainMargin"), servoConfigDialogBox(6, 3840),
    heading(5, 4230, "位相遅れ補償を使用するかどうか"),
    {.name = "CheckBox1", .kind = ControlKind::CheckBox, .left = kLeft + 240, .top = 4530, .width = 4000,
     .height = kServoConfigDialogRowHeight, .index = 0, .caption = "boIsEnableLagComp"},
    heading(6, 4920, "速度ゲインを調整するかどうか"),
    {.name = "CheckBox1", .kind = ControlKind::CheckBox, .left = kLeft + 240, .top = 5220, .width = 4000,
     .height = kServoConfigDialogRowHeight, .index = 1, .caption = "boIsEnableOptimizeVelFreq"},
    {.name = "CommandButton1", .kind = ControlKind::CommandButton, .left = 3000, .top = 5700, .width = 1500,
     .height = 375, .caption = "OK"},
    {.name = "CommandButton2", .kind = ControlKind::CommandButton, .left = 4800, .top = 5700, .width = 1500,
     .height = 375, .caption = "Cancel"},
};

constexpr ui::WindowLayout kServoConfigDialogLayout = {
    .name = "frmServoConfig", .width = kWidth, .height = 6240, .controls = kServoConfigDialogControls, .title = "ServoConfig"};

}  // namespace

// Localization is off, so the captions appear as written in the table.
ServoConfigDialog::ServoConfigDialog(QWidget* owner, std::int32_t wCorp)
    : CommonDialog(kServoConfigDialogLayout, owner, {.controlBox = true, .escapeCloses = true, .localize = false}) {
  services::vSetFormIcon(this, wCorp);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  auto* ok = controls().get<QPushButton>("CommandButton1");
  ok->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &ServoConfigDialog::ok);
  // The model's result is set before the dialog closes, because ShowModal() reports that and not
  // the dialog code.
  connect(controls().get<QPushButton>("CommandButton2"), &QPushButton::clicked, this, [this] {
    model_.cancel();
    reject();
  });
  // Fills the boxes before the dialog is first shown.
  activate();
}

bool ServoConfigDialog::event(QEvent* event) {
  // The base class still gets the event afterwards, as its own handling is needed too.
  if (event->type() == QEvent::WindowActivate) activate();
  return CommonDialog::event(event);
}

void ServoConfigDialog::activate() {
  // Goes through the model, so the number formatting stays in one place and the widgets only copy
  // text.
  model_.activate(udServoConfig);
  for (int i = 0; i < kServoConfigBoxes; ++i) {
    controls().get<QLineEdit>("TextBox1", i)->setText(QString::fromStdString(model_.TextBox1[static_cast<std::size_t>(i)]));
  }
  for (int i = 0; i < kServoConfigChecks; ++i) {
    controls().get<QCheckBox>("CheckBox1", i)->setChecked(model_.CheckBox1[static_cast<std::size_t>(i)]);
  }
}

void ServoConfigDialog::ok() {
  // All the widgets are copied into the model first; only then is anything parsed.
  for (int i = 0; i < kServoConfigBoxes; ++i) {
    model_.TextBox1[static_cast<std::size_t>(i)] = controls().get<QLineEdit>("TextBox1", i)->text().toStdString();
  }
  for (int i = 0; i < kServoConfigChecks; ++i) {
    model_.CheckBox1[static_cast<std::size_t>(i)] = controls().get<QCheckBox>("CheckBox1", i)->isChecked();
  }
  // A returned index means that udServoConfig is unchanged. The dialog stays open with the bad
  // text selected, ready to be typed over.
  if (const std::optional<int> bad = model_.ok(udServoConfig)) {
    auto* text = controls().get<QLineEdit>("TextBox1", *bad);
    text->setFocus();
    text->selectAll();
    return;
  }
  // Reached only after the model has stored the settings and set its result to kModalOk.
  accept();
}

std::int32_t ServoConfigDialog::ShowModal() {
  exec();
  // The model starts at kModalCancel, so closing by Escape or the title bar counts as a cancel
  // without extra handling.
  return model_.wModalResult;
}

std::int32_t showServoConfig(QWidget* owner, std::int32_t wCorp) {
  // The dialog lives only for this call; its edits outlast it in udServoConfig.
  ServoConfigDialog dialog(owner, wCorp);
  return dialog.ShowModal();
}

}  // namespace tev::tuning
