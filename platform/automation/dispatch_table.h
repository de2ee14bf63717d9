#pragma once
// Binds an interface's member table to the member functions of a C++ class,
// and implements dispatch from it: find the member by (DISPID, kind), check
// the argument count (DISP_E_BADPARAMCOUNT), convert each in-argument to the
// declared type (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW), hand out-parameters
// to the handler as pointers and write them back through the caller's
// references, and put the retval into the result.
//
// A handler is a member function of T that returns HResult (or void for
// S_OK) and takes the member's parameters in declaration order:
//   in  of type I2, I4, R4, R8, Bool, BStr, Dispatch, Variant
//       -> std::int16_t, std::int32_t (or a 32-bit enum), float, double, bool,
//          std::u16string (by value or const&), std::shared_ptr<IDispatch>, Variant
//   out, in-out and retval -> a pointer to the same types.
// An out-parameter starts with the caller's current value converted to the
// declared type (zero when it does not convert), so a handler that leaves it
// alone leaves the caller's value as it was. Out-parameters must be passed as
// references; a value in their place is a type mismatch. Outputs are written
// back whatever the handler returns. A handler that throws gives
// E_OUTOFMEMORY (std::bad_alloc) or E_FAIL; nothing is written back then.
//
//   class Counter : public DispatchObject<Counter> {
//    public:
//     static const DispatchTable<Counter>& dispatchTable();
//     HResult add(std::int16_t delta, std::int32_t* total);
//   };
//   const DispatchTable<Counter>& Counter::dispatchTable() {
//     static const auto table = DispatchTable<Counter>(counterInterface())
//                                   .method("Add", &Counter::add);
//     return table;
//   }
//
// A mismatch between a handler's signature and its member's declaration, and
// members left without a handler, are listed by problems(); such members
// answer E_NOTIMPL. Each control's tests check that problems() is empty.

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/dispatch.h"

namespace tev::automation {

namespace detail {

// The description the member being called set for its failure, cleared.
std::string takeErrorDescription();

// The default value of a declared type (what an out-parameter starts from
// when the caller's value does not convert).
Variant defaultOf(VarType type);

// Converts the caller's arguments into the handler's values, one per
// declared parameter (retval included). Returns the failure and fills
// `error` when an argument does not fit.
HResult prepareFrame(const MemberDesc& member, std::span<Variant> args, std::vector<Variant>& frame,
                     InvokeError* error);
// Writes outputs back: out and in-out through the caller's references, the
// retval into *result.
void finishFrame(const MemberDesc& member, std::span<Variant> args, std::vector<Variant>& frame, Variant* result);
void setError(InvokeError* error, int argIndex, std::string message);

template <class A>
struct HandlerArg {
  using Decayed = std::remove_cvref_t<A>;
  static constexpr bool isPointer = std::is_pointer_v<Decayed>;
  using Value = std::remove_cv_t<std::conditional_t<isPointer, std::remove_pointer_t<Decayed>, Decayed>>;
};

// Whether a handler argument of type A fits parameter `p`.
template <class A>
bool argumentFits(const ParamDesc& p) {
  using Traits = HandlerArg<A>;
  if constexpr (!AutomationValue<typename Traits::Value>) {
    return false;
  } else {
    if (Traits::isPointer != (p.dir != ParamDir::In)) return false;
    if (Traits::isPointer && std::is_const_v<std::remove_pointer_t<typename Traits::Decayed>>) return false;
    return VarTypeOf<typename Traits::Value>::value == p.type;
  }
}

template <class Obj, class Fn, class R, class... A, std::size_t... I>
HResult callHandler(Obj& object, Fn fn, std::span<Variant> frame, std::index_sequence<I...>) {
  std::tuple<typename HandlerArg<A>::Value...> values;
  (frame[I].as(std::get<I>(values)), ...);
  auto pass = [&]<std::size_t K>() -> decltype(auto) {
    using Arg = std::tuple_element_t<K, std::tuple<A...>>;
    if constexpr (HandlerArg<Arg>::isPointer) {
      return &std::get<K>(values);
    } else {
      return static_cast<std::tuple_element_t<K, std::tuple<typename HandlerArg<A>::Value...>>&>(std::get<K>(values));
    }
  };
  HResult hr = S_OK;
  if constexpr (std::is_void_v<R>) {
    (object.*fn)(pass.template operator()<I>()...);
  } else {
    hr = (object.*fn)(pass.template operator()<I>()...);
  }
  auto writeBack = [&]<std::size_t K>() {
    using Arg = std::tuple_element_t<K, std::tuple<A...>>;
    if constexpr (HandlerArg<Arg>::isPointer) frame[K] = toVariant(std::get<K>(values));
  };
  (writeBack.template operator()<I>(), ...);
  (void)writeBack;  // unused for a member without parameters
  (void)pass;
  return hr;
}

}  // namespace detail

template <class T>
class DispatchTable {
 public:
  // Called with the object and one value per declared parameter, already
  // converted to the declared types; writes out-values into the frame.
  using Handler = std::function<HResult(T& object, std::span<Variant> frame)>;

