#include "tool/terminal/axis_monitor_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tool/services/config/window_rect.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/status_layout.h"
#include "tool/terminal/status_register_window.h"
#include "tool/ui/lamp_pictures.h"

namespace tev::terminal {
namespace {

using layout::px;
using ui::ControlKind;

constexpr std::int32_t kButtonTop = layout::fieldsHeight(StatusView::AxisMonitor);
constexpr std::int32_t kLampSize = 13;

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
      context_(context) {
  setObjectName(QStringLiteral("frmMonAxis"));
  for (const StatusField& f : kStatusFields) {
    if (f.kind == FieldKind::Number) {
      auto* box = controls().get<QLineEdit>(f.axisMonitor.name);
      box->setReadOnly(true);
      box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (f.axisMonitor.shown()) {
      paintLamp(f.axisMonitor, false);
    }
  }
  lampPaints_ = 0;
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { close(); });
}

bool AxisMonitorWindow::lampLit(std::int32_t word, std::int32_t index) const {
  const auto& lamps = word == 1 ? lamps1_ : lamps2_;
  return index >= 0 && index < static_cast<std::int32_t>(lamps.size()) && lamps[static_cast<std::size_t>(index)];
}

void AxisMonitorWindow::firstActivate() {
  if (closing()) return;
  context_.wrappers.GetStatusRegAll(context_.settings.wActiveCh);
  if (closing()) return;
  copies_ = storedStatusWords(context_);
  draw();
}

std::int32_t AxisMonitorWindow::startStream() {
  return context_.wrappers.wAmpRealtimeStart(*this, context_.settings.wActiveCh, kSources[0], kSources[1],
                                              kSources[2], kSources[3]);
}

std::int32_t AxisMonitorWindow::stopStream() {
  std::int32_t result = -1;
  context_.wrappers.csAmpRealtimeStop(context_.settings.wActiveCh, result);
  return result;
}

void AxisMonitorWindow::keepRefusedStop() { context_.stopKeeper.keep(*this, context_.settings.wActiveCh); }

void AxisMonitorWindow::drawRecord(const ui::DriveAnswer& answer) {
  copies_ = {static_cast<std::uint32_t>(answer.wD1), static_cast<std::uint32_t>(answer.wD2),
             static_cast<std::uint32_t>(answer.wD3)};
  draw();
}

void AxisMonitorWindow::RedrawData() {
  if (closing()) return;
  if (!actionRunning()) copies_ = storedStatusWords(context_);
  draw();
}

void AxisMonitorWindow::draw() {
  if (closing()) return;
  ++draws_;
  for (const StatusField& f : kStatusFields) {
    if (!f.axisMonitor.shown()) continue;
    const std::uint32_t value = fieldValue(f, copies_);
    if (f.kind == FieldKind::Number) {
      controls().get<QLineEdit>(f.axisMonitor.name)->setText(services::uiText(fieldText(value)));
      continue;
    }
    auto& lamps = f.word == 1 ? lamps1_ : lamps2_;
    bool& state = lamps[static_cast<std::size_t>(f.axisMonitor.index)];
    const bool lit = value != 0;
    if (state == lit) continue;
    state = lit;
    paintLamp(f.axisMonitor, lit);
  }
}

void AxisMonitorWindow::paintLamp(const FieldControl& lamp, bool lit) {
  ++lampPaints_;
  controls().get<QLabel>(lamp.name, lamp.index)
      ->setPixmap(ui::lampPicture(lit ? ui::LampImage::Green : ui::LampImage::Hide, kLampSize));
}

}  // namespace tev::terminal
