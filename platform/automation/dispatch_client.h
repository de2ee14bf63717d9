#pragma once
// The caller's side of dispatch: calls an object's members by name or by
// DISPID and reads the outputs back. Generated client proxies sit on it.
//
//   DispatchClient amp(object);
//   std::int32_t rc = -1;
//   std::int16_t top = 0;
//   amp.method(40, &rc, ch, &top, ...);     // values in, pointers out
//   amp.put("CycleTime", Variant(20));
//   std::vector<Variant> args{Variant(3), Variant()};   // outputs read back
//   amp.call("GetT0", args, &result);                    // from args[1]
//
// Names are resolved once and cached. The last failure's details stay in
// lastError() until the next call. A client serves one thread at a time:
// every call writes its last error and the name cache, so a thread that calls
// the object while another does uses a client of its own (the object is
// shared, the client is not).

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/automation/dispatch.h"

namespace tev::automation {

class DispatchClient {
 public:
  explicit DispatchClient(std::shared_ptr<IDispatch> object = {}) : object_(std::move(object)) {}

  const std::shared_ptr<IDispatch>& object() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // The DISPID of a member name (any case).
  std::pair<HResult, DispId> idOf(std::string_view name);

  // Plain calls: arguments in natural order, outputs passed as references.
  HResult invoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result = nullptr);
  HResult invoke(std::string_view name, InvokeKind kind, std::span<Variant> args, Variant* result = nullptr);

  // A method call whose outputs come back in `args`: each element that the
  // member declares out or in-out is passed as a reference to that element.
  // Needs the object's type information; without it the arguments go as
  // they are.
  HResult call(DispId dispid, std::vector<Variant>& args, Variant* result = nullptr);
  HResult call(std::string_view name, std::vector<Variant>& args, Variant* result = nullptr);

  HResult get(DispId dispid, Variant& value);
  HResult get(std::string_view name, Variant& value);
  HResult put(DispId dispid, Variant value);
  HResult put(std::string_view name, Variant value);
  HResult putRef(DispId dispid, std::shared_ptr<IDispatch> object);

  // A typed method call: values are in-arguments (narrow strings count as
  // UTF-8), non-const pointers are outputs whose current value goes in and
  // whose new value is converted back to the pointee's type. `result` (a
  // pointer to any convertible type, or nullptr) receives the retval. A
  // failed conversion back makes the call's result that failure.
  template <class R, class... A>
  HResult method(DispId dispid, R* result, A&&... args);
  template <class R, class... A>
  HResult method(std::string_view name, R* result, A&&... args);
  template <class... A>
  HResult method(DispId dispid, std::nullptr_t, A&&... args) {
    return method(dispid, static_cast<Variant*>(nullptr), std::forward<A>(args)...);
  }
  template <class... A>
  HResult method(std::string_view name, std::nullptr_t, A&&... args) {
    return method(name, static_cast<Variant*>(nullptr), std::forward<A>(args)...);
  }
  // A typed property get.
  template <class R>
  HResult get(DispId dispid, R* value);
  template <class R>
  HResult get(std::string_view name, R* value) {
    const auto [hr, dispid] = idOf(name);
    return failed(hr) ? hr : get(dispid, value);
  }

  const InvokeError& lastError() const { return lastError_; }
  // The last failure as text: code name and message.
  std::string lastMessage() const;

 private:
  template <class A>
  static constexpr bool isOutput() {
    using D = std::remove_cvref_t<A>;
    return std::is_pointer_v<D> && !std::is_const_v<std::remove_pointer_t<D>>;
  }
  template <class A>
  static Variant inValue(A&& a);
  template <class R>
  static HResult readBack(const Variant& from, R* to);

  std::shared_ptr<IDispatch> object_;
  std::map<std::string, DispId> ids_;  // lower-case name -> DISPID
  InvokeError lastError_;
  HResult lastResult_ = S_OK;
};

template <class A>
Variant DispatchClient::inValue(A&& a) {
  using D = std::remove_cvref_t<A>;
  if constexpr (std::is_same_v<D, Variant>) {
    return a;
  } else if constexpr (std::is_convertible_v<A, std::string_view>) {
    return Variant::fromUtf8(std::string_view(a));
  } else if constexpr (std::is_convertible_v<A, std::u16string_view>) {
    return Variant(std::u16string_view(a));
  } else {
    return toVariant(a);
  }
}

template <class R>
HResult DispatchClient::readBack(const Variant& from, R* to) {
  if (!to) return S_OK;
  if constexpr (std::is_same_v<R, Variant>) {
    *to = from.deref();
    return S_OK;
  } else {
    return from.as(*to);
  }
}

template <class R, class... A>
HResult DispatchClient::method(DispId dispid, R* result, A&&... args) {
  constexpr std::size_t n = sizeof...(A);
  std::array<Variant, n> outputs;  // what output references point to
  std::array<Variant, n> passed;
  std::size_t i = 0;
  auto prepare = [&](auto&& a) {
    if constexpr (isOutput<decltype(a)>()) {
      outputs[i] = a ? inValue(*a) : Variant();
      passed[i] = Variant::ref(outputs[i]);
    } else {
      passed[i] = inValue(std::forward<decltype(a)>(a));
    }
    ++i;
  };
  (prepare(std::forward<A>(args)), ...);
  (void)prepare;  // unused for a call without arguments
  Variant value;
  HResult hr = invoke(dispid, InvokeKind::Method, passed, &value);
  i = 0;
  auto finish = [&](auto&& a) {
    if constexpr (isOutput<decltype(a)>()) {
      const HResult back = readBack(outputs[i], a);
      if (succeeded(hr) && failed(back)) hr = back;
    }
    ++i;
  };
  (finish(args), ...);
  (void)finish;
  if (succeeded(hr)) {
    const HResult back = readBack(value, result);
    if (failed(back)) hr = back;
  }
  return hr;
}

template <class R, class... A>
HResult DispatchClient::method(std::string_view name, R* result, A&&... args) {
  const auto [hr, dispid] = idOf(name);
  if (failed(hr)) return hr;
  return method(dispid, result, std::forward<A>(args)...);
}

template <class R>
HResult DispatchClient::get(DispId dispid, R* value) {
  Variant v;
  const HResult hr = get(dispid, v);
  if (failed(hr)) return hr;
  return readBack(v, value);
}

}  // namespace tev::automation