  explicit DispatchTable(InterfaceDesc desc) : desc_(std::move(desc)), handlers_(desc_.members.size()) {
    for (std::size_t i = 0; i < desc_.members.size(); ++i) {
      index_.emplace(std::pair{desc_.members[i].dispid, desc_.members[i].kind}, i);
    }
  }

  const InterfaceDesc& desc() const { return desc_; }

  // Binds member `name` (any case) of `kind` to `fn`.
  template <class R, class... A>
  DispatchTable& bind(std::string_view name, InvokeKind kind, R (T::*fn)(A...)) {
    return bindTyped<R, A...>(memberIndex(name, kind), fn);
  }
  template <class R, class... A>
  DispatchTable& bind(std::string_view name, InvokeKind kind, R (T::*fn)(A...) const) {
    return bindTyped<R, A...>(memberIndex(name, kind), fn);
  }
  template <class R, class... A>
  DispatchTable& bind(DispId dispid, InvokeKind kind, R (T::*fn)(A...)) {
    return bindTyped<R, A...>(memberIndex(dispid, kind), fn);
  }
  template <class R, class... A>
  DispatchTable& bind(DispId dispid, InvokeKind kind, R (T::*fn)(A...) const) {
    return bindTyped<R, A...>(memberIndex(dispid, kind), fn);
  }
  template <class Fn>
  DispatchTable& method(std::string_view name, Fn fn) {
    return bind(name, InvokeKind::Method, fn);
  }
  template <class Fn>
  DispatchTable& getter(std::string_view name, Fn fn) {
    return bind(name, InvokeKind::PropertyGet, fn);
  }
  template <class Fn>
  DispatchTable& setter(std::string_view name, Fn fn) {
    return bind(name, InvokeKind::PropertyPut, fn);
  }
  template <class Fn>
  DispatchTable& refSetter(std::string_view name, Fn fn) {
    return bind(name, InvokeKind::PropertyPutRef, fn);
  }
  // A handler that works on the converted frame itself.
  DispatchTable& bindFrame(DispId dispid, InvokeKind kind, Handler handler) {
    const std::size_t i = memberIndex(dispid, kind);
    if (i < handlers_.size()) handlers_[i] = std::move(handler);
    return *this;
  }

