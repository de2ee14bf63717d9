/*
 * Gives the pages one place to look up, check, write and read a single parameter by its number.
 * The lookups and the check work on the value table, while write, read and adjustLimit call the
 * drive for the active channel. check does not store its result and write does not update the
 * table, so a caller does both steps itself.
 */
#include "tool/params/live_edit.h"

#include <limits>

#include "tool/services/util/typed_number.h"

namespace tev::params {
namespace {

using services::kDecimal32;

}  // namespace

// Outside the table the caller gets scratch_, cleared on each such call, so a write to it is
// harmless to the table but does not last.
model::ParamValue& LiveEdit::entry(std::int32_t no) {
  if (model::ParamValue* v = sources_.model.values.valueFor(no)) return *v;
  scratch_ = {};
  return scratch_;
}

std::int32_t LiveEdit::edited(std::int32_t no) const {
  const model::ParamValue* v = sources_.model.values.value(no);
  return v ? v->wEditValue : 0;
}

std::int32_t LiveEdit::value(std::int32_t no) const {
  const model::ParamValue* v = sources_.model.values.value(no);
  return v ? v->wValue : 0;
}

void LiveEdit::range(std::int32_t no, std::int32_t& lo, std::int32_t& hi) const {
  lo = 0;
  hi = 0;
  (void)sources_.model.params.boGetParamRange(no, lo, hi);
  // Equal bounds count as no range: 0 and 0 become the full 32-bit span instead of allowing 0
  // alone.
  if (lo == hi) {
    lo = std::numeric_limits<std::int32_t>::min();
    hi = std::numeric_limits<std::int32_t>::max();
  }
}

// Takes 64 bits so that a computed value beyond 32 bits is compared before it is narrowed.
bool LiveEdit::inRange(std::int32_t no, std::int64_t v) const {
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  range(no, lo, hi);
  return v >= lo && v <= hi;
}

std::optional<std::int32_t> LiveEdit::check(std::int32_t no, const std::string& typed, std::string& shown) const {
  std::int32_t lo = 0;
  std::int32_t hi = 0;
  (void)sources_.model.params.boGetParamRange(no, lo, hi);
  const std::int32_t previous = edited(no);
  // Unlike range(), this passes on the bounds as the parameter list gave them, even when they are
  // equal.
  shown = services::checkTypedNumber(typed, kDecimal32, 0, lo, hi, previous);
  std::int32_t v = previous;
  if (!sources_.model.params.boCheckParamInput(no, shown, previous, v)) return std::nullopt;
  return v;
}

bool LiveEdit::write(std::int32_t no, std::int32_t v) {
  // Starts as a failure, so only a result the call itself reports as RET_OK counts.
  std::int32_t rc = shell::amp::RET_NG;
  (void)sources_.wrappers.csAmpSetParam(sources_.settings.wActiveCh, no, v, 0, 0, 0, rc);
  return rc == shell::amp::RET_OK;
}

bool LiveEdit::read(std::int32_t no, std::int32_t& out) {
  std::int16_t count = 0;
  std::int32_t format = 0;
  std::int32_t got = 0;
  if (sources_.wrappers.wAmpGetParam(sources_.settings.wActiveCh, no, 0, count, format, got) != shell::amp::RET_OK) {
    return false;
  }
  out = got;
  return true;
}

std::int32_t LiveEdit::adjustLimit() { return sources_.wrappers.wAmpAdjustLimit(sources_.settings.wActiveCh); }

std::string LiveEdit::label(std::int32_t no) const {
  return model::csGetParamLabel(sources_.model, no, 0);
}

std::string LiveEdit::tip(std::int32_t no) const {
  return sources_.model.params.csGetParamRangeText(no) + "  " + sources_.model.params.csGetParamUnitText(no);
}

}  // namespace tev::params
