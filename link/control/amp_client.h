#pragma once
// The tool program's view of the link control: a proxy whose member functions
// read like IAmp's own, expanded from the same member table as the control,
// and call the control through its dispatch interface by DISPID.
//
//   AmpClient amp(ClassRegistry().createObject(kAmpProgId).object);
//   std::int32_t rc = RET_NG;
//   amp.put_CycleTime(10);
//   amp.OpenPort(3, &rc);
//   std::int16_t count = 0, top = 0, main = 0, sub = 0;
//   std::int32_t exp = 0, value = 0, key = 0;
//   std::u16string prompt;
//   amp.GetParam(ch, 320, 0, &count, &exp, &value, &top, &main, &sub, &key, &rc, &prompt);
//
// Parameters are in declaration order: in-parameters by value, outputs and
// the retval (last) through pointers. An output's current value goes in with
// the call (members leave outputs they do not fill as the caller had them);
// a null pointer drops that output. Each call returns the member's HRESULT;
// outputs are read back also when it fails, the retval only when it succeeds.
//
// Link: tev_amp_contract (no Qt, no engine).

#include <array>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "link/control/amp_events.h"
#include "link/control/amp_params.h"
#include "link/control/amp_typelib.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch_client.h"

namespace tev::link::control {

namespace client_detail {

template <class T>
struct InArg {
  const T& value;
};
template <class T>
struct OutArg {
  T* target;
};
template <class T>
struct RetArg {
  T* target;
};
template <class T>
InArg<std::remove_cvref_t<T>> inArg(const T& value) {
  return {value};
}
template <class T>
OutArg<T> outArg(T* target) {
  return {target};
}
template <class T>
RetArg<T> retArg(T* target) {
  return {target};
}

template <class A>
struct ArgKind {
  static constexpr bool in = false;
  static constexpr bool ret = false;
};
template <class T>
struct ArgKind<InArg<T>> {
  static constexpr bool in = true;
  static constexpr bool ret = false;
};
template <class T>
struct ArgKind<RetArg<T>> {
  static constexpr bool in = false;
  static constexpr bool ret = true;
};

// Calls member `dispid` with the arguments in declaration order.
template <class... A>
automation::HResult callMember(automation::DispatchClient& client, DispId dispid, automation::InvokeKind kind,
                               A... args) {
  using automation::Variant;
  constexpr std::size_t n = sizeof...(A);
  std::array<Variant, n> outputs;  // what the references of out-parameters point to
  std::vector<Variant> passed;
  passed.reserve(n);
  std::size_t i = 0;
  auto prepare = [&](auto& a) {
    using Arg = std::remove_cvref_t<decltype(a)>;
    if constexpr (ArgKind<Arg>::in) {
      passed.push_back(automation::toVariant(a.value));
    } else if constexpr (!ArgKind<Arg>::ret) {
      if (a.target) outputs[i] = automation::toVariant(*a.target);
      passed.push_back(Variant::ref(outputs[i]));
    }
    ++i;
  };
  (prepare(args), ...);
  Variant result;
  const automation::HResult hr = client.invoke(dispid, kind, passed, &result);
  i = 0;
  auto finish = [&](auto& a) {
    using Arg = std::remove_cvref_t<decltype(a)>;
    if constexpr (ArgKind<Arg>::ret) {
      if (a.target && automation::succeeded(hr)) result.as(*a.target);
    } else if constexpr (!ArgKind<Arg>::in) {
      if (a.target) outputs[i].as(*a.target);
    }
    ++i;
  };
  (finish(args), ...);
  (void)prepare;
  (void)finish;
  return hr;
}

}  // namespace client_detail

#define TEV_AMP_CLIENT_IN(name, type, enumeration) ::tev::link::control::client_detail::inArg(name)
#define TEV_AMP_CLIENT_OUT(name, type, enumeration) ::tev::link::control::client_detail::outArg(name)
#define TEV_AMP_CLIENT_RET(name, type, enumeration) ::tev::link::control::client_detail::retArg(name)

class AmpClient {
 public:
  explicit AmpClient(std::shared_ptr<automation::IDispatch> object = {}) : client_(std::move(object)) {}

  const std::shared_ptr<automation::IDispatch>& object() const { return client_.object(); }
  explicit operator bool() const { return static_cast<bool>(client_); }
  // The plain dispatch client underneath (calls by name, last error).
  automation::DispatchClient& dispatch() { return client_; }

  // Connects an event sink (an AmpEventSink, or any dispatch object that
  // answers the DISPIDs of _IAmpEvents); the cookie disconnects it.
  automation::HResult advise(std::shared_ptr<automation::IDispatch> sink, automation::ConnectionPoint::Cookie* cookie) {
    const auto point = connectionPoint();
    return point ? point->advise(std::move(sink), cookie) : automation::E_NOINTERFACE;
  }
  automation::HResult unadvise(automation::ConnectionPoint::Cookie cookie) {
    const auto point = connectionPoint();
    return point ? point->unadvise(cookie) : automation::E_NOINTERFACE;
  }

#define TEV_AMP_CLIENT_METHOD(name, id)                                                     \
  automation::HResult name(TEV_IAMP_SIGNATURE(name)) {                                      \
    return client_detail::callMember(                                                       \
        client_, id, automation::InvokeKind::Method,                                        \
        TEV_IAMP_PARAMS_##name(TEV_AMP_CLIENT_IN, TEV_AMP_CLIENT_OUT, TEV_AMP_CLIENT_RET)); \
  }
#define TEV_AMP_CLIENT_PROPERTY(name, id, type)                                                                       \
  automation::HResult get_##name(OutParam<automation::VarType::type> value) {                                         \
    return client_detail::callMember(client_, id, automation::InvokeKind::PropertyGet, client_detail::retArg(value)); \
  }                                                                                                                   \
  automation::HResult put_##name(InParam<automation::VarType::type> value) {                                          \
    return client_detail::callMember(client_, id, automation::InvokeKind::PropertyPut, client_detail::inArg(value));  \
  }
  TEV_IAMP_MEMBERS(TEV_AMP_CLIENT_METHOD, TEV_AMP_CLIENT_PROPERTY)
#undef TEV_AMP_CLIENT_PROPERTY
#undef TEV_AMP_CLIENT_METHOD

 private:
  std::shared_ptr<automation::ConnectionPoint> connectionPoint() const {
    const auto container = automation::query<automation::ConnectionPointContainer>(client_.object());
    return container ? container->findConnectionPoint(kIidAmpEvents) : nullptr;
  }

  automation::DispatchClient client_;
};

}  // namespace tev::link::control
