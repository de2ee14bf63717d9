/*
 * Stores and converts automation values. A conversion to a number, string or object goes from to()
 * or as() into a coerce function, which reads the stored alternative through VariantAccess after
 * following a reference. Numeric targets share one step that turns the source into a double plus a
 * flag telling whether rounding can be skipped, and then apply the target's own limits. The
 * caller's output is written once the conversion has succeeded, so a failed one leaves it alone.
 * The type number is not stored; it is derived from which alternative the value holds.
 */
#include "platform/automation/variant.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "platform/codepage/utf.h"

namespace tev::automation {
namespace {

// Indexed by value_.index(), so the order must match the alternatives of Variant::Storage, not the
// numeric order of VarType: Bool (11) comes before BStr (8) here. A new alternative needs an entry
// at the same position.
constexpr VarType kTypeOfIndex[] = {VarType::Empty, VarType::I2,   VarType::I4,       VarType::R4,     VarType::R8,
                                    VarType::Bool,  VarType::BStr, VarType::Dispatch, VarType::Variant};

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Narrows the view without copying, so the result lives only as long as the caller's characters.
// Text made of blanks alone ends up empty.
std::u16string_view trimmed(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool equalsAsciiNoCase(std::u16string_view s, std::string_view ascii) {
  // Equal lengths are what make indexing `ascii` with the same i valid below.
  if (s.size() != ascii.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    // Folds A-Z alone and ignores the locale; a full-width letter therefore never matches its
    // ASCII counterpart.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    char a = ascii[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (c != static_cast<char16_t>(a)) return false;
  }
  return true;
}

// A decimal number: optional sign, digits with an optional fraction, optional
// exponent. Nothing else is accepted (no hex, no thousands separators).
// A number beyond the range of a double overflows.
HResult parseDecimal(std::u16string_view text, double& value) {
  constexpr HResult bad = DISP_E_TYPEMISMATCH;
  text = trimmed(text);
  if (text.empty() || text.size() > 400) return bad;
  std::string ascii;
  ascii.reserve(text.size());
  for (char16_t c : text) {
    // Filtering characters first keeps out words that from_chars would accept, such as "inf" and
    // "nan", and makes the narrowing to char below lossless.
    const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
    if (!allowed) return bad;
    ascii.push_back(static_cast<char>(c));
  }
  std::string_view body = ascii;
  bool negative = false;
  // from_chars takes no leading '+', so the sign is removed here and applied at the end: "-12" is
  // parsed as 12 and stored as -12.
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // Without this test "+-5" would pass, because from_chars accepts a minus sign of its own.
  if (body.empty() || body.front() == '+' || body.front() == '-') return bad;
  double parsed = 0;
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), parsed, std::chars_format::general);
  // The whole text must be used up: "1.5E" stops before the E and is a mismatch. Testing this
  // before the range error means that only well-formed numbers, such as "1e999", report overflow.
  if (end != body.data() + body.size()) return bad;
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (ec != std::errc()) return bad;
  value = negative ? -parsed : parsed;
  return S_OK;
}

template <class Int>
HResult integerFrom(double number, bool integral, Int& out) {
  // NaN compares false with both limits below, so it would slip through the range check into a
  // cast with undefined behaviour.
  if (std::isnan(number)) return DISP_E_OVERFLOW;
  // Round half to even, as automation does.
  const double rounded = integral ? number : std::nearbyint(number);
  // The check follows the rounding: for a 16-bit target 32767.4 becomes 32767 and fits, while
  // 32767.5 becomes 32768 and overflows. A double holds the limits of both integer types used here
  // exactly.
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
    return DISP_E_OVERFLOW;
  }
  out = static_cast<Int>(rounded);
  return S_OK;
}

std::u16string asciiToUtf16(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string formatFloat(double v, int digits) {
  char text[64];
  // `digits` counts significant digits, not decimals, and G switches to an exponent for large or
  // tiny values: 1e20 with 15 digits gives "1E+20".
  std::snprintf(text, sizeof text, "%.*G", digits, v);
  return asciiToUtf16(text);
}

}  // namespace

const char* varTypeName(VarType type) {
  switch (type) {
    case VarType::Empty: return "EMPTY";
    case VarType::I2: return "I2";
    case VarType::I4: return "I4";
    case VarType::R4: return "R4";
    case VarType::R8: return "R8";
    case VarType::BStr: return "BSTR";
    case VarType::Dispatch: return "DISPATCH";
    case VarType::Bool: return "BOOL";
    case VarType::Variant: return "VARIANT";
  }
  // Reached when a number that names no enumerator was cast to VarType.
  return "?";
}

