#include "tool/shell/common/clear_drive_windows.h"

#include "tool/services/lang/language.h"
#include "tool/services/qt/localize.h"
#include "tool/services/qt/message_box.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/common/work_report.h"
#include "tool/services/lang/text_fill.h"
#include "tool/ui/menu_host.h"

namespace tev::shell {

bool clearDriveWindows(QWidget* owner, const QString& title) {
  ui::MenuHost* host = ui::menuHost();
  if (!host) return true;
  // Another window's drive work (a restore, a motion) must not be cut off by
  // the close of its window or by this write's restart: the user waits.
  const std::vector<std::string> others = host->driveWorkBesides(static_cast<const void*>(owner));
  if (!others.empty()) {
    services::wShowMessage(
        services::uiText(services::csGetMsgTextFilled(kMsgWorkStillRunning, {services::listedNames(others)})),
                           services::kMbOk | services::kMbIconWarning, title, owner);
    return false;
  }
  if (!host->IsRebootForm()) return true;
  if (services::wShowMessage(services::uiText(services::csGetMsgText(kMsgCloseDriveWindows)),
                             services::kMbYesNo | services::kMbIconQuestion, title, owner) != services::kIdYes) {
    return false;
  }
  // The host may have gone while the question let events run.
  if (ui::MenuHost* now = ui::menuHost()) now->RebootForm();
  return true;
}

}  // namespace tev::shell
