/*
 * Reads or writes a parameter through the one pointer its constructor set; the others stay null,
 * which makes calls of the wrong kind harmless no-ops.
 */
#include "link/control/member_arg.h"

#include <utility>

namespace tev::link::control {

const std::u16string& MemberArg::text() const {
  // Static, so the returned reference outlives the call.
  static const std::u16string kEmpty;
  return input_ && text_ ? *text_ : kEmpty;
}

void MemberArg::set(std::int32_t value) const {
  if (out16_) *out16_ = static_cast<std::int16_t>(value);
  if (out32_) *out32_ = value;
}

void MemberArg::setText(std::u16string text) const {
  if (outText_) *outText_ = std::move(text);
}

}  // namespace tev::link::control
