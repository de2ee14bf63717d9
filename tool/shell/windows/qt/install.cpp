/*
 * Makes a MsgBoxPresenter the presenter of the message box service, which shares its ownership.
 */
#include "tool/shell/windows/qt/install.h"

#include <memory>

#include "tool/services/qt/message_box.h"
#include "tool/shell/windows/qt/msg_box_window.h"

namespace tev::windows {

void installCommonWindows() {
  services::setMessageBoxPresenter(std::make_shared<MsgBoxPresenter>());
}

}  // namespace tev::windows
