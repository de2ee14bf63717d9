#pragma once
// The main window's link control: created by ProgID through the class registry
// (or, for a fresh build, found beside the program), given the UI thread's
// apartment through its site, and made the program context's cAmp(). The apartment's
// descriptor is watched by the Qt event loop, so the control's events run on
// the UI thread whenever its worker threads hand them over.

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/automation/apartment.h"
#include "platform/automation/dispatch.h"
#include "tool/shell/amp/amp_proxy.h"
#include "tool/shell/link/answer_router.h"

class QSocketNotifier;

namespace tev::shell {

class ProgramContext;

class LinkControlHost : public QObject {
  Q_OBJECT
 public:
  explicit LinkControlHost(ProgramContext& context, QObject* parent = nullptr);
  ~LinkControlHost() override;

  // Creates the control and attaches it; false with the reason in `error`
  // (the program then works offline only).
  bool create(std::string* error = nullptr);
  // Attaches a control made elsewhere (tests).
  void attach(std::shared_ptr<automation::IDispatch> control);
  // Connects the control's events: DataRecieved and CyclicRecieved go straight
  // to the context's router, which hands each answer to the window that asked
  // for it; OnError goes to the wrappers, then to `onError` (the main window
  // handles it itself).
  bool connectEvents(std::function<void(std::int32_t ch, std::int32_t error)> onError);

  const std::shared_ptr<automation::Apartment>& apartment() const { return apartment_; }

 private:
  ProgramContext& context_;
  std::shared_ptr<automation::Apartment> apartment_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tev::shell
