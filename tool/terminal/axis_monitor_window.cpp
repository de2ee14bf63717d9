/*
 * Lays out the axis monitor and draws the model's status words as number boxes and lamps. Words
 * reach the model by three paths: the read at first activation, the records of the running stream,
 * and the program's stored words in RedrawData. All of them end in draw(), which rewrites the
 * numbers and paints the lamps that the model reports as changed. The stream calls are passed on
 * to the model, which works through the link owned by the window. The link is declared before the
 * model because the model is constructed with it.
 */
#include "tool/terminal/axis_monitor_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tool/services/config/window_rect.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/status_layout.h"
#include "tool/ui/lamp_pictures.h"

namespace tev::terminal {
namespace {

using layout::px;
using ui::ControlKind;

constexpr std::int32_t kButtonTop = layout::fieldsHeight(StatusView::AxisMonitor);
constexpr std::int32_t kLampSize = 13;

// Positions are worked out in pixels and converted by px(). The picture is 20 high beside a 28
// high button, so the offset of 4 centres it; the close button's right edge stays one gap inside
// the window.
constexpr std::array<ui::ControlRow, 3> kOwnControls = {{
    {.name = "picAction", .kind = ControlKind::PictureBox, .left = px(layout::kGap), .top = px(kButtonTop + 4),
     .width = px(20), .height = px(20)},
    {.name = "cmdAction", .kind = ControlKind::CommandButton, .left = px(layout::kGap + 28), .top = px(kButtonTop),
     .width = px(100), .height = px(28), .textId = ui::MonitorWindow::kTextStart},
    {.name = "cmdClose", .kind = ControlKind::CommandButton,
     .left = px(layout::kFieldsWidth - layout::kGap - 100), .top = px(kButtonTop), .width = px(100),
     .height = px(28), .textId = 1152},
}};
constexpr auto kAxisMonitorWindowControls = joinControls(statusFieldControls<StatusView::AxisMonitor>(), kOwnControls);
constexpr ui::WindowLayout kAxisMonitorWindowLayout = {.name = "frmMonAxis",
                                  .titleTextId = 5300,
                                  .width = px(layout::kFieldsWidth),
                                  .height = px(kButtonTop + 28 + layout::kGap),
                                  .controls = kAxisMonitorWindowControls};

}  // namespace

AxisMonitorWindow::AxisMonitorWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::MonitorWindow(context.settings, kAxisMonitorWindowLayout,
                        ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::AxisMon),
                                              .group = ui::MenuGroup::Dsp},
                        owner),
      link_(context, *this),
      model_(link_, [this] { return closing(); }) {
  setObjectName(QStringLiteral("frmMonAxis"));
  for (const StatusField& f : kStatusFields) {
    if (f.kind == FieldKind::Number) {
      auto* box = controls().get<QLineEdit>(f.axisMonitor.name);
      box->setReadOnly(true);
      box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (f.axisMonitor.shown()) {
      // Unlit matches the model's initial lamp states, so the first draw has to paint only the
      // lamps that are lit.
      paintLamp(f.axisMonitor, false);
    }
  }
  // The paints made above are setup and are left out of the count.
  lampPaints_ = 0;
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
}

void AxisMonitorWindow::firstActivate() {
  if (closing()) return;
  // A read that reports false leaves the boxes and lamps as they were.
  if (!model_.readWords()) return;
  draw();
}

std::int32_t AxisMonitorWindow::startStream() { return model_.start(); }

std::int32_t AxisMonitorWindow::stopStream() { return model_.stop(); }

void AxisMonitorWindow::keepRefusedStop() { model_.keepRefusedStop(); }

void AxisMonitorWindow::stopEndedStream(const std::string& job) { model_.stopEndedStream(job); }

void AxisMonitorWindow::drawRecord(const ui::DriveAnswer& answer) {
  model_.takeRecord(answer.wD1, answer.wD2, answer.wD3);
  draw();
}

void AxisMonitorWindow::RedrawData() {
  if (closing()) return;
  // While the stream runs this only redraws the words of its last record.
  if (!actionRunning()) model_.takeStored();
  draw();
}

void AxisMonitorWindow::draw() {
  // drawRecord makes no check of its own, so this one keeps a late record from being drawn in a
  // closing window; such a call is not counted either.
  if (closing()) return;
  ++draws_;
  for (const StatusField& f : kStatusFields) {
    if (f.kind != FieldKind::Number || !f.axisMonitor.shown()) continue;
    controls().get<QLineEdit>(f.axisMonitor.name)->setText(services::uiText(fieldText(fieldValue(f, copies()))));
  }
  // The model has already stored these states, so each change must be painted now: a skipped lamp
  // would stay wrong until its bit changes again.
  for (const AxisLampChange& change : model_.lampChanges()) paintLamp(change.lamp, change.lit);
}

// Lamp painting goes through here, which keeps lampPaints_ exact.
void AxisMonitorWindow::paintLamp(const FieldControl& lamp, bool lit) {
  ++lampPaints_;
  controls().get<QLabel>(lamp.name, lamp.index)
      ->setPixmap(ui::lampPicture(lit ? ui::LampImage::Green : ui::LampImage::Hide, kLampSize));
}

}  // namespace tev::terminal