  HResult invoke(T& object, DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result,
                 InvokeError* error) const {
    const auto found = index_.find({dispid, kind});
    if (found == index_.end()) {
      detail::setError(error, -1,
                       desc_.name + " has no " + invokeKindName(kind) + " with DISPID " + std::to_string(dispid));
      return DISP_E_MEMBERNOTFOUND;
    }
    const MemberDesc& member = desc_.members[found->second];
    const Handler& handler = handlers_[found->second];
    if (!handler) {
      detail::setError(error, -1, desc_.name + "." + member.name + " is not implemented");
      return E_NOTIMPL;
    }
    try {
      std::vector<Variant> frame;
      const HResult prepared = detail::prepareFrame(member, args, frame, error);
      if (failed(prepared)) return prepared;
      detail::takeErrorDescription();
      const HResult hr = handler(object, frame);
      detail::finishFrame(member, args, frame, result);
      std::string description = detail::takeErrorDescription();
      if (failed(hr) && !description.empty()) detail::setError(error, -1, std::move(description));
      return hr;
    } catch (const std::bad_alloc&) {
      detail::setError(error, -1, desc_.name + "." + member.name + ": out of memory");
      return E_OUTOFMEMORY;
    } catch (const std::exception& e) {
      detail::setError(error, -1, desc_.name + "." + member.name + " failed: " + e.what());
      return E_FAIL;
    }
  }

  // Members without a handler and handlers that do not fit their member.
  std::vector<std::string> problems() const {
    std::vector<std::string> list = problems_;
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
      if (!handlers_[i]) {
        list.push_back(desc_.name + "." + desc_.members[i].name + " (" + invokeKindName(desc_.members[i].kind) +
                       ") has no handler");
      }
    }
    return list;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t memberIndex(std::string_view name, InvokeKind kind) {
    for (std::size_t i = 0; i < desc_.members.size(); ++i) {
      if (desc_.members[i].kind == kind && namesEqual(desc_.members[i].name, name)) return i;
    }
    problems_.push_back(desc_.name + " has no " + invokeKindName(kind) + " named " + std::string(name));
    return kNone;
  }

  std::size_t memberIndex(DispId dispid, InvokeKind kind) {
    const auto found = index_.find({dispid, kind});
    if (found != index_.end()) return found->second;
    problems_.push_back(desc_.name + " has no " + invokeKindName(kind) + " with DISPID " + std::to_string(dispid));
    return kNone;
  }

  template <class R, class... A, class Fn>
  DispatchTable& bindTyped(std::size_t i, Fn fn) {
    static_assert(std::is_void_v<R> || std::is_same_v<R, HResult>, "a handler returns HResult or void");
    if (i == kNone) return *this;
    const MemberDesc& member = desc_.members[i];
    const std::string where = desc_.name + "." + member.name + " (" + invokeKindName(member.kind) + ")";
    if (sizeof...(A) != member.params.size()) {
      problems_.push_back(where + ": the handler takes " + std::to_string(sizeof...(A)) + " parameters, the member " +
                          std::to_string(member.params.size()));
      return *this;
    }
    std::size_t k = 0;
    const bool fits = (detail::argumentFits<A>(member.params[k++]) && ...);
    if (!fits) {
      problems_.push_back(where + ": parameter " + std::to_string(k) + " (" + member.params[k - 1].name +
                          ") does not fit the handler's type");
      return *this;
    }
    handlers_[i] = [fn](T& object, std::span<Variant> frame) {
      return detail::callHandler<T, Fn, R, A...>(object, fn, frame, std::index_sequence_for<A...>{});
    };
    return *this;
  }

  InterfaceDesc desc_;
  std::vector<Handler> handlers_;  // parallel to desc_.members
  std::map<std::pair<DispId, InvokeKind>, std::size_t> index_;
  std::vector<std::string> problems_;
};

// Base of an object dispatched through T::dispatchTable(), a static
// DispatchTable<T>.
template <class T>
class DispatchObject : public IDispatch {
 public:
  const InterfaceDesc* typeInfo() const override { return &T::dispatchTable().desc(); }

 protected:
  HResult doInvoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result,
                   InvokeError* error) override {
    return T::dispatchTable().invoke(static_cast<T&>(*this), dispid, kind, args, result, error);
  }
};

}  // namespace tev::automation
