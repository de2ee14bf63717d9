/*
 * Offers the drive variants as option buttons and applies the chosen one to the working
 * parameters. The buttons form a control array under one name, and their index is the row in
 * kDriveVariants that links display, preselection and applyDriveVariant. Nothing is changed until
 * OK; Cancel only rejects.
 */
#include "tool/shell/windows/qt/drive_type_dialog.h"

#include <QPushButton>
#include <QRadioButton>

#include "tool/services/model/drive_model.h"
#include "tool/shell/windows/model/drive_type_model.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {
namespace {

using ui::ControlKind;

// Makes the table row of one option, 315 twips below the one before: option(2) has its top at 300
// + 2 * 315 = 930. The last, option(5), starts at 1875 and ends at 2130, inside the frame's height
// of 2235. A further variant needs a taller frame and another entry in the table below.
constexpr ui::ControlRow option(int index) {
  return {.name = "optDrvType", .kind = ControlKind::OptionButton, .left = 240, .top = 300 + index * 315,
          .width = 3360, .height = 255, .index = index, .container = "fDrvType",
          .caption = kDriveVariants[static_cast<std::size_t>(index)].caption};
}

constexpr ui::ControlRow kDriveTypeDialogControls[] = {
    {.name = "fDrvType", .kind = ControlKind::Frame, .left = 120, .top = 60, .width = 3720, .height = 2235},
    option(0),
    option(1),
    option(2),
    option(3),
    option(4),
    option(5),
    {.name = "cmdOk", .kind = ControlKind::CommandButton, .left = 720, .top = 2460, .width = 1215, .height = 375,
     .caption = "OK"},
    {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 2040, .top = 2460, .width = 1215,
     .height = 375, .caption = "CANCEL"},
};
constexpr ui::WindowLayout kDriveTypeDialogLayout = {
    .name = "frmDrvType", .width = 3960, .height = 2955, .controls = kDriveTypeDialogControls, .title = "Driver Type"};

}  // namespace

DrvTypeDialog::DrvTypeDialog(ShellAccess& access, QWidget* owner)
    : CommonDialog(kDriveTypeDialogLayout, owner, {.controlBox = true, .escapeCloses = true, .localize = false}), access_(access) {
  // The row follows from the name of the current parameter definition and must be an index that
  // exists in the option array.
  const int row = preselectedVariant(access_.szParamDefName());
  for (QWidget* option : controls().array("optDrvType")) static_cast<QRadioButton*>(option)->setChecked(false);
  controls().get<QRadioButton>("optDrvType", row)->setChecked(true);
  connect(controls().get<QPushButton>("cmdOk"), &QPushButton::clicked, this, &DrvTypeDialog::ok);
  connect(controls().get<QPushButton>("cmdCancel"), &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the control's own index, not its position in the loop, since that index is what selects
// the variant.
int DrvTypeDialog::chosenRow() const {
  for (QWidget* option : controls().array("optDrvType")) {
    if (static_cast<QRadioButton*>(option)->isChecked()) return ui::controlIndex(option);
  }
  return -1;
}

void DrvTypeDialog::ok() {
  const int row = chosenRow();
  // With no option on, the row is -1; the dialog then closes without touching the parameters.
  if (row >= 0) applyDriveVariant(row, access_, access_.driveModel().params);
  accept();
}

}  // namespace tev::windows
