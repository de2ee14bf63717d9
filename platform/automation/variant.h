#pragma once
// The value that crosses every automation call: empty, a 16- or 32-bit
// integer, a 32- or 64-bit float, a Boolean, a UTF-16 string (BSTR), an object
// reference, or a reference to another Variant that the caller owns (so that a
// callee can write an out-parameter through it).
//
// Type numbers are the well-known automation ones (VT_I2 = 2, VT_BYREF =
// 0x4000, ...), so they may be stored or compared with other systems' values.
//
// Coercion (to(), as()) follows automation's rules closely:
//  - Empty is 0, False or "" to whoever asks; it is no object reference but
//    converts to an empty (null) one.
//  - Integers narrow with a range check (DISP_E_OVERFLOW); floats become
//    integers rounded half to even, NaN and out-of-range values overflow.
//  - Boolean True is -1 as a number, and any non-zero number is True.
//  - A string converts to a number when, apart from surrounding blanks, it is
//    a decimal number ("-12", "1.5E3"); "True"/"False" (any case) convert to
//    Boolean. Numbers convert to strings in decimal, Booleans to "True" and
//    "False". Anything else gives DISP_E_TYPEMISMATCH.
//  - An object reference converts to nothing but an object reference.
//  - A reference is followed before converting.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/automation/hresult.h"

namespace tev::automation {

class IDispatch;
struct VariantAccess;

enum class VarType : std::uint16_t {
  Empty = 0,
  I2 = 2,
  I4 = 3,
  R4 = 4,
  R8 = 5,
  BStr = 8,
  Dispatch = 9,
  Bool = 11,
  Variant = 12,  // "any type": as a declared parameter type, and in a reference
};

// The flag that marks a reference in a numeric type (vt()).
inline constexpr std::uint16_t kVtByRef = 0x4000;

// "I4", "BSTR", ... for messages.
const char* varTypeName(VarType type);

class Variant {
 public:
  Variant() = default;
  Variant(std::int16_t v) : value_(v) {}
  Variant(std::int32_t v) : value_(v) {}
  Variant(float v) : value_(v) {}
  Variant(double v) : value_(v) {}
  Variant(bool v) : value_(v) {}
  Variant(std::u16string v) : value_(std::move(v)) {}
  Variant(std::u16string_view v) : value_(std::u16string(v)) {}
  Variant(const char16_t* v) : value_(std::u16string(v)) {}
  Variant(std::shared_ptr<IDispatch> v) : value_(std::move(v)) {}
  template <class T>
    requires std::is_base_of_v<IDispatch, T>
  Variant(std::shared_ptr<T> v) : value_(std::shared_ptr<IDispatch>(std::move(v))) {}
  // Narrow strings would silently become Booleans; use fromUtf8().
  Variant(const char*) = delete;
  Variant(std::string) = delete;
  // Only fixed-width integers say which automation type they are.
  Variant(long) = delete;
  Variant(unsigned) = delete;
  Variant(unsigned long) = delete;
  Variant(long long) = delete;
  Variant(unsigned long long) = delete;

  // A string from UTF-8 text.
  static Variant fromUtf8(std::string_view utf8);
  // A reference to `target`, which must outlive every use of the reference. A
  // reference to a reference refers to the final target.
  static Variant ref(Variant& target);

  // The automation type number, with kVtByRef for a reference
  // (VT_BYREF | VT_VARIANT = 0x400C).
  std::uint16_t vt() const;
  // The type of the value, after following a reference.
  VarType type() const;
  bool isByRef() const { return std::holds_alternative<Variant*>(value_); }
  bool isEmpty() const { return type() == VarType::Empty; }

  // The value itself: the target of a reference, else this.
  const Variant& deref() const;
  Variant& deref();
  // Stores `v` where this refers to (through a reference), or here.
  void setThrough(Variant v);

  // Converts to `type` (VarType::Variant gives the value as it is). On
  // failure `out` is left as it was.
  HResult to(VarType type, Variant& out) const;
  // Converts to a C++ value: std::int16_t, std::int32_t, float, double, bool,
  // std::u16string, std::string (UTF-8), std::shared_ptr<IDispatch>, Variant,
  // or an enumeration of 16 or 32 bits. On failure `out` is left as it was.
  template <class T>
  HResult as(T& out) const;
  // The converted value, or `fallback` when it does not convert.
  template <class T>
  T valueOr(T fallback) const {
    as(fallback);
    return fallback;
  }
  std::int32_t i4Or(std::int32_t fallback) const { return valueOr(fallback); }
  // The value as UTF-8 text ("" when it does not convert).
  std::string utf8() const;

  // Exact access without conversion: nullptr when the value is of another type.
  template <class T>
  const T* get() const {
    return std::get_if<T>(&deref().value_);
  }

