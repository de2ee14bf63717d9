#include "link/control/iamp.h"

#include <span>
#include <utility>

#include "link/frame/link_types.h"

namespace tev::link::control {

automation::HResult IAmp::invokeMember(automation::DispId, std::span<const MemberArg> args) {
  for (const MemberArg& arg : args) {
    if (arg.isInput()) continue;
    if (arg.enumeration() == "RET_CODE") arg.set(RET_COMMAND_ERR);
    if (arg.enumeration() == "KEY_CODE") arg.set(KEY_NONE);
  }
  return automation::E_NOTIMPL;
}

namespace {

using automation::DispatchTable;
using automation::HResult;
using automation::InvokeKind;
using automation::Variant;

// Binds a method. Through dispatch, a retval cannot bring the caller's value
// in: one that the member leaves unwritten (a channel outside 0 to 255) would
// come back as 0, which as a RET_CODE reads RET_OK. So a RET_CODE retval
// starts as RET_NG; the member's own result overwrites it.
template <class... A>
void bindMethod(DispatchTable<IAmp>& table, automation::DispId dispid, HResult (IAmp::*fn)(A...)) {
  const std::size_t problemsBefore = table.problems().size();
  table.bind(dispid, InvokeKind::Method, fn);             // checks the signature against the table
  if (table.problems().size() >= problemsBefore) return;  // the bind did not take
  const automation::MemberDesc* member = table.desc().find(dispid, InvokeKind::Method);
  const automation::ParamDesc* ret = member ? member->retvalParam() : nullptr;
  if (!ret || ret->typeName != "RET_CODE") return;
  table.bindFrame(dispid, InvokeKind::Method, [fn](IAmp& object, std::span<Variant> frame) {
    frame.back() = Variant(std::int32_t{RET_NG});
    return automation::detail::callHandler<IAmp, decltype(fn), HResult, A...>(object, fn, frame,
                                                                              std::index_sequence_for<A...>{});
  });
}

DispatchTable<IAmp> buildDispatchTable() {
  DispatchTable<IAmp> table(ampInterface());
#define TEV_AMP_BIND_METHOD(name, id) bindMethod(table, id, &IAmp::name);
#define TEV_AMP_BIND_PROPERTY(name, id, type)                 \
  table.bind(id, InvokeKind::PropertyGet, &IAmp::get_##name); \
  table.bind(id, InvokeKind::PropertyPut, &IAmp::put_##name);
  TEV_IAMP_MEMBERS(TEV_AMP_BIND_METHOD, TEV_AMP_BIND_PROPERTY)
#undef TEV_AMP_BIND_PROPERTY
#undef TEV_AMP_BIND_METHOD
  return table;
}

}  // namespace

const automation::DispatchTable<IAmp>& IAmp::dispatchTable() {
  static const DispatchTable<IAmp> table = buildDispatchTable();
  return table;
}

}  // namespace tev::link::control
