#pragma once
// Persisted properties: a control saves named values into a property bag
// that its host keeps with the window, and loads them back from it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/guid.h"
#include "platform/automation/hresult.h"
#include "platform/automation/variant.h"

namespace tev::automation {

class PropertyBag {
 public:
  virtual ~PropertyBag() = default;
  // E_INVALIDARG when the bag has no value of that name; `value` is then
  // left as it was.
  virtual HResult read(std::string_view name, Variant& value) const = 0;
  virtual HResult write(std::string_view name, const Variant& value) = 0;
};

// The capability of an object that persists properties.
class PersistPropertyBag {
 public:
  virtual ~PersistPropertyBag() = default;
  // A new instance: take the defaults.
  virtual HResult initNew() = 0;
  // An instance stored before: take what the bag holds (missing names keep
  // their defaults).
  virtual HResult load(const PropertyBag& bag) = 0;
  // Writes the persisted properties; `clearDirty` forgets the changes made
  // since the last save.
  virtual HResult save(PropertyBag& bag, bool clearDirty) = 0;
};

// The capability of an object that names the property pages (their class
// ids) on which a design environment edits its persisted properties.
class SpecifyPropertyPages {
 public:
  virtual ~SpecifyPropertyPages() = default;
  virtual std::vector<Guid> propertyPages() const = 0;
};

// A property bag in memory: names any case, kept in the order first written.
class MemoryPropertyBag : public PropertyBag {
 public:
  HResult read(std::string_view name, Variant& value) const override;
  HResult write(std::string_view name, const Variant& value) override;
  const std::vector<std::pair<std::string, Variant>>& items() const { return items_; }

 private:
  std::vector<std::pair<std::string, Variant>> items_;
};

}  // namespace tev::automation