  // Same type and same value (references: the same target).
  friend bool operator==(const Variant& a, const Variant& b) { return a.value_ == b.value_; }
  // "I4 5", "BSTR \"abc\"", "BYREF -> I2 3" for messages and test output.
  std::string describe() const;

 private:
  using Storage = std::variant<std::monostate, std::int16_t, std::int32_t, float, double, bool, std::u16string,
                               std::shared_ptr<IDispatch>, Variant*>;
  Storage value_;

  friend struct VariantAccess;
};

// gtest and stream output.
void PrintTo(const Variant& v, std::ostream* os);

// The automation type of a C++ value type (the inverse of Variant::as), for
// templates that map C++ signatures to parameter types.
template <class T>
struct VarTypeOf;
template <>
struct VarTypeOf<std::int16_t> {
  static constexpr VarType value = VarType::I2;
};
template <>
struct VarTypeOf<std::int32_t> {
  static constexpr VarType value = VarType::I4;
};
template <>
struct VarTypeOf<float> {
  static constexpr VarType value = VarType::R4;
};
template <>
struct VarTypeOf<double> {
  static constexpr VarType value = VarType::R8;
};
template <>
struct VarTypeOf<bool> {
  static constexpr VarType value = VarType::Bool;
};
template <>
struct VarTypeOf<std::u16string> {
  static constexpr VarType value = VarType::BStr;
};
template <>
struct VarTypeOf<std::shared_ptr<IDispatch>> {
  static constexpr VarType value = VarType::Dispatch;
};
template <>
struct VarTypeOf<Variant> {
  static constexpr VarType value = VarType::Variant;
};
template <class T>
  requires std::is_enum_v<T> && (sizeof(T) == 4)
struct VarTypeOf<T> {
  static constexpr VarType value = VarType::I4;
};
template <class T>
  requires std::is_enum_v<T> && (sizeof(T) == 2)
struct VarTypeOf<T> {
  static constexpr VarType value = VarType::I2;
};

template <class T>
concept AutomationValue = requires { VarTypeOf<T>::value; };

namespace detail {
HResult coerceI2(const Variant& v, std::int16_t& out);
HResult coerceI4(const Variant& v, std::int32_t& out);
HResult coerceR4(const Variant& v, float& out);
HResult coerceR8(const Variant& v, double& out);
HResult coerceBool(const Variant& v, bool& out);
HResult coerceBStr(const Variant& v, std::u16string& out);
HResult coerceDispatch(const Variant& v, std::shared_ptr<IDispatch>& out);
std::string toUtf8(std::u16string_view text);
}  // namespace detail

template <class T>
HResult Variant::as(T& out) const {
  if constexpr (std::is_same_v<T, std::int16_t>) {
    return detail::coerceI2(*this, out);
  } else if constexpr (std::is_same_v<T, std::int32_t>) {
    return detail::coerceI4(*this, out);
  } else if constexpr (std::is_same_v<T, float>) {
    return detail::coerceR4(*this, out);
  } else if constexpr (std::is_same_v<T, double>) {
    return detail::coerceR8(*this, out);
  } else if constexpr (std::is_same_v<T, bool>) {
    return detail::coerceBool(*this, out);
  } else if constexpr (std::is_same_v<T, std::u16string>) {
    return detail::coerceBStr(*this, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    std::u16string text;
    const HResult hr = detail::coerceBStr(*this, text);
    if (succeeded(hr)) out = detail::toUtf8(text);
    return hr;
  } else if constexpr (std::is_same_v<T, std::shared_ptr<IDispatch>>) {
    return detail::coerceDispatch(*this, out);
  } else if constexpr (std::is_same_v<T, Variant>) {
    out = deref();
    return S_OK;
  } else if constexpr (std::is_enum_v<T> && sizeof(T) == 4) {
    std::int32_t v = 0;
    const HResult hr = detail::coerceI4(*this, v);
    if (succeeded(hr)) out = static_cast<T>(v);
    return hr;
  } else if constexpr (std::is_enum_v<T> && sizeof(T) == 2) {
    std::int16_t v = 0;
    const HResult hr = detail::coerceI2(*this, v);
    if (succeeded(hr)) out = static_cast<T>(v);
    return hr;
  } else {
    static_assert(sizeof(T) == 0, "no automation type for this C++ type");
  }
}

// The Variant of a C++ value (enumerations become their integer).
template <class T>
Variant toVariant(const T& value) {
  if constexpr (std::is_enum_v<T> && sizeof(T) == 4) {
    return Variant(static_cast<std::int32_t>(value));
  } else if constexpr (std::is_enum_v<T> && sizeof(T) == 2) {
    return Variant(static_cast<std::int16_t>(value));
  } else {
    return Variant(value);
  }
}

}  // namespace tev::automation
