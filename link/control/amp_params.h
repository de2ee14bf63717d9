#pragma once
// How the member table's automation types appear in C++, for the control's
// interface class and for the client proxy alike:
//   in  I2 -> std::int16_t, I4 -> std::int32_t, BStr -> const std::u16string&
//   out and retval -> a pointer to std::int16_t, std::int32_t or std::u16string
// Enumerations travel as their 32-bit integers.

#include <cstdint>
#include <string>

#include "platform/automation/variant.h"

namespace tev::link::control {

template <automation::VarType T>
struct AmpValue;
template <>
struct AmpValue<automation::VarType::I2> {
  using Type = std::int16_t;
  using In = std::int16_t;
};
template <>
struct AmpValue<automation::VarType::I4> {
  using Type = std::int32_t;
  using In = std::int32_t;
};
template <>
struct AmpValue<automation::VarType::BStr> {
  using Type = std::u16string;
  using In = const std::u16string&;
};

template <automation::VarType T>
using InParam = typename AmpValue<T>::In;
template <automation::VarType T>
using OutParam = typename AmpValue<T>::Type*;

}  // namespace tev::link::control

// Parameter declarations from the member table (amp_members.h):
//   HResult OpenPort(TEV_IAMP_PARAMS_OpenPort(TEV_AMP_DECL_IN, TEV_AMP_DECL_OUT, TEV_AMP_DECL_OUT))
#define TEV_AMP_DECL_IN(name, type, enumeration) ::tev::link::control::InParam<::tev::automation::VarType::type> name
#define TEV_AMP_DECL_OUT(name, type, enumeration) ::tev::link::control::OutParam<::tev::automation::VarType::type> name
// The full parameter list of member `name`, for declaring and defining it.
#define TEV_IAMP_SIGNATURE(name) TEV_IAMP_PARAMS_##name(TEV_AMP_DECL_IN, TEV_AMP_DECL_OUT, TEV_AMP_DECL_OUT)