Variant Variant::fromUtf8(std::string_view utf8) { return Variant(codepage::toUtf16(utf8)); }

Variant Variant::ref(Variant& target) {
  Variant r;
  // Taking the address of the final target collapses a chain at creation, which is why deref()
  // follows a single link. The target is not owned.
  r.value_ = &target.deref();
  return r;
}

std::uint16_t Variant::vt() const {
  // Looks at this value's own alternative, unlike type(): for a reference to an I4, type() gives
  // I4 while this reports the reference.
  if (isByRef()) return kVtByRef | static_cast<std::uint16_t>(VarType::Variant);
  return static_cast<std::uint16_t>(kTypeOfIndex[value_.index()]);
}

VarType Variant::type() const { return kTypeOfIndex[deref().value_.index()]; }

const Variant& Variant::deref() const {
  if (const auto* target = std::get_if<Variant*>(&value_)) return **target;
  return *this;
}

Variant& Variant::deref() {
  if (auto* target = std::get_if<Variant*>(&value_)) return **target;
  return *this;
}

void Variant::setThrough(Variant v) {
  // A reference stored through a reference would chain; store its target's value.
  Variant& target = deref();
  // If `v` refers to the target itself, its value is copied into a temporary before the
  // assignment, so nothing is lost.
  target = v.isByRef() ? Variant(v.deref()) : std::move(v);
}

// Conversions need the stored alternative without copying it.
struct VariantAccess {
  static const Variant::Storage& storage(const Variant& v) { return v.deref().value_; }

  // The value as a number; `integral` when it needs no rounding.
  static HResult number(const Variant& v, double& number, bool& integral) {
    // Each integer and Boolean source fits a double exactly, so one double can carry any numeric
    // source. `number` is written on success only.
    const auto& s = storage(v);
    integral = true;
    if (const auto* p = std::get_if<std::int16_t>(&s)) return number = *p, S_OK;
    if (const auto* p = std::get_if<std::int32_t>(&s)) return number = *p, S_OK;
    if (const auto* p = std::get_if<bool>(&s)) return number = *p ? -1 : 0, S_OK;
    if (std::holds_alternative<std::monostate>(s)) return number = 0, S_OK;
    // From here on the value may have a fraction. Text that parses as a number keeps this setting,
    // so "2.5" is rounded to 2 when an integer is wanted.
    integral = false;
    if (const auto* p = std::get_if<float>(&s)) return number = *p, S_OK;
    if (const auto* p = std::get_if<double>(&s)) return number = *p, S_OK;
    if (const auto* p = std::get_if<std::u16string>(&s)) {
      const auto t = trimmed(*p);
      // The words are tried before the decimal parser, which would refuse their letters. They
      // yield the same -1 and 0 as a stored Boolean.
      if (equalsAsciiNoCase(t, "true")) return number = -1, integral = true, S_OK;
      if (equalsAsciiNoCase(t, "false")) return number = 0, integral = true, S_OK;
      return parseDecimal(t, number);
    }
    return DISP_E_TYPEMISMATCH;
  }
};

