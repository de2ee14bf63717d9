#pragma once
// The base of the tool's windows: built from a control table, placed from its
// window-rectangle slot when it is first shown and put back into the slot when
// it unloads, with a hook for its first activation, the busy check of its
// close, the menu window protocol (menu_host.h) and the receiver procedures of
// drive answers (drive_receiver.h).
//
// A tool window is a top-level window owned by `owner` (it stays in front of
// it). It is added to the loaded-window list when it is made and unloads when
// it closes: it is removed from the list and deleted.
//
// Closing safely while a handler of the window is still running. The link
// wrappers let window events run while they wait, so any handler may find its
// window closed when a wrapper returns (a link failure closes the drive's
// windows, Stop in the main window unloads them). A close that was accepted
// therefore, at once: hides the window, takes it out of the loaded-window
// list, frees its menu slot and sets closing(); the router gives a hidden
// window no answers. The window object itself is destroyed only once control
// has left every handler: not while a wait with window events runs
// (services::EventPumpScope, held by pumpEvents and the wrappers' waits) nor
// inside a nested event loop (a modal dialog) that began after the window was
// made (ui::DestroyGuard). A handler that calls a wrapper checks closing() after it
// and returns. Nothing keeps a plain pointer to a window that can close: keep
// a QPointer, or look the window up in the window list by name.
//
// Forced close. The program's own closes (RebootForm, the unload of the
// drive's windows at Stop, a port or channel close, a link failure, the
// shut-down) use forceClose(): queryUnload() and unloading() run with
// closeForced() true, and the window may not refuse (it does its last work,
// such as stopping what it started, in them).

#include <QWidget>
#include <cstdint>
#include <string>

#include "tool/services/config/app_settings.h"
#include "tool/ui/control_table.h"
#include "tool/ui/destroy_guard.h"
#include "tool/ui/drive_receiver.h"
#include "tool/ui/menu_host.h"
#include "tool/ui/window_builder.h"

namespace tev::ui {

struct ToolWindowOptions {
  // Window-rectangle slot (services::WindowSlot); -1: the window keeps its
  // designed place.
  std::int32_t placementSlot = -1;
  // The menu group whose slot the window holds: its first activation unlocks
  // the main menu, its unload frees the slot and hands the focus back.
  MenuGroup group = MenuGroup::None;
  // Unlock the main menu at the first activation without holding a slot.
  bool unlocksMenu = false;
  // Unlock the main menu after firstActivate() instead of before it, so that
  // the main menu stays locked while the window's one-time setup (a drive
  // read) runs.
  bool unlockAfterFirstActivate = false;
  // Delete the window when it closes (unload). Off for windows the caller owns.
  bool deleteOnClose = true;
};

// The name of a window's jobs as the user knows it: the window's caption in
// the language in use (its title bar shows the English caption while the
// language is Chinese).
std::string jobName(const QWidget* window);

class ToolWindow : public QWidget, public DriveReceiver {
  Q_OBJECT
 public:
  // `settings` holds the window-rectangle slots; it outlives the window (the
  // program context's).
  ToolWindow(services::AppSettings& settings, const WindowLayout& layout, ToolWindowOptions options,
             QWidget* owner = nullptr);
  ~ToolWindow() override;

  const ControlMap& controls() const { return controls_; }
  const ToolWindowOptions& options() const { return options_; }
  services::AppSettings& settings() const { return settings_; }
  bool firstActivationDone() const { return activated_; }
  // The first activation's work, once: UnlockMenu for a menu window, then the
  // window's firstActivate() (the other way round with
  // unlockAfterFirstActivate). Runs at the first WindowActivate, or right after
  // the first show when nothing activates the window.
  void runFirstActivation();

  bool receiverVisible() const override { return isVisible() && !closing_; }

  // Closes the window without letting it refuse (see above). Without effect
  // on a window that is already closing.
  void forceClose();
  // True while a forced close runs: queryUnload() and unloading() may not
  // refuse and ask nothing of the user.
  bool closeForced() const { return forced_; }
  // True once the close was accepted: the window is hidden, out of the window
  // list, and is destroyed once its handlers have returned.
  bool closing() const { return closing_; }
  // Whether a closed window may be destroyed now: no wait and no nested
  // loop that began after the window was made runs.
  bool destroyableNow() const;

 protected:
  // Runs once, at the window's first activation, after the main menu has been
  // unlocked (before, with unlockAfterFirstActivate).
  virtual void firstActivate() {}
  // Asked before the window unloads; false refuses the close (ignored when
  // closeForced()).
  virtual bool queryUnload() { return true; }
  // The close was accepted: runs before the slot is written and the window
  // leaves the loaded-window list.
  virtual void unloading() {}

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  services::AppSettings& settings_;
  ToolWindowOptions options_;
  ControlMap controls_;
  bool placed_ = false;
  bool activated_ = false;
  bool forced_ = false;
  bool closing_ = false;
  // When the closed window may be destroyed (destroy_guard.h).
  DestroyGuard destroyGuard_;
};

// Closes `window` by the program's forced close: a tool window through
// forceClose(), any other window by close().
void forceCloseWindow(QWidget* window);

}  // namespace tev::ui
