#pragma once
// The property page AmpProp of the link control: a page object that a design
// host creates by ProgID (TEV09PRO.AmpProp), hands the controls to edit and
// shows; it edits CycleTime. It has no automation members of its own.

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "link/ampprop/amp_prop_model.h"
#include "link/ampprop/amp_prop_widget.h"
#include "link/ampprop/property_page.h"
#include "platform/automation/server.h"

namespace tev::link::ampprop {

class AmpProp : public automation::IDispatch,
                public PropertyPage,
                public automation::ModuleObject,
                public std::enable_shared_from_this<AmpProp> {
 public:
  // The page's title (string 104); its help file and documentation strings are empty.
  static constexpr const char* kTitle = "TevH6-Link Control(PRO) Property";

  // Shows the failure of an apply over the page: by default a message box
  // titled "Error" with the exclamation icon.
  using ErrorBox = std::function<void(QWidget* page, const QString& title, const QString& text)>;

  AmpProp();
  ~AmpProp() override;

  void setErrorBox(ErrorBox box) { errorBox_ = std::move(box); }
  // The page's widget while active, else null. A site may let the page go
  // while it is told of an edit: the page then stays until the edit's
  // notification is over and the event loop runs again, so that its widget
  // is not deleted inside its own signal.
  AmpPropWidget* widget() const { return widget_; }

  void setPageSite(std::shared_ptr<PropertyPageSite> site) override { site_ = std::move(site); }
  PageInfo pageInfo() const override;
  automation::HResult setObjects(std::vector<std::shared_ptr<automation::IDispatch>> objects) override;
  automation::HResult activate(QWidget* parent, const QRect& rect) override;
  automation::HResult deactivate() override;
  automation::HResult show(bool visible) override;
  automation::HResult move(const QRect& rect) override;
  bool isPageDirty() const override { return model_.dirty(); }
  automation::HResult apply() override;

 protected:
  automation::HResult doInvoke(automation::DispId dispid, automation::InvokeKind kind,
                               std::span<automation::Variant> args, automation::Variant* result,
                               automation::InvokeError* error) override;

 private:
  AmpPropModel model_;
  QPointer<AmpPropWidget> widget_;
  std::shared_ptr<PropertyPageSite> site_;
  ErrorBox errorBox_;
};

// The module libTEV09PROAmpProp.so as an automation server: the class AmpProp
// and its registry script.
const automation::ServerModule& ampPropServerModule();

}  // namespace tev::link::ampprop
