#pragma once
// The dispatch interface: every automation object is reached through it, by
// DISPID, with a list of Variants.
//
// Arguments are in natural order: args[0] is the member's first parameter
// (automation's own argument arrays run the other way; this layer never
// does). A property put passes the new value as its only argument. Out and
// in-out parameters are passed as references (Variant::ref) to Variants the
// caller owns; the retval parameter is not passed but comes back in *result.
//
// Objects are apartment-bound: call them on the thread that created them.
//
// Optional capabilities of an object (connection points, persistence, a site)
// are further base classes of the object; reach them with query<T>(object),
// a checked cast, instead of a query by interface id.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/automation/hresult.h"
#include "platform/automation/type_desc.h"
#include "platform/automation/variant.h"

namespace tev::automation {

// What went wrong in a failed call, for messages.
struct InvokeError {
  int argIndex = -1;  // the argument at fault (natural order), or -1
  std::string message;
};

// A member that fails may say why, for the caller's InvokeError (as a COM
// object sets its error info): the dispatch that called it takes the text
// when the member returns a failure and drops it otherwise. Called on the
// thread that runs the member, inside the member.
void setErrorDescription(std::string description);

class IDispatch {
 public:
  virtual ~IDispatch() = default;

  // Calls member `dispid` as `kind`. `result` may be null when the caller
  // wants no result; `error` may be null.
  HResult invoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result = nullptr,
                 InvokeError* error = nullptr) {
    return doInvoke(dispid, kind, args, result, error);
  }
  // The DISPID of a member name, any case. DISP_E_UNKNOWNNAME with
  // DISPID_UNKNOWN when there is no such member. By default from typeInfo().
  virtual std::pair<HResult, DispId> idsOfNames(std::string_view name) const;
  // The object's member table, or null when it has none.
  virtual const InterfaceDesc* typeInfo() const { return nullptr; }

 protected:
  virtual HResult doInvoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result,
                           InvokeError* error) = 0;
};

// The capability T of an object, or null when the object does not have it.
template <class T>
std::shared_ptr<T> query(const std::shared_ptr<IDispatch>& object) {
  return std::dynamic_pointer_cast<T>(object);
}

}  // namespace tev::automation
