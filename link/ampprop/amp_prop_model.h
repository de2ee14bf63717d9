#pragma once
// What the property page AmpProp does, without its widgets: it shows the
// CycleTime of the first object it was given, is dirty once the text is
// edited, and on apply puts the text, read as a whole number (blanks around
// it are taken off), into the CycleTime of every object. Text that is no
// whole number, and a number outside the control's range
// (kMinCycleTimeMs..kMaxCycleTimeMs, link_types.h), are refused with a
// message that says which, and written nowhere. BaudRate is not written.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/dispatch.h"

namespace tev::link::ampprop {

class AmpPropModel {
 public:
  struct ApplyResult {
    automation::HResult hr = automation::S_OK;
    std::string error;  // what to tell the user when hr failed
  };

  void setObjects(std::vector<std::shared_ptr<automation::IDispatch>> objects) { objects_ = std::move(objects); }
  const std::vector<std::shared_ptr<automation::IDispatch>>& objects() const { return objects_; }

  // The edit's text when the page opens: the first object's CycleTime as a
  // signed decimal number; empty when there is no object or it has no IAmp.
  // Leaves the page clean.
  std::string initialText();

  void markDirty() { dirty_ = true; }
  bool dirty() const { return dirty_; }

  // Puts `text` into CycleTime of each object in turn and stops at the first
  // failure (E_FAIL with its description); clean after a success. Text that
  // is no whole number, or a value outside the range, fails before any
  // object is written.
  ApplyResult apply(std::string_view text);

  // The text as a whole number: blanks (spaces, tabs) before and after, an
  // optional sign and digits. Empty when the text is anything else. Digits
  // beyond 64 bits read as the nearest 64-bit value (out of every range).
  static std::optional<std::int64_t> parseWholeNumber(std::string_view text);

 private:
  std::vector<std::shared_ptr<automation::IDispatch>> objects_;
  bool dirty_ = false;
};

}  // namespace tev::link::ampprop
