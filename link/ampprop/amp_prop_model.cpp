#include "link/ampprop/amp_prop_model.h"

#include <charconv>
#include <limits>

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
  const std::int32_t value = parseSigned(text);
  if (!validCycleTime(value)) {
    return {automation::E_FAIL, "CycleTime must be from " + std::to_string(kMinCycleTimeMs) + " to " +
                                    std::to_string(kMaxCycleTimeMs) + " ms."};
  }
  for (const auto& object : objects_) {
    control::AmpClient amp = ampOf(object);
    if (!amp) return {automation::E_FAIL, "The object is not a link control."};
    if (automation::failed(amp.put_CycleTime(value))) {
      const automation::InvokeError& error = amp.dispatch().lastError();
      return {automation::E_FAIL, error.message};
    }
  }
  dirty_ = false;
  return {};
}

std::int32_t AmpPropModel::parseSigned(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  if (text.empty()) return 0;
  std::size_t start = 0;
  if (text.front() == '+' || text.front() == '-') start = 1;
  if (start == text.size()) return 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
  }
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  if (text.front() == '-') value = -value;
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return 0;
  return static_cast<std::int32_t>(value);
}

}  // namespace tev::link::ampprop
