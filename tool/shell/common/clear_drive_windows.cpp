#include "tool/shell/common/clear_drive_windows.h"

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/ui/menu_host.h"

namespace tev::shell {

bool clearDriveWindows(QWidget* owner, const QString& title) {
  ui::MenuHost* host = ui::menuHost();
  if (!host || !host->IsRebootForm()) return true;
  if (services::wShowMessage(services::uiText(services::csGetMsgText(kMsgCloseDriveWindows)),
                             services::kMbYesNo | services::kMbIconQuestion, title, owner) != services::kIdYes) {
    return false;
  }
  // The host may have gone while the question let events run.
  if (ui::MenuHost* now = ui::menuHost()) now->RebootForm();
  return true;
}

}  // namespace tev::shell
