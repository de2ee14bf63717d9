/*
 * Shows one drive parameter in a small modal window with a read-only name, an editable value, OK
 * and Close. Widget events go to the model, which calls back through the view methods to fill the
 * boxes, read the typed text, show messages and end the dialog. Checks and drive access are left
 * to the model, so this side only converts between its strings and Qt's.
 */
#include "tool/tables/table_param_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/ui/cut_text_tip.h"

namespace tev::tables {
namespace {

using ui::ControlKind;
using ui::ControlRow;

// clang-format off
constexpr ControlRow kTableParamControls[] = {
    {.name = "txtName", .kind = ControlKind::TextBox, .left = 60, .top = 60, .width = 2460, .height = 315},
    {.name = "txtData", .kind = ControlKind::TextBox, .left = 2580, .top = 60, .width = 1485, .height = 315},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 1560, .top = 540, .width = 1200, .height = 315, .textId = 4192},
    {.name = "cmdClose", .kind = ControlKind::CommandButton, .left = 2865, .top = 540, .width = 1200, .height = 315, .textId = 1150},
};
// clang-format on

constexpr ui::WindowLayout kTableParamLayout{
    .name = "frmSetTableParam", .titleTextId = kTextParamCaption, .width = 4125, .height = 960, .controls = kTableParamControls};

}  // namespace

TableParamDialog::TableParamDialog(TableParamSources sources, std::int32_t hNo, QWidget* owner)
    : CommonDialog(kTableParamLayout, owner, {.controlBox = false, .escapeCloses = false}), model_(sources, *this, hNo) {
  // Not in the task bar: a tool window over its owner.
  setWindowFlag(Qt::Tool, true);
  // The name is display only; ok() reads back the value box alone.
  nameBox()->setReadOnly(true);
  valueBox()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(controls().get<QPushButton>("cmdOK"), &QPushButton::clicked, this, [this] { model_.ok(); });
  // Leaves without a check or a write, whatever was typed.
  connect(controls().get<QPushButton>("cmdClose"), &QPushButton::clicked, this, [this] { reject(); });
  // Comes last because load() calls back into showLabel() and showValue(), which need the boxes.
  model_.load();
}

QLineEdit* TableParamDialog::nameBox() const { return controls().get<QLineEdit>("txtName"); }
QLineEdit* TableParamDialog::valueBox() const { return controls().get<QLineEdit>("txtData"); }

void TableParamDialog::showLabel(const std::string& text) {
  ui::showName(*nameBox(), services::uiText(text));
}

void TableParamDialog::showValue(const std::string& text) { valueBox()->setText(QString::fromStdString(text)); }

void TableParamDialog::setValueToolTip(const std::string& text) { valueBox()->setToolTip(services::uiText(text)); }

std::string TableParamDialog::valueText() const { return valueBox()->text().toStdString(); }

void TableParamDialog::tell(std::int32_t message) {
  services::wShowMessage(services::uiText(services::csGetMsgText(message)), services::kMbOk, QString(), this);
}

// Accepted does not prove a write: ok() also ends here when the value was unchanged or the drive
// refused it.
void TableParamDialog::closeDialog() { accept(); }

}  // namespace tev::tables
