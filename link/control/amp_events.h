#pragma once
// The events of _IAmpEvents on both sides, expanded from the member table:
//  - fireDataRecieved(point, Ch, KeyCode), fireCyclicRecieved(...),
//    fireOnError(...) for the control;
//  - AmpEventSink for a host: a dispatch object to connect to the control's
//    connection point, which calls onDataRecieved, onCyclicRecieved and
//    onOnError with the event's typed arguments.
//
//   auto sink = std::make_shared<AmpEventSink>();
//   sink->onDataRecieved = [&](std::int32_t ch, std::int32_t key) { ... };
//   amp.advise(sink, &cookie);

#include <cstdint>
#include <functional>
#include <memory>

#include "link/control/amp_params.h"
#include "link/control/amp_typelib.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_table.h"

#define TEV_AMP_EVENT_VALUE(name, type, enumeration) ::tev::automation::toVariant(name)
#define TEV_AMP_EVENT_NAME(name, type, enumeration) name
#define TEV_AMP_EVENT_TYPE(name, type, enumeration) ::tev::link::control::InParam<::tev::automation::VarType::type>

namespace tev::link::control {

// Fires an event to every sink of `point`, in the order of connection; the
// number of sinks called.
#define TEV_AMP_FIRE(name, id)                                                                                 \
  inline std::size_t fire##name(automation::ConnectionPoint& point,                                            \
                                TEV_IAMP_PARAMS_##name(TEV_AMP_DECL_IN, TEV_AMP_DECL_OUT, TEV_AMP_DECL_OUT)) { \
    return point.fire(eventid::name, {TEV_IAMP_PARAMS_##name(TEV_AMP_EVENT_VALUE, , )});                       \
  }
TEV_IAMP_EVENTS(TEV_AMP_FIRE)
#undef TEV_AMP_FIRE

class AmpEventSink : public automation::DispatchObject<AmpEventSink> {
 public:
#define TEV_AMP_SINK_HANDLER(name, id)                                                                    \
  std::function<void(TEV_IAMP_PARAMS_##name(TEV_AMP_EVENT_TYPE, , ))> on##name;                           \
  automation::HResult name(TEV_IAMP_PARAMS_##name(TEV_AMP_DECL_IN, TEV_AMP_DECL_OUT, TEV_AMP_DECL_OUT)) { \
    if (on##name) on##name(TEV_IAMP_PARAMS_##name(TEV_AMP_EVENT_NAME, , ));                               \
    return automation::S_OK;                                                                              \
  }
  TEV_IAMP_EVENTS(TEV_AMP_SINK_HANDLER)
#undef TEV_AMP_SINK_HANDLER

  static const automation::DispatchTable<AmpEventSink>& dispatchTable() {
#define TEV_AMP_SINK_BIND(name, id) .bind(eventid::name, automation::InvokeKind::Method, &AmpEventSink::name)
    static const auto table =
        automation::DispatchTable<AmpEventSink>(ampEventsInterface()) TEV_IAMP_EVENTS(TEV_AMP_SINK_BIND);
#undef TEV_AMP_SINK_BIND
    return table;
  }
};

}  // namespace tev::link::control
