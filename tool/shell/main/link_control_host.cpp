/*
 * Ties the link control to the Qt event loop: the apartment's descriptor wakes a notifier, which
 * pumps the apartment. create() makes the control and passes it to attach(), which gives it a site
 * before the context takes it over.
 */
#include "tool/shell/main/link_control_host.h"

#include <QSocketNotifier>

#include "platform/automation/class_registry.h"
#include "platform/automation/site.h"
#include "tool/shell/context/program_context.h"

namespace tev::shell {

LinkControlHost::LinkControlHost(ProgramContext& context, QObject* parent)
    : QObject(parent), context_(context), apartment_(automation::Apartment::create()) {
  notifier_ = new QSocketNotifier(apartment_->fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { apartment_->pump(); });
}

LinkControlHost::~LinkControlHost() {
  // The events are disconnected while the context still has the control. The apartment is closed
  // explicitly because others can share its ownership.
  context_.cAmp().disconnectEvents();
  context_.attachAmp(nullptr);
  apartment_->close();
}

bool LinkControlHost::create(std::string* error) {
  const automation::ClassRegistry registry;
  automation::CreateResult created = registry.createObject(amp::kProgId);
  if (!created) {
    if (error) *error = created.error;
    return false;
  }
  attach(created.object);
  return true;
}

void LinkControlHost::attach(std::shared_ptr<automation::IDispatch> control) {
  // A control without this interface is attached without a site.
  if (auto withSite = automation::query<automation::ObjectWithSite>(control)) {
    withSite->setSite(std::make_shared<automation::SimpleClientSite>(apartment_));
  }
  context_.attachAmp(std::move(control));
}

bool LinkControlHost::connectEvents(std::function<void(std::int32_t ch, std::int32_t error)> onError) {
  return connectAnswerEvents(context_, std::move(onError));
}

}  // namespace tev::shell
