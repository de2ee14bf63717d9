#pragma once
// The property-page capability: what a design host asks of a page object to
// show it in its properties dialog and to write the edited values back to the
// objects it was given. Reach it with automation::query<PropertyPage>(object).

#include <QRect>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/dispatch.h"

class QWidget;

namespace tev::link::ampprop {

// The host's side of a page: told when the page's content changed.
class PropertyPageSite {
 public:
  virtual ~PropertyPageSite() = default;
  // The page is dirty and wants validation before the host applies it.
  virtual void onPageDirty() = 0;
};

struct PageInfo {
  std::string title;
  QSize size;  // in pixels
  std::string helpFile;
  std::string docString;
};

class PropertyPage {
 public:
  virtual ~PropertyPage() = default;
  virtual void setPageSite(std::shared_ptr<PropertyPageSite> site) = 0;
  virtual PageInfo pageInfo() const = 0;
  // The objects whose properties the page edits (the first one fills the page).
  virtual automation::HResult setObjects(std::vector<std::shared_ptr<automation::IDispatch>> objects) = 0;
  // Creates the page's widget inside `parent` at `rect`; deactivate() destroys it.
  virtual automation::HResult activate(QWidget* parent, const QRect& rect) = 0;
  virtual automation::HResult deactivate() = 0;
  virtual automation::HResult show(bool visible) = 0;
  virtual automation::HResult move(const QRect& rect) = 0;
  virtual bool isPageDirty() const = 0;
  // Writes the page's values to every object: S_OK, or E_FAIL after telling
  // the user why.
  virtual automation::HResult apply() = 0;
};

}  // namespace tev::link::ampprop
