#pragma once
// The main window's link control: created by ProgID through the class registry
// (or, for a fresh build, found beside the program), given the UI thread's
// apartment through its site, and made the program's cAmp(). The apartment's
// descriptor is watched by the Qt event loop, so the control's events run on
// the UI thread whenever its worker threads hand them over.

#include <QObject>
#include <memory>
#include <string>

#include "platform/automation/apartment.h"
#include "platform/automation/dispatch.h"
#include "tool/shell/link/amp_proxy.h"

class QSocketNotifier;

namespace tev::shell {

class LinkControlHost : public QObject {
  Q_OBJECT
 public:
  explicit LinkControlHost(QObject* parent = nullptr);
  ~LinkControlHost() override;

  // Creates the control and attaches it; false with the reason in `error`
  // (the program then works offline only).
  bool create(std::string* error = nullptr);
  // Attaches a control made elsewhere (tests).
  void attach(std::shared_ptr<automation::IDispatch> control);
  // Connects the program's handlers to the control's events.
  bool connectEvents(AmpEventHandlers handlers);

  const std::shared_ptr<automation::Apartment>& apartment() const { return apartment_; }

 private:
  std::shared_ptr<automation::Apartment> apartment_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tev::shell
