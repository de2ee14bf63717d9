#pragma once
// One parameter of an IAmp member call, as the control's generic member path
// sees it: an input value (16- or 32-bit integer, or a string) or an output
// (a pointer to a 16- or 32-bit integer or a string), with the type
// library's enumeration that types it. The member table expands a member's
// parameter list into an array of these, in declaration order.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/variant.h"

namespace tev::link::control {

class MemberArg {
 public:
  MemberArg(std::int16_t value, const char* enumeration)
      : type_(automation::VarType::I2), input_(true), value_(value), enumeration_(enumeration) {}
  MemberArg(std::int32_t value, const char* enumeration)
      : type_(automation::VarType::I4), input_(true), value_(value), enumeration_(enumeration) {}
  MemberArg(const std::u16string& text, const char* enumeration)
      : type_(automation::VarType::BStr), input_(true), text_(&text), enumeration_(enumeration) {}
  MemberArg(std::int16_t* out, const char* enumeration)
      : type_(automation::VarType::I2), out16_(out), enumeration_(enumeration) {}
  MemberArg(std::int32_t* out, const char* enumeration)
      : type_(automation::VarType::I4), out32_(out), enumeration_(enumeration) {}
  MemberArg(std::u16string* out, const char* enumeration)
      : type_(automation::VarType::BStr), outText_(out), enumeration_(enumeration) {}

  bool isInput() const { return input_; }
  automation::VarType type() const { return type_; }
  // The enumeration's name ("RET_CODE"), or "" for a plain number or string.
  std::string_view enumeration() const { return enumeration_; }

  // An integer input as a 32-bit value (a 16-bit one sign-extended); 0 for
  // anything else.
  std::int32_t value() const { return input_ && type_ != automation::VarType::BStr ? value_ : 0; }
  // A string input; empty for anything else.
  const std::u16string& text() const;

  // Writes an integer output: a 16-bit output takes the low 16 bits. Does
  // nothing for an input, a string output or a dropped (null) output.
  void set(std::int32_t value) const;
  // Writes a string output; nothing for anything else.
  void setText(std::u16string text) const;

 private:
  automation::VarType type_;
  bool input_ = false;
  std::int32_t value_ = 0;
  const std::u16string* text_ = nullptr;
  std::int16_t* out16_ = nullptr;
  std::int32_t* out32_ = nullptr;
  std::u16string* outText_ = nullptr;
  const char* enumeration_;
};

}  // namespace tev::link::control
