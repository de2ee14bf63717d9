/*
 * Builds, searches and checks the descriptions of automation types. InterfaceBuilder appends
 * members in call order, and the lookups scan those tables from the front, returning a pointer
 * into them or null, so a pointer lasts only as long as its table is unchanged. Name lookups
 * compare through namesEqual. In a type library the lookups by name go through findType first and
 * then test the kind of type found.
 */
#include "platform/automation/type_desc.h"

#include <set>
#include <utility>

namespace tev::automation {

bool namesEqual(std::string_view a, std::string_view b) {
  // Equal lengths also keep b[i] in range below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    // Folded by hand, so the result does not depend on the locale; characters other than A to Z
    // must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

const char* invokeKindName(InvokeKind kind) {
  switch (kind) {
    case InvokeKind::Method: return "method";
    case InvokeKind::PropertyGet: return "property get";
    case InvokeKind::PropertyPut: return "property put";
    case InvokeKind::PropertyPutRef: return "property put by reference";
  }
  // Reached only by a value that is none of the enumerators, such as one cast from a number.
  return "?";
}

// Out and InOut parameters count, because the caller passes a reference for them: (in, out,
// retval) gives 2.
std::size_t MemberDesc::argumentCount() const {
  std::size_t n = 0;
  for (const auto& p : params) {
    if (p.dir != ParamDir::RetVal) ++n;
  }
  return n;
}

// Takes the first retval found; check() reports a member that has several or does not put it last.
const ParamDesc* MemberDesc::retvalParam() const {
  for (const auto& p : params) {
    if (p.dir == ParamDir::RetVal) return &p;
  }
  return nullptr;
}

const MemberDesc* InterfaceDesc::findByName(std::string_view name) const {
  for (const auto& m : members) {
    if (namesEqual(m.name, name)) return &m;
  }
  return nullptr;
}

// The kind is needed because a property's get and put share a DISPID.
const MemberDesc* InterfaceDesc::find(DispId dispid, InvokeKind kind) const {
  for (const auto& m : members) {
    if (m.dispid == dispid && m.kind == kind) return &m;
  }
  return nullptr;
}

const MemberDesc* InterfaceDesc::findAny(DispId dispid) const {
  for (const auto& m : members) {
    if (m.dispid == dispid) return &m;
  }
  return nullptr;
}

InterfaceBuilder::InterfaceBuilder(std::string name, Guid iid, std::string help, InterfaceKind kind) {
  desc_.name = std::move(name);
  desc_.iid = iid;
  desc_.help = std::move(help);
  desc_.kind = kind;
}

InterfaceBuilder& InterfaceBuilder::method(std::string name, DispId dispid, std::vector<ParamDesc> params,
                                           std::string help) {
  // The values are positional and follow the field order of MemberDesc; the closing false is
  // hidden.
  desc_.members.push_back({std::move(name), dispid, InvokeKind::Method, std::move(params), std::move(help), false});
  return *this;
}

InterfaceBuilder& InterfaceBuilder::property(std::string name, DispId dispid, VarType type, std::string typeName,
                                             std::string help) {
  // The get receives copies because the put still needs the strings; moving them here could leave
  // the put without a name.
  propertyGet(name, dispid, type, typeName, help);
  return propertyPut(std::move(name), dispid, type, std::move(typeName), std::move(help));
}

InterfaceBuilder& InterfaceBuilder::propertyGet(std::string name, DispId dispid, VarType type, std::string typeName,
                                                std::string help) {
  // The value is the get's retval, so a get takes no arguments while the matching put takes one.
  desc_.members.push_back({std::move(name), dispid, InvokeKind::PropertyGet,
                           {retval("value", type, std::move(typeName))}, std::move(help), false});
  return *this;
}

InterfaceBuilder& InterfaceBuilder::propertyPut(std::string name, DispId dispid, VarType type, std::string typeName,
                                                std::string help) {
  desc_.members.push_back({std::move(name), dispid, InvokeKind::PropertyPut, {in("value", type, std::move(typeName))},
                           std::move(help), false});
  return *this;
}

InterfaceBuilder& InterfaceBuilder::propertyRef(std::string name, DispId dispid, std::string help) {
  // Get and put share the DISPID but differ in kind, so check() accepts the pair.
  propertyGet(name, dispid, VarType::Dispatch, {}, help);
  desc_.members.push_back({std::move(name), dispid, InvokeKind::PropertyPutRef, {in("value", VarType::Dispatch)},
                           std::move(help), false});
  return *this;
}

InterfaceBuilder& InterfaceBuilder::hidden() {
  // After property() or propertyRef() the last member is the put, so the get stays visible. With
  // no members yet, nothing happens.
  if (!desc_.members.empty()) desc_.members.back().hidden = true;
  return *this;
}

const EnumDesc::Item* EnumDesc::find(std::string_view itemName) const {
  for (const auto& item : items) {
    if (namesEqual(item.name, itemName)) return &item;
  }
  return nullptr;
}

const std::string& typeName(const TypeDesc& type) {
  // Each alternative of TypeDesc needs a name field for this to compile. The spelled-out return
  // type keeps it a reference; plain deduction would return a copy that dies with the call.
  return std::visit([](const auto& t) -> const std::string& { return t.name; }, type);
}

const TypeDesc* TypeLibDesc::findType(std::string_view name) const {
  for (const auto& t : types) {
    if (namesEqual(typeName(t), name)) return &t;
  }
  return nullptr;
}

const InterfaceDesc* TypeLibDesc::findInterface(std::string_view name) const {
  const TypeDesc* t = findType(name);
  // Null also when the first type of that name is something other than an interface.
  return t ? std::get_if<InterfaceDesc>(t) : nullptr;
}

const InterfaceDesc* TypeLibDesc::findInterface(const Guid& iid) const {
  for (const auto& t : types) {
    // Scans the types itself, since findType knows only names.
    if (const auto* i = std::get_if<InterfaceDesc>(&t); i && i->iid == iid) return i;
  }
  return nullptr;
}

const EnumDesc* TypeLibDesc::findEnum(std::string_view name) const {
  const TypeDesc* t = findType(name);
  return t ? std::get_if<EnumDesc>(t) : nullptr;
}

const CoClassDesc* TypeLibDesc::findCoClass(std::string_view name) const {
  const TypeDesc* t = findType(name);
  return t ? std::get_if<CoClassDesc>(t) : nullptr;
}

// Collects the problems it finds instead of stopping at the first. Type names are checked in a
// pass of their own, then the contents of interfaces and coclasses.
std::vector<std::string> TypeLibDesc::check() const {
  std::vector<std::string> problems;
  std::set<std::string> names;
  for (const auto& t : types) {
    std::string lower;
    // Folds case by the same rule as namesEqual, so RET_CODE and ret_code count as duplicates,
    // just as a lookup could not tell them apart.
    for (char c : typeName(t)) lower.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
    if (!names.insert(lower).second) problems.push_back("type " + typeName(t) + " is declared twice");
  }
  for (const auto& t : types) {
    if (const auto* itf = std::get_if<InterfaceDesc>(&t)) {
      // A new set for each interface, so different interfaces may reuse a DISPID. Within one, a
      // get and a put of DISPID 1 pass, but a second get is reported.
      std::set<std::pair<DispId, InvokeKind>> seen;
      for (const auto& m : itf->members) {
        if (!seen.insert({m.dispid, m.kind}).second) {
          problems.push_back(itf->name + "." + m.name + ": DISPID " + std::to_string(m.dispid) + " " +
                             invokeKindName(m.kind) + " is declared twice");
        }
        int retvals = 0;
        for (std::size_t i = 0; i < m.params.size(); ++i) {
          const auto& p = m.params[i];
          // The count rises only for retvals, as the direction is tested first. Two retvals alone
          // give two messages: the first is not last, the second is one too many.
          if (p.dir == ParamDir::RetVal && (++retvals > 1 || i + 1 != m.params.size())) {
            problems.push_back(itf->name + "." + m.name + ": the retval must be the one last parameter");
          }
          // An empty typeName means a plain VarType. A name that belongs to an interface or
          // coclass is reported too, because only enumerations are accepted.
          if (!p.typeName.empty() && !findEnum(p.typeName)) {
            problems.push_back(itf->name + "." + m.name + ": parameter " + p.name + " has the unknown type " +
                               p.typeName);
          }
        }
      }
    } else if (const auto* cls = std::get_if<CoClassDesc>(&t)) {
      // IUnknown is accepted without a description; another default interface must be described in
      // this library.
      if (!namesEqual(cls->defaultInterface, "IUnknown") && !findInterface(cls->defaultInterface)) {
        problems.push_back(cls->name + ": unknown default interface " + cls->defaultInterface);
      }
      // An empty name means the class has no event interface, which is allowed.
      if (!cls->defaultSource.empty() && !findInterface(cls->defaultSource)) {
        problems.push_back(cls->name + ": unknown event interface " + cls->defaultSource);
      }
    }
  }
  return problems;
}

}  // namespace tev::automation
