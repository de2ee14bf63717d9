/*
 * Puts the parameter editor together: a table of page makers, indexed by page, goes into the
 * window's constructor, and a ParamFiles object is attached as the window's child. paramFilesOf
 * later finds that child again, so no separate pointer to it has to be kept.
 */
#include "tool/params/editor_pages.h"

#include "tool/params/filter_page.h"
#include "tool/params/list_page.h"
#include "tool/params/monitor_page.h"
#include "tool/params/param_files.h"
#include "tool/params/servo_page.h"
#include "tool/params/register_page.h"

namespace tev::params {

PageMakers editorPages() {
  PageMakers makers;
  makers[kPageRegister] = &makeRegisterPage;
  makers[kPageList] = [](SetParamWindow& window, QWidget* frame) -> std::unique_ptr<EditorPage> {
    return std::make_unique<ListPage>(window, frame);
  };
  makers[kPageServo] = [](SetParamWindow& window, QWidget* frame) -> std::unique_ptr<EditorPage> {
    return std::make_unique<ServoPage>(window, frame);
  };
  makers[kPageFilter] = [](SetParamWindow& window, QWidget* frame) -> std::unique_ptr<EditorPage> {
    return std::make_unique<FilterPage>(window, frame);
  };
  makers[kPageMonitor] = &makeMonitorPage;
  return makers;
}

SetParamWindow* makeSetParamWindow(shell::ProgramContext& context, QWidget* owner, WindowOpener opener) {
  auto* window = new SetParamWindow(context, owner, std::move(opener), editorPages());
  // The pointer is dropped on purpose: Qt deletes the object together with its parent window.
  new ParamFiles(*window);  // a child of the window
  return window;
}

// Looks at direct children only and gives null for a window that has no ParamFiles attached, such
// as one constructed without makeSetParamWindow.
ParamFiles* paramFilesOf(SetParamWindow& window) { return window.findChild<ParamFiles*>(QString(), Qt::FindDirectChildrenOnly); }

}  // namespace tev::params
