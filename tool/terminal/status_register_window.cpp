/*
 * Builds the fixed STATUS window from the shared field table and draws the three status words into
 * its controls. The constructor prepares the number boxes, reads the words once through the model,
 * then draws; later redraws take only the stored words. Both loops run over kStatusFields, so a
 * field's row there decides its word, its bits and its control.
 */
#include "tool/terminal/status_register_window.h"

#include <QCheckBox>
#include <QLineEdit>

#include "tool/services/config/window_rect.h"
#include "tool/services/qt/localize.h"
#include "tool/shell/context/program_context.h"
#include "tool/terminal/status_layout.h"

namespace tev::terminal {
namespace {

constexpr auto kStatusRegisterControls = statusFieldControls<StatusView::RegisterWindow>();
constexpr ui::WindowLayout kStatusRegisterLayout = {.name = "frmTermST",
                                  .width = layout::px(layout::kFieldsWidth),
                                  .height = layout::px(layout::fieldsHeight(StatusView::RegisterWindow)),
                                  .controls = kStatusRegisterControls,
                                  .title = "STATUS"};

}  // namespace

StatusRegisterWindow::StatusRegisterWindow(shell::ProgramContext& context, QWidget* owner)
    : ui::ToolWindow(context.settings, kStatusRegisterLayout,
                     ui::ToolWindowOptions{.placementSlot = static_cast<std::int32_t>(services::WindowSlot::TermST)},
                     owner),
      link_(context, *this),
      model_(link_, [this] { return closing(); }) {
  setObjectName(QStringLiteral("frmTermST"));
  // A fixed tool window: a title, no close box, not in the task bar.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  for (const StatusField& f : kStatusFields) {
    if (f.kind != FieldKind::Number) continue;
    auto* box = controls().get<QLineEdit>(f.registerWindow.name, f.registerWindow.index);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  (void)model_.readWords();
  // Draws whatever readWords returned: RedrawData takes the stored words itself, so after a failed
  // read the window shows the last ones stored.
  RedrawData();
}

void StatusRegisterWindow::RedrawData() {
  model_.takeStored();
  ++redraws_;
  // With word 1 at 0x12080000, txtMainCode shows 18 (bits 31 to 24) and chkReg1 element 0 is
  // checked (bit 19).
  for (const StatusField& f : kStatusFields) {
    const std::uint32_t value = fieldValue(f, model_.words());
    if (f.kind == FieldKind::Number) {
      controls().get<QLineEdit>(f.registerWindow.name)->setText(services::uiText(fieldText(value)));
    } else {
      controls().get<QCheckBox>(f.registerWindow.name, f.registerWindow.index)->setChecked(value != 0);
    }
  }
}

}  // namespace tev::terminal
