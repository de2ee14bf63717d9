/*
 * Builds the plain variant of the frequency-response window from a fixed table of controls. The
 * table feeds the layout, and the constructor hands layout, options and form kind to
 * FraWindowBase, so no measuring logic sits here. What remains is the window's own frame and
 * position, and then the start of the measurement set-up.
 */
#include "tool/tuning/plain_fra_window.h"

#include "tool/services/config/window_rect.h"
#include "tool/ui/twips.h"

namespace tev::tuning {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// The column right of the charts.
constexpr std::int32_t kPlainFraLeft = 7200;
// The column ends at 7200 + 1800 = 9000, which leaves 420 units before the layout's right edge at
// 9420.
constexpr std::int32_t kPlainFraWidth = 1800;

// Rows that share a name are told apart by index: 0 is the 1 Hz amplitude, 1 the 1 kHz one. Each
// box sits 270 below its label, as in 1200 and 1470.
constexpr ControlRow kPlainFraControls[] = {
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = kPlainFraLeft, .top = 360, .width = kPlainFraWidth,
     .height = 420, .textId = kTextClose},
    {.name = "lblData", .kind = ControlKind::Label, .left = kPlainFraLeft, .top = 1200, .width = kPlainFraWidth, .height = 255,
     .textId = kTextAmp1Hz, .index = 0},
    {.name = "txtData", .kind = ControlKind::TextBox, .left = kPlainFraLeft, .top = 1470, .width = 1200, .height = 315,
     .index = 0},
    {.name = "lblData", .kind = ControlKind::Label, .left = kPlainFraLeft, .top = 1920, .width = kPlainFraWidth, .height = 255,
     .textId = kTextAmp1kHz, .index = 1},
    {.name = "txtData", .kind = ControlKind::TextBox, .left = kPlainFraLeft, .top = 2190, .width = 1200, .height = 315,
     .index = 1},
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = kPlainFraLeft, .top = 2880, .width = kPlainFraWidth,
     .height = 495, .textId = kTextStart},
    {.name = "cmdFile", .kind = ControlKind::CommandButton, .left = kPlainFraLeft, .top = 3600, .width = kPlainFraWidth,
     .height = 495, .textId = kTextSaveCsv},
};

constexpr ui::WindowLayout kPlainFraLayout = {
    .name = "frmFFT", .titleTextId = kTextPlainCaption, .width = 9420, .height = 7140, .controls = kPlainFraControls};

ui::ToolWindowOptions plainOptions() {
  ui::ToolWindowOptions options;
  options.placementSlot = static_cast<std::int32_t>(services::WindowSlot::FFT);
  options.group = ui::MenuGroup::Dsp;
  return options;
}

}  // namespace

PlainFraWindow::PlainFraWindow(shell::ProgramContext& context, QWidget* owner)
    : FraWindowBase(context, kPlainFraLayout, plainOptions(), FraForm::Plain, owner) {
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  // Centred on its owner; a saved place in slot 24 moves it when it is shown.
  if (owner) move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
  // Comes last, when the base is fully constructed and the window has its starting position.
  setUpMeasurement();
}

}  // namespace tev::tuning
