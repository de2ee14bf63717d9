/*
 * Forwards calls to one dispatch object and remembers the outcome of the last one. The name
 * overloads first resolve the name through a cache and then continue in the DISPID overloads,
 * which end in the DISPID form of invoke; there the result code and error details are recorded for
 * lastMessage. A name that does not resolve stops the call before the object is invoked.
 */
#include "platform/automation/dispatch_client.h"

namespace tev::automation {
namespace {

// Changes only A to Z and leaves other bytes alone, so UTF-8 sequences survive and the result does
// not depend on the locale.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::pair<HResult, DispId> DispatchClient::idOf(std::string_view name) {
  if (!object_) return {E_POINTER, DISPID_UNKNOWN};
  const std::string key = lowerAscii(name);
  if (const auto found = ids_.find(key); found != ids_.end()) return {S_OK, found->second};
  const auto [hr, dispid] = object_->idsOfNames(name);
  if (failed(hr)) {
    lastResult_ = hr;
    lastError_ = {-1, "unknown member name \"" + std::string(name) + "\""};
    return {hr, DISPID_UNKNOWN};
  }
  // Only successful lookups are cached, so a name that failed is asked for again next time.
  ids_.emplace(key, dispid);
  return {S_OK, dispid};
}

HResult DispatchClient::invoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result) {
  lastError_ = {};
  if (!object_) {
    lastError_.message = "no object";
    return lastResult_ = E_POINTER;
  }
  lastResult_ = object_->invoke(dispid, kind, args, result, &lastError_);
  return lastResult_;
}

HResult DispatchClient::invoke(std::string_view name, InvokeKind kind, std::span<Variant> args, Variant* result) {
  const auto [hr, dispid] = idOf(name);
  if (failed(hr)) return hr;
  return invoke(dispid, kind, args, result);
}

HResult DispatchClient::call(DispId dispid, std::vector<Variant>& args, Variant* result) {
  const InterfaceDesc* desc = object_ ? object_->typeInfo() : nullptr;
  const MemberDesc* member = desc ? desc->find(dispid, InvokeKind::Method) : nullptr;
  if (!member) return invoke(dispid, InvokeKind::Method, args, result);
  std::vector<Variant> passed;
  passed.reserve(args.size());
  std::size_t arg = 0;
  for (const ParamDesc& p : member->params) {
    if (p.dir == ParamDir::RetVal) continue;
    // Too few arguments are passed on as a short list, which leaves the count check to the object
    // here too.
    if (arg >= args.size()) break;
    // An output that is not yet a reference is passed as one to the caller's own element, so args
    // must not be resized while the call runs. For parameters (in, out, retval) and args {3,
    // empty}, passed holds 3 and a reference to args[1].
    passed.push_back(p.dir == ParamDir::In || args[arg].isByRef() ? args[arg] : Variant::ref(args[arg]));
    ++arg;
  }
  // Extra arguments go as they are; the object reports the wrong count.
  for (; arg < args.size(); ++arg) passed.push_back(args[arg]);
  return invoke(dispid, InvokeKind::Method, passed, result);
}

HResult DispatchClient::call(std::string_view name, std::vector<Variant>& args, Variant* result) {
  const auto [hr, dispid] = idOf(name);
  if (failed(hr)) return hr;
  return call(dispid, args, result);
}

HResult DispatchClient::get(DispId dispid, Variant& value) {
  return invoke(dispid, InvokeKind::PropertyGet, {}, &value);
}

HResult DispatchClient::get(std::string_view name, Variant& value) {
  const auto [hr, dispid] = idOf(name);
  if (failed(hr)) return hr;
  return get(dispid, value);
}

HResult DispatchClient::put(DispId dispid, Variant value) {
  Variant args[1] = {std::move(value)};
  return invoke(dispid, InvokeKind::PropertyPut, args);
}

HResult DispatchClient::put(std::string_view name, Variant value) {
  const auto [hr, dispid] = idOf(name);
  if (failed(hr)) return hr;
  return put(dispid, std::move(value));
}

HResult DispatchClient::putRef(DispId dispid, std::shared_ptr<IDispatch> object) {
  Variant args[1] = {Variant(std::move(object))};
  return invoke(dispid, InvokeKind::PropertyPutRef, args);
}

std::string DispatchClient::lastMessage() const {
  std::string text = hresultName(lastResult_);
  // The code name stands alone when the last call left no message.
  if (!lastError_.message.empty()) text += ": " + lastError_.message;
  return text;
}

}  // namespace tev::automation
