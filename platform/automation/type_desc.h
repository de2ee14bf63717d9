#pragma once
// Type information of automation objects, from one member table per
// interface: the same table drives the dispatch (DispatchTable), the type
// information a client can browse, and registration of the type library.
//
// Members keep interface order. A property is two members with the same name
// and DISPID: its get (kind PropertyGet) and then its put (PropertyPut or
// PropertyPutRef). Names are looked up without regard to ASCII case.
//
// Parameter order is natural: the first parameter of the declaration is the
// first element of an argument list (automation's own argument arrays run the
// other way; this layer never does).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/automation/guid.h"
#include "platform/automation/variant.h"

namespace tev::automation {

using DispId = std::int32_t;

inline constexpr DispId DISPID_UNKNOWN = -1;
inline constexpr DispId DISPID_VALUE = 0;
// Ambient properties a control may ask its site for.
inline constexpr DispId DISPID_AMBIENT_DISPLAYNAME = -702;
inline constexpr DispId DISPID_AMBIENT_FONT = -703;

// How a member is called. The numbers are automation's call flags.
enum class InvokeKind : std::uint16_t { Method = 1, PropertyGet = 2, PropertyPut = 4, PropertyPutRef = 8 };

const char* invokeKindName(InvokeKind kind);

enum class ParamDir : std::uint8_t {
  In,
  Out,     // written by the callee through a reference
  InOut,   // read and written through a reference
  RetVal,  // the call's result; not part of the argument list
};

struct ParamDesc {
  std::string name;
  VarType type = VarType::I4;
  std::string typeName;  // an enumeration's name ("RET_CODE"), else empty
  ParamDir dir = ParamDir::In;
};

// Short forms for member tables.
inline ParamDesc in(std::string name, VarType type, std::string typeName = {}) {
  return {std::move(name), type, std::move(typeName), ParamDir::In};
}
inline ParamDesc out(std::string name, VarType type, std::string typeName = {}) {
  return {std::move(name), type, std::move(typeName), ParamDir::Out};
}
inline ParamDesc inOut(std::string name, VarType type, std::string typeName = {}) {
  return {std::move(name), type, std::move(typeName), ParamDir::InOut};
}
inline ParamDesc retval(std::string name, VarType type, std::string typeName = {}) {
  return {std::move(name), type, std::move(typeName), ParamDir::RetVal};
}

struct MemberDesc {
  std::string name;
  DispId dispid = DISPID_UNKNOWN;
  InvokeKind kind = InvokeKind::Method;
  std::vector<ParamDesc> params;  // in declaration order, the retval last
  std::string help;
  bool hidden = false;

  // The parameters a caller passes (all but the retval).
  std::size_t argumentCount() const;
  const ParamDesc* retvalParam() const;
};

enum class InterfaceKind : std::uint8_t {
  Dual,          // a C++ interface that is also reachable by dispatch
  DispatchOnly,  // reachable by dispatch only (event interfaces)
};

struct InterfaceDesc {
  std::string name;
  Guid iid;
  std::string help;
  InterfaceKind kind = InterfaceKind::Dual;
  std::vector<MemberDesc> members;  // interface order

  // The first member of that name (any case); for a property its get.
  const MemberDesc* findByName(std::string_view name) const;
  const MemberDesc* find(DispId dispid, InvokeKind kind) const;
  // Any member with the DISPID (the first in interface order).
  const MemberDesc* findAny(DispId dispid) const;
};

// Builds an InterfaceDesc in interface order:
//   InterfaceBuilder("IAmp", kIidAmp, "IAmp Interface")
//       .property("CycleTime", 1, VarType::I4, {}, "...")
//       .method("OpenPort", 10, {in("hPort", VarType::I4, "PORT"),
//                                retval("hpRetCode", VarType::I4, "RET_CODE")}, "...")
//       .build();
class InterfaceBuilder {
 public:
  InterfaceBuilder(std::string name, Guid iid, std::string help, InterfaceKind kind = InterfaceKind::Dual);
  InterfaceBuilder& method(std::string name, DispId dispid, std::vector<ParamDesc> params, std::string help = {});
  // A property's get and put, in that order (the put parameter is "value").
  InterfaceBuilder& property(std::string name, DispId dispid, VarType type, std::string typeName = {},
                             std::string help = {});
  InterfaceBuilder& propertyGet(std::string name, DispId dispid, VarType type, std::string typeName = {},
                                std::string help = {});
  InterfaceBuilder& propertyPut(std::string name, DispId dispid, VarType type, std::string typeName = {},
                                std::string help = {});
  // A property whose put stores an object reference (PropertyPutRef).
  InterfaceBuilder& propertyRef(std::string name, DispId dispid, std::string help = {});
  // Marks the last member added as hidden from browsers.
  InterfaceBuilder& hidden();
  InterfaceDesc build() const { return desc_; }

 private:
  InterfaceDesc desc_;
};

struct EnumDesc {
  struct Item {
    std::string name;
    std::int32_t value = 0;
  };
  std::string name;
  std::vector<Item> items;  // in the library's order; values may repeat
  std::string help;

  const Item* find(std::string_view name) const;
};

struct CoClassDesc {
  std::string name;
  Guid clsid;
  std::string help;
  std::string defaultInterface;  // name of an InterfaceDesc, or "IUnknown"
  std::string defaultSource;     // name of the event interface, or empty
};

using TypeDesc = std::variant<InterfaceDesc, EnumDesc, CoClassDesc>;

struct TypeLibDesc {
  std::string name;
  Guid libid;
  std::uint16_t majorVersion = 1;
  std::uint16_t minorVersion = 0;
  std::string help;
  std::vector<TypeDesc> types;  // in the library's order

  const InterfaceDesc* findInterface(std::string_view name) const;
  const InterfaceDesc* findInterface(const Guid& iid) const;
  const EnumDesc* findEnum(std::string_view name) const;
  const CoClassDesc* findCoClass(std::string_view name) const;
  // The name of any type (any case); nullptr when there is none.
  const TypeDesc* findType(std::string_view name) const;
  // Problems of the description: parameters typed by an unknown enumeration,
  // coclasses naming unknown interfaces, duplicate (DISPID, kind) pairs. Empty
  // when consistent.
  std::vector<std::string> check() const;
};

const std::string& typeName(const TypeDesc& type);

// ASCII case-insensitive comparison of names.
bool namesEqual(std::string_view a, std::string_view b);

}  // namespace tev::automation
