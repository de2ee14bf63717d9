/*
 * Resolves a member name to its DISPID through the object's type information; an object without
 * any knows no names.
 */
#include "platform/automation/dispatch.h"

namespace tev::automation {

std::pair<HResult, DispId> IDispatch::idsOfNames(std::string_view name) const {
  if (const InterfaceDesc* desc = typeInfo()) {
    if (const MemberDesc* m = desc->findByName(name)) return {S_OK, m->dispid};
  }
  return {DISP_E_UNKNOWNNAME, DISPID_UNKNOWN};
}

}  // namespace tev::automation
