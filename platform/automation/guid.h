#pragma once
// A 128-bit class, interface or library identifier, written as
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hex, as the class
// store shows it).

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev::automation {

struct Guid {
  std::array<std::uint8_t, 16> bytes{};  // in the order the text shows them

  // Accepts the text with or without braces, hex digits in either case.
  static constexpr std::optional<Guid> parse(std::string_view text);
  // "{...}" in upper case.
  std::string toString() const;
  constexpr bool isNull() const {
    for (auto b : bytes) {
      if (b != 0) return false;
    }
    return true;
  }
  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

// A Guid from a literal that must be valid (checked at compile time when used
// in a constant expression): constexpr Guid kClsid = guid("{...}");
consteval Guid guid(std::string_view text) {
  const auto parsed = Guid::parse(text);
  if (!parsed) throw "not a GUID";
  return *parsed;
}

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  Guid g;
  std::size_t out = 0;
  for (std::size_t i = 0; i < 36;) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    g.bytes[out++] = static_cast<std::uint8_t>(value);
    i += 2;
  }
  return g;
}

}  // namespace tev::automation
