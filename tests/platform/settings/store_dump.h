#pragma once
// Lists a whole store through its public interface, so that two stores can be
// compared key by key and value by value (names with their case, in order).

#include <string>
#include <vector>

#include "platform/settings/store.h"

namespace tev::settings {

inline void dumpKey(const Store& store, const std::string& key, std::vector<std::string>& out) {
  out.push_back("[" + key + "]");
  for (const std::string& name : store.valueNames(key)) {
    std::optional<Value> value = store.get(key, name);
    if (!value)
      out.push_back("  " + name + " <missing>");
    else if (const auto* number = std::get_if<std::int32_t>(&*value))
      out.push_back("  " + name + " = int " + std::to_string(*number));
    else
      out.push_back("  " + name + " = str " + std::get<std::string>(*value));
  }
  for (const std::string& sub : store.subKeys(key)) dumpKey(store, key.empty() ? sub : key + "\\" + sub, out);
}

inline std::vector<std::string> dump(const Store& store) {
  std::vector<std::string> out;
  dumpKey(store, "", out);
  return out;
}

}  // namespace tev::settings
