#include "tool/shell/main/link_control_host.h"

#include <QSocketNotifier>

#include "platform/automation/class_registry.h"
#include "platform/automation/site.h"
#include "tool/shell/link/link_globals.h"

namespace tev::shell {

LinkControlHost::LinkControlHost(QObject* parent) : QObject(parent), apartment_(automation::Apartment::create()) {
  notifier_ = new QSocketNotifier(apartment_->fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { apartment_->pump(); });
}

LinkControlHost::~LinkControlHost() {
  cAmp().disconnectEvents();
  attachAmp(nullptr);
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
  if (auto withSite = automation::query<automation::ObjectWithSite>(control)) {
    withSite->setSite(std::make_shared<automation::SimpleClientSite>(apartment_));
  }
  attachAmp(std::move(control));
}

bool LinkControlHost::connectEvents(AnswerRouter& router,
                                    std::function<void(std::int32_t ch, std::int32_t error)> onError) {
  return connectAnswerEvents(cAmp(), router, std::move(onError));
}

}  // namespace tev::shell
