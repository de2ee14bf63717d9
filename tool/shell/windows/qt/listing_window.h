#pragma once
// frmListing, a developers' window: the drive-type definition list beside
// the working parameter list (listing_model.h). Sizable; the list keeps its
// margins to the window's edges. "Read" fills the list; "Save" does nothing.

#include <QWidget>

#include "tool/ui/destroy_guard.h"

class QTreeWidget;

namespace tev::windows {

class ShellAccess;

class ListingWindow : public QWidget {
  Q_OBJECT
 public:
  // Shown without modality; it deletes itself when it closes, once nothing
  // may still hold it (ui::DestroyGuard).
  ListingWindow(ShellAccess& access, QWidget* owner);
  ~ListingWindow() override;

  QTreeWidget* lvObj() const { return list_; }
  // The Read button: the eleven columns and one row per definition record.
  void read();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  ShellAccess& access_;
  ui::DestroyGuard destroyGuard_;
  QTreeWidget* list_;
  int marginWidth_ = 0;   // the window's width minus the list's
  int marginHeight_ = 0;  // the window's height minus the list's
};

}  // namespace tev::windows
