#pragma once
// The tree behind a settings store. Internal to platform/settings.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/settings/store.h"

namespace tev::settings {

// Compares two names byte by byte, folding ASCII letters only.
bool equalsNoCase(std::string_view a, std::string_view b);

// The non-empty names of a key path, top first.
std::vector<std::string_view> keyNames(std::string_view key);

namespace detail {

struct KeyNode {
  std::string name;                                   // as created
  std::vector<std::pair<std::string, Value>> values;  // in the order first set
  std::vector<std::unique_ptr<KeyNode>> children;       // in the order created

  KeyNode* child(std::string_view childName) const;
  KeyNode& addChild(std::string childName);
  Value* value(std::string_view valueName);
  const Value* value(std::string_view valueName) const;
  // Sets a value, keeping the name's stored case; true when anything changed.
  bool setValue(std::string_view valueName, Value v);
  std::unique_ptr<KeyNode> clone() const;
};

}  // namespace detail

}  // namespace tev::settings
