/*
 * Reads and writes CycleTime through a client made afresh for each object, after checking the
 * interface the object reports. Opening the page reads only the first object, while apply checks
 * the text once and then writes to all of them in order. The dirty flag is cleared by initialText
 * and by a successful apply.
 */
#include "link/ampprop/amp_prop_model.h"

#include <charconv>
#include <limits>
#include <string>

#include "link/control/amp_client.h"
#include "link/frame/link_types.h"

namespace tev::link::ampprop {

namespace {

// The object's IAmp, as a proxy; empty when the object is not the link control.
control::AmpClient ampOf(const std::shared_ptr<automation::IDispatch>& object) {
  const automation::InterfaceDesc* info = object ? object->typeInfo() : nullptr;
  if (!info || info->iid != control::kIidAmp) return control::AmpClient();
  return control::AmpClient(object);
}

}  // namespace

std::string AmpPropModel::initialText() {
  dirty_ = false;
  if (objects_.empty()) return {};
  control::AmpClient amp = ampOf(objects_.front());
  std::int32_t cycle = 0;
  if (!amp || automation::failed(amp.get_CycleTime(&cycle))) return {};
  return std::to_string(cycle);
}

AmpPropModel::ApplyResult AmpPropModel::apply(std::string_view text) {
  const std::optional<std::int64_t> value = parseWholeNumber(text);
  if (!value) {
    return {automation::E_FAIL,
            "CycleTime must be a whole number of milliseconds, not \"" + std::string(text) + "\"."};
  }
  // Checked on the 64-bit value, before the cast to 32 bits below could wrap a huge number into
  // the range.
  if (!validCycleTime(*value)) {
    return {automation::E_FAIL, cycleTimeRangeText()};
  }
  // Nothing is rolled back: if the second of three objects fails, the first keeps the new value,
  // the third is untouched and the dirty flag stays as it was.
  for (const auto& object : objects_) {
    control::AmpClient amp = ampOf(object);
    if (!amp) return {automation::E_FAIL, "The object is not a link control."};
    if (automation::failed(amp.put_CycleTime(static_cast<std::int32_t>(*value)))) {
      const automation::InvokeError& error = amp.dispatch().lastError();
      return {automation::E_FAIL, error.message};
    }
  }
  dirty_ = false;
  return {};
}

std::optional<std::int64_t> AmpPropModel::parseWholeNumber(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  const bool negative = !text.empty() && text.front() == '-';
  // Only one sign is taken off, so "+-5" fails the digit check below. A plus must go because
  // from_chars does not accept one.
  if (!text.empty() && (text.front() == '+' || negative)) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  // The digits with their sign, so that the least 64-bit value reads too.
  const std::string digits = (negative ? "-" : "") + std::string(text);
  std::int64_t value = 0;
  const std::from_chars_result read = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars leaves value at 0 on overflow, which would pass for a typed zero.
  if (read.ec == std::errc::result_out_of_range) {
    return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
  }
  return value;
}

}  // namespace tev::link::ampprop
