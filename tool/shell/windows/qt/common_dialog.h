#pragma once
// The base of the common windows: a dialog built from its control table, on
// the loaded-window list from its load to its unload, with a veto on its
// close and a hook for its first activation.
//
// Every way a dialog ends (a button's accept or reject, Esc, the close box)
// goes through done(), which asks queryUnload() first; an accepted close runs
// unloading() and takes the dialog off the loaded-window list. A dialog
// "without control box" has no close button in its title bar, and Esc does
// not close it unless `escapeCloses` is set. The first activation runs at the
// dialog's first WindowActivate, or right after it is first shown when the
// platform does not activate it. A dialog that deletes itself on its close
// is destroyed only once nothing may still hold it (ui::DestroyGuard).

#include <QDialog>

#include "tool/ui/control_table.h"
#include "tool/ui/destroy_guard.h"
#include "tool/ui/window_builder.h"

namespace tev::windows {

struct DialogOptions {
  bool controlBox = false;     // a close button in the title bar
  bool escapeCloses = false;   // Esc rejects the dialog
  bool localize = true;        // vLocalizeForm after building
  bool deleteOnClose = false;  // for modeless dialogs nobody owns
};

class CommonDialog : public QDialog {
  Q_OBJECT
 public:
  CommonDialog(const ui::WindowLayout& layout, QWidget* owner, DialogOptions options = {});
  ~CommonDialog() override;

  const ui::ControlMap& controls() const { return controls_; }
  bool unloaded() const { return unloaded_; }

  void done(int result) override;

 protected:
  virtual bool queryUnload() { return true; }
  virtual void unloading() {}
  virtual void firstActivate() {}

  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void runFirstActivation();

  ui::ControlMap controls_;
  DialogOptions options_;
  ui::DestroyGuard destroyGuard_;
  bool activated_ = false;
  bool unloaded_ = false;
};

// Centres `window` over `owner`, or on the screen without one (or when the
// owner is not visible), kept wholly on the owner's screen.
void centreOver(QWidget* window, QWidget* owner);

}  // namespace tev::windows
