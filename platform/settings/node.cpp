/*
 * Holds settings keys as a tree of nodes that own their children, and finds keys and values by
 * linear search with ASCII case ignored. Names keep the case they were first stored with.
 */
#include "platform/settings/node.h"

#include <algorithm>

namespace tev::settings {

namespace {
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::vector<std::string_view> keyNames(std::string_view key) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  while (start <= key.size()) {
    std::size_t end = key.find('\\', start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) names.push_back(key.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

namespace detail {

KeyNode* KeyNode::child(std::string_view childName) const {
  for (const auto& c : children)
    if (equalsNoCase(c->name, childName)) return c.get();
  return nullptr;
}

// Does not look for an existing child of that name, so call child() first. The reference survives
// growth of the vector, because each node has its own allocation.
KeyNode& KeyNode::addChild(std::string childName) {
  auto node = std::make_unique<KeyNode>();
  node->name = std::move(childName);
  children.push_back(std::move(node));
  return *children.back();
}

// The pointer can go stale once a value is added or erased, since values lie in the vector itself.
Value* KeyNode::value(std::string_view valueName) {
  for (auto& [n, v] : values)
    if (equalsNoCase(n, valueName)) return &v;
  return nullptr;
}

const Value* KeyNode::value(std::string_view valueName) const {
  for (const auto& [n, v] : values)
    if (equalsNoCase(n, valueName)) return &v;
  return nullptr;
}

bool KeyNode::setValue(std::string_view valueName, Value v) {
  if (Value* old = value(valueName)) {
    // Writing back an equal value reports no change, which keeps Store::set from marking the store
    // dirty.
    if (*old == v) return false;
    *old = std::move(v);
    return true;
  }
  values.emplace_back(std::string(valueName), std::move(v));
  return true;
}

std::unique_ptr<KeyNode> KeyNode::clone() const {
  auto copy = std::make_unique<KeyNode>();
  copy->name = name;
  copy->values = values;
  copy->children.reserve(children.size());
  for (const auto& c : children) copy->children.push_back(c->clone());
  return copy;
}

}  // namespace detail

}  // namespace tev::settings
