/*
 * Ties the page's widget to its model: activate builds the widget and fills it from the model,
 * edits mark the model dirty and notify the site, and apply hands the edit's text back to the
 * model. The widget exists only between activate and deactivate, and without it show, move and
 * apply return E_UNEXPECTED.
 */
#include "link/ampprop/amp_prop.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "link/control/amp_prop_script.h"
#include "link/control/amp_typelib.h"

namespace tev::link::ampprop {

using automation::HResult;
using automation::S_OK;

AmpProp::AmpProp()
    : errorBox_(
          [](QWidget* page, const QString& title, const QString& text) { QMessageBox::warning(page, title, text); }) {}

AmpProp::~AmpProp() { deactivate(); }

PageInfo AmpProp::pageInfo() const {
  // The size depends on font metrics, so a parentless widget is built just to be measured; this
  // also works while the page is inactive.
  const AmpPropWidget probe;
  return {kTitle, probe.pageSize(), {}, {}};
}

HResult AmpProp::setObjects(std::vector<std::shared_ptr<automation::IDispatch>> objects) {
  model_.setObjects(std::move(objects));
  return S_OK;
}

HResult AmpProp::activate(QWidget* parent, const QRect& rect) {
  // Activating again replaces the widget, so text typed but not applied is lost.
  deactivate();
  widget_ = new AmpPropWidget(parent);
  widget_->move(rect.topLeft());
  // Filled when the dialog is created; setting the text is no edit.
  if (!model_.objects().empty()) widget_->edit()->setText(QString::fromStdString(model_.initialText()));
  widget_->setOnEdited([this] {
    model_.markDirty();
    if (!site_) return;
    // The site is the host's code and may release the page.
    std::shared_ptr<AmpProp> self = weak_from_this().lock();
    site_->onPageDirty();
    // A count of 1 means that everyone else let go during the call; the zero timer's lambda then
    // holds the last reference until the event loop runs it.
    if (self && self.use_count() == 1) QTimer::singleShot(0, [last = std::move(self)] {});
  });
  return S_OK;
}

HResult AmpProp::deactivate() {
  // The QPointer is already null if the parent deleted the widget first, and deleting null does
  // nothing.
  delete widget_.data();
  widget_ = nullptr;
  return S_OK;
}

HResult AmpProp::show(bool visible) {
  if (!widget_) return automation::E_UNEXPECTED;
  widget_->setVisible(visible);
  return S_OK;
}

HResult AmpProp::move(const QRect& rect) {
  if (!widget_) return automation::E_UNEXPECTED;
  widget_->move(rect.topLeft());
  return S_OK;
}

HResult AmpProp::apply() {
  if (!widget_) return automation::E_UNEXPECTED;
  const AmpPropModel::ApplyResult result = model_.apply(widget_->edit()->text().toStdString());
  if (automation::failed(result.hr)) {
    if (errorBox_) errorBox_(widget_, "Error", QString::fromStdString(result.error));
    return result.hr;
  }
  return S_OK;
}

HResult AmpProp::doInvoke(automation::DispId dispid, automation::InvokeKind, std::span<automation::Variant>,
                          automation::Variant*, automation::InvokeError* error) {
  if (error) error->message = "AmpProp has no member with DISPID " + std::to_string(dispid);
  return automation::DISP_E_MEMBERNOTFOUND;
}

const automation::ServerModule& ampPropServerModule() {
  static const automation::ServerModule module{
      {{control::kClsidAmpProp, control::kAmpPropProgId, control::kAmpPropVersionedProgId,
        [] { return std::make_shared<AmpProp>(); }}},
      control::kAmpPropScript,
      control::ampPropReplacements(),
      nullptr,
      {},
  };
  return module;
}

}  // namespace tev::link::ampprop