namespace detail {

std::string toUtf8(std::u16string_view text) { return codepage::toUtf8(text); }

HResult coerceI2(const Variant& v, std::int16_t& out) {
  double n = 0;
  bool integral = true;
  // The source is widened first and range-checked afterwards, so an I4 of 70000 gives
  // DISP_E_OVERFLOW instead of being cut to 16 bits.
  const HResult hr = VariantAccess::number(v, n, integral);
  return failed(hr) ? hr : integerFrom(n, integral, out);
}

HResult coerceI4(const Variant& v, std::int32_t& out) {
  double n = 0;
  bool integral = true;
  const HResult hr = VariantAccess::number(v, n, integral);
  return failed(hr) ? hr : integerFrom(n, integral, out);
}

HResult coerceR8(const Variant& v, double& out) {
  double n = 0;
  bool integral = true;
  const HResult hr = VariantAccess::number(v, n, integral);
  if (succeeded(hr)) out = n;
  return hr;
}

HResult coerceR4(const Variant& v, float& out) {
  // A stored float is returned as it is, without the detour through double.
  if (const auto* p = v.get<float>()) return out = *p, S_OK;
  double n = 0;
  bool integral = true;
  const HResult hr = VariantAccess::number(v, n, integral);
  if (failed(hr)) return hr;
  // Infinity and NaN pass through as float values; a finite number too large for a float, such as
  // 1e39, is an overflow and must not reach the cast.
  if (std::isfinite(n) && std::fabs(n) > FLT_MAX) return DISP_E_OVERFLOW;
  out = static_cast<float>(n);
  return S_OK;
}

HResult coerceBool(const Variant& v, bool& out) {
  double n = 0;
  bool integral = true;
  const HResult hr = VariantAccess::number(v, n, integral);
  // Text is judged by its numeric value, so "0.0" is False and "2" is True. NaN differs from 0 and
  // counts as True.
  if (succeeded(hr)) out = n != 0;
  return hr;
}

HResult coerceBStr(const Variant& v, std::u16string& out) {
  const auto& s = VariantAccess::storage(v);
  if (const auto* p = std::get_if<std::u16string>(&s)) return out = *p, S_OK;
  if (std::holds_alternative<std::monostate>(s)) return out.clear(), S_OK;
  if (const auto* p = std::get_if<std::int16_t>(&s)) return out = asciiToUtf16(std::to_string(*p)), S_OK;
  if (const auto* p = std::get_if<std::int32_t>(&s)) return out = asciiToUtf16(std::to_string(*p)), S_OK;
  // Seven digits suit a float's precision: 0.1f prints as "0.1", where 15 digits would show
  // 0.100000001490116.
  if (const auto* p = std::get_if<float>(&s)) return out = formatFloat(*p, 7), S_OK;
  if (const auto* p = std::get_if<double>(&s)) return out = formatFloat(*p, 15), S_OK;
  if (const auto* p = std::get_if<bool>(&s)) return out = *p ? u"True" : u"False", S_OK;
  return DISP_E_TYPEMISMATCH;
}

HResult coerceDispatch(const Variant& v, std::shared_ptr<IDispatch>& out) {
  const auto& s = VariantAccess::storage(v);
  // Copies the shared_ptr, so `out` shares ownership of the object with the Variant.
  if (const auto* p = std::get_if<std::shared_ptr<IDispatch>>(&s)) return out = *p, S_OK;
  if (std::holds_alternative<std::monostate>(s)) return out.reset(), S_OK;
  return DISP_E_TYPEMISMATCH;
}

}  // namespace detail

HResult Variant::to(VarType type, Variant& out) const {
  // The argument serves to select the as() instantiation and to hold the result. Since `out` is
  // assigned last, it may be this same Variant.
  auto convert = [&](auto value) {
    const HResult hr = as(value);
    if (succeeded(hr)) out = Variant(std::move(value));
    return hr;
  };
  switch (type) {
    case VarType::Empty:
      if (!isEmpty()) return DISP_E_TYPEMISMATCH;
      out = Variant();
      return S_OK;
    case VarType::I2: return convert(std::int16_t{});
    case VarType::I4: return convert(std::int32_t{});
    case VarType::R4: return convert(float{});
    case VarType::R8: return convert(double{});
    case VarType::Bool: return convert(bool{});
    case VarType::BStr: return convert(std::u16string{});
    case VarType::Dispatch: return convert(std::shared_ptr<IDispatch>{});
    // The explicit copy is complete before `out` changes. With `out` being this Variant, a
    // reference is replaced by its target's value.
    case VarType::Variant: out = Variant(deref()); return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

std::string Variant::utf8() const {
  std::string text;
  // The result can be ignored because a failed as() leaves `text` empty, which is the documented
  // answer.
  as(text);
  return text;
}

std::string Variant::describe() const {
  if (isByRef()) return "BYREF -> " + deref().describe();
  std::string text = varTypeName(type());
  switch (type()) {
    case VarType::Empty: return text;
    // get() cannot return nullptr here since type() has just confirmed the alternative; the test
    // is whether the held pointer is null.
    case VarType::Dispatch: return text + (*get<std::shared_ptr<IDispatch>>() ? " object" : " null");
    case VarType::BStr: return text + " \"" + utf8() + "\"";
    default: return text + " " + utf8();
  }
}

void PrintTo(const Variant& v, std::ostream* os) { *os << v.describe(); }

}  // namespace tev::automation
