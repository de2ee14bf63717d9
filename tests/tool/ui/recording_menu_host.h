#pragma once
// A main window stand-in for window tests: records the menu-window protocol
// calls a window makes ("UnlockMenu frmX", "releaseSlot 3",
// "SetFocusForms frmX unlisted"); the other calls do nothing. A test may
// derive from it to act inside a call.

#include <QWidget>
#include <string>
#include <vector>

#include "tool/ui/menu_host.h"
#include "tool/ui/window_list.h"

namespace tev::ui::testing {

class RecordingMenuHost : public MenuHost {
 public:
  std::vector<std::string> calls;
  void LockMenu() override { calls.push_back("LockMenu"); }
  void UnlockMenu(QWidget* w) override { calls.push_back("UnlockMenu " + w->objectName().toStdString()); }
  void SetFocusForms(QWidget* w) override {
    calls.push_back("SetFocusForms " + w->objectName().toStdString() +
                    (WindowList::instance().contains(w) ? " listed" : " unlisted"));
  }
  void ChangeMousePointer(std::int16_t) override {}
  void StopAction() override {}
  void RebootForm() override {}
  bool IsRebootForm() override { return false; }
  void ChangeMenu() override {}
  void RedrawMotorStatus() override {}
  void releaseSlot(MenuGroup group) override { calls.push_back("releaseSlot " + std::to_string(int(group))); }
};

}  // namespace tev::ui::testing
