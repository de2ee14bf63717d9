#pragma once
// A dispatch object that is only a set of named properties, each with a
// DISPID: what an event hands its sinks as the event object, so that a sink
// can change it (a return value, a key code) and the firer reads it back.
//
//   auto e = std::make_shared<PropertyObject>(std::vector<PropertyObject::Property>{
//       {"keyCode", 1, Variant(std::int32_t{116})}, {"returnValue", 2, Variant(true)}});
//   point.fire(4, {Variant(e)});
//   if (!e->value("returnValue").valueOr(true)) ...
//
// A property keeps the type of its initial value: a put converts to it
// (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW when it does not convert); a property
// that starts Empty takes any value. Puts of unknown properties fail with
// DISP_E_MEMBERNOTFOUND unless the object was made expandable, in which case
// an unknown name passed to idsOfNames gets a new property and DISPID.
// Like every automation object it belongs to one thread.

#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"

namespace tev::automation {

class PropertyObject : public IDispatch {
 public:
  struct Property {
    std::string name;
    DispId dispid = DISPID_UNKNOWN;
    Variant value;
  };

  explicit PropertyObject(std::vector<Property> properties = {}, bool expandable = false);

  std::pair<HResult, DispId> idsOfNames(std::string_view name) const override;
  const InterfaceDesc* typeInfo() const override { return &desc_; }

  // Direct access for the owner (no conversion on set()).
  Variant value(std::string_view name) const;
  HResult set(std::string_view name, Variant value);

 protected:
  HResult doInvoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result,
                   InvokeError* error) override;

 private:
  Property* find(DispId dispid);
  const Property* find(std::string_view name) const;
  void describe(const Property& p) const;

  mutable std::vector<Property> properties_;  // grows in idsOfNames when expandable
  mutable InterfaceDesc desc_;
  bool expandable_;
};

}  // namespace tev::automation
