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
// A member that no class overrides goes to invokeMember() with its DISPID and
// its parameters in declaration order (MemberArg). The control answers there
// the drive commands of its command tables, so that adding a command is a row
// in a table. Whatever reaches IAmp's own invokeMember() fails as "not
// implemented": its RET_CODE outputs report RET_COMMAND_ERR, its KEY_CODE
// outputs 0, the other outputs keep the caller's values, and the call returns
// E_NOTIMPL. It never reports success.
//
// A member with a body of its own overrides its virtual function: declare the
// override in the control (with the signature of the table, e.g.
//   automation::HResult GetParam(TEV_IAMP_SIGNATURE(GetParam)) override;
// or written out) and define it in the file of its command group.

#include <cstdint>
#include <span>
#include <string>

#include "link/control/amp_params.h"
#include "link/control/amp_typelib.h"
#include "link/control/member_arg.h"
#include "platform/automation/dispatch_table.h"

namespace tev::link::control {

#define TEV_AMP_MEMBER_ARG(name, type, enumeration) ::tev::link::control::MemberArg(name, #enumeration)

class IAmp : public automation::DispatchObject<IAmp> {
 public:
  ~IAmp() override = default;

#define TEV_AMP_VIRTUAL_METHOD(name, id)                                                         \
  virtual automation::HResult name(TEV_IAMP_SIGNATURE(name)) {                                   \
    const MemberArg args[] = {TEV_IAMP_PARAMS_##name(TEV_AMP_MEMBER_ARG, TEV_AMP_MEMBER_ARG,     \
                                                     TEV_AMP_MEMBER_ARG)};                        \
    return invokeMember(id, args);                                                               \
  }
#define TEV_AMP_VIRTUAL_PROPERTY(name, id, type)                                      \
  virtual automation::HResult get_##name(OutParam<automation::VarType::type> value) { \
    (void)value;                                                                      \
    return automation::E_NOTIMPL;                                                     \
  }                                                                                   \
  virtual automation::HResult put_##name(InParam<automation::VarType::type> value) {  \
    (void)value;                                                                      \
    return automation::E_NOTIMPL;                                                     \
  }
  TEV_IAMP_MEMBERS(TEV_AMP_VIRTUAL_METHOD, TEV_AMP_VIRTUAL_PROPERTY)
#undef TEV_AMP_VIRTUAL_PROPERTY
#undef TEV_AMP_VIRTUAL_METHOD

  // Every member bound to its virtual function.
  static const automation::DispatchTable<IAmp>& dispatchTable();

 protected:
  // Members without a body of their own: their DISPID and parameters in
  // declaration order. IAmp's own answers "not implemented" (above).
  virtual automation::HResult invokeMember(automation::DispId dispid, std::span<const MemberArg> args);
};

}  // namespace tev::link::control
