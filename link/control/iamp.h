#pragma once
// IAmp as a C++ interface, expanded from the member table: one virtual
// member function per member, with the table's parameters, and the dispatch
// table that routes every DISPID to it. The control Amp derives from it and
// overrides what it implements.
//
// Through dispatch, a RET_CODE that is the retval and that the member does
// not write (a channel outside 0 to 255) reads RET_NG: the caller's own value
// cannot travel into a retval, and 0 would read as success.
//
// A member that no class overrides fails as "not implemented": its RET_CODE
// outputs report RET_COMMAND_ERR, its KEY_CODE outputs 0, the other outputs
// keep the caller's values, and the call returns E_NOTIMPL. It never reports
// success.
//
// Adding a member's body is one function: declare the override in the
// control (with the signature of the table, e.g.
//   automation::HResult GetParam(TEV_IAMP_SIGNATURE(GetParam)) override;
// or written out) and define it in the file of its command group.

#include <cstdint>
#include <string>

#include "link/control/amp_params.h"
#include "link/control/amp_typelib.h"
#include "platform/automation/dispatch_table.h"

namespace tev::link::control {

namespace iamp_detail {
// What a member without a body writes into one of its parameters.
template <class T>
void leaveInput(const T&) {}
void markNotImplemented(const char* enumeration, std::int32_t* out);
void markNotImplemented(const char* enumeration, std::int16_t* out);
void markNotImplemented(const char* enumeration, std::u16string* out);
automation::HResult notImplemented();
}  // namespace iamp_detail

#define TEV_AMP_NI_IN(name, type, enumeration) ::tev::link::control::iamp_detail::leaveInput(name)
#define TEV_AMP_NI_OUT(name, type, enumeration) \
  ::tev::link::control::iamp_detail::markNotImplemented(#enumeration, name)

class IAmp : public automation::DispatchObject<IAmp> {
 public:
  ~IAmp() override = default;

#define TEV_AMP_VIRTUAL_METHOD(name, id)                                     \
  virtual automation::HResult name(TEV_IAMP_SIGNATURE(name)) {               \
    (TEV_IAMP_PARAMS_##name(TEV_AMP_NI_IN, TEV_AMP_NI_OUT, TEV_AMP_NI_OUT)); \
    return iamp_detail::notImplemented();                                    \
  }
#define TEV_AMP_VIRTUAL_PROPERTY(name, id, type)                                      \
  virtual automation::HResult get_##name(OutParam<automation::VarType::type> value) { \
    (void)value;                                                                      \
    return iamp_detail::notImplemented();                                             \
  }                                                                                   \
  virtual automation::HResult put_##name(InParam<automation::VarType::type> value) {  \
    (void)value;                                                                      \
    return iamp_detail::notImplemented();                                             \
  }
  TEV_IAMP_MEMBERS(TEV_AMP_VIRTUAL_METHOD, TEV_AMP_VIRTUAL_PROPERTY)
#undef TEV_AMP_VIRTUAL_PROPERTY
#undef TEV_AMP_VIRTUAL_METHOD

  // Every member bound to its virtual function.
  static const automation::DispatchTable<IAmp>& dispatchTable();
};

}  // namespace tev::link::control
