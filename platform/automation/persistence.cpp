/*
 * Keeps named values in a vector searched from the front with namesEqual, so writing a known name
 * replaces its value and adds no second entry.
 */
#include "platform/automation/persistence.h"

#include "platform/automation/type_desc.h"

namespace tev::automation {

HResult MemoryPropertyBag::read(std::string_view name, Variant& value) const {
  for (const auto& [n, v] : items_) {
    if (namesEqual(n, name)) {
      value = v;
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

HResult MemoryPropertyBag::write(std::string_view name, const Variant& value) {
  // A reference would dangle once the writer's variable is gone.
  const Variant stored = value.deref();
  for (auto& [n, v] : items_) {
    if (namesEqual(n, name)) {
      // The entry keeps its place and the spelling of its first write.
      v = stored;
      return S_OK;
    }
  }
  items_.emplace_back(std::string(name), stored);
  return S_OK;
}

}  // namespace tev::automation
