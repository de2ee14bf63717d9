/*
 * Keeps a list of properties and, in step with it, an interface description with a get and a put
 * member for each one. An invoke looks up the DISPID in both: the property holds the value, the
 * member gives the argument count and the type a put converts to. In an expandable object a name
 * lookup can add to both lists, even though it is const.
 */
#include "platform/automation/property_object.h"

#include <algorithm>

namespace tev::automation {

PropertyObject::PropertyObject(std::vector<Property> properties, bool expandable)
    : properties_(std::move(properties)), expandable_(expandable) {
  desc_.name = "PropertyObject";
  desc_.kind = InterfaceKind::DispatchOnly;
  for (const auto& p : properties_) describe(p);
}

void PropertyObject::describe(const Property& p) const {
  // The declared type is settled here, from the value the property has when it is described; later
  // changes of the value do not alter it.
  const VarType type = p.value.isEmpty() ? VarType::Variant : p.value.type();
  desc_.members.push_back({p.name, p.dispid, InvokeKind::PropertyGet, {retval("value", type)}, {}, false});
  desc_.members.push_back({p.name, p.dispid, InvokeKind::PropertyPut, {in("value", type)}, {}, false});
}

std::pair<HResult, DispId> PropertyObject::idsOfNames(std::string_view name) const {
  if (const Property* p = find(name)) return {S_OK, p->dispid};
  if (!expandable_ || name.empty()) return {DISP_E_UNKNOWNNAME, DISPID_UNKNOWN};
  // Takes one above the highest DISPID in use, and at least 1: with 1 and 7 present the new
  // property gets 8.
  DispId next = 1;
  for (const auto& p : properties_) next = std::max(next, p.dispid + 1);
  // This may move the vector's storage, so a pointer from find() must not be kept across a lookup.
  properties_.push_back({std::string(name), next, Variant()});
  // Without these members doInvoke would refuse the new DISPID.
  describe(properties_.back());
  return {S_OK, next};
}

Variant PropertyObject::value(std::string_view name) const {
  const Property* p = find(name);
  return p ? p->value : Variant();
}

// Leaves the described type alone, so a later put through invoke still converts to the type first
// declared.
HResult PropertyObject::set(std::string_view name, Variant value) {
  for (auto& p : properties_) {
    if (namesEqual(p.name, name)) {
      p.value = std::move(value);
      return S_OK;
    }
  }
  return DISP_E_MEMBERNOTFOUND;
}

PropertyObject::Property* PropertyObject::find(DispId dispid) {
  for (auto& p : properties_) {
    if (p.dispid == dispid) return &p;
  }
  return nullptr;
}

const PropertyObject::Property* PropertyObject::find(std::string_view name) const {
  for (const auto& p : properties_) {
    if (namesEqual(p.name, name)) return &p;
  }
  return nullptr;
}

HResult PropertyObject::doInvoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result,
                                 InvokeError* error) {
  Property* p = find(dispid);
  // A put by reference is treated as a plain put, because describe() adds no separate member for
  // it.
  const MemberDesc* member = desc_.find(dispid, kind == InvokeKind::PropertyPutRef ? InvokeKind::PropertyPut : kind);
  if (!p || !member) {
    if (error) error->message = "no property with DISPID " + std::to_string(dispid);
    return DISP_E_MEMBERNOTFOUND;
  }
  if (args.size() != member->argumentCount()) return DISP_E_BADPARAMCOUNT;
  if (kind == InvokeKind::PropertyGet) {
    if (result) *result = p->value;
    return S_OK;
  }
  const VarType type = member->params.front().type;
  // Converting into a temporary leaves the property unchanged when the conversion fails.
  Variant converted;
  const HResult hr = args[0].to(type, converted);
  if (failed(hr)) {
    if (error) {
      error->argIndex = 0;
      error->message = p->name + " wants " + varTypeName(type) + ", got " + args[0].describe();
    }
    return hr;
  }
  p->value = std::move(converted);
  return S_OK;
}

}  // namespace tev::automation
