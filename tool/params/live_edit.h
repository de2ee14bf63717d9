#pragma once
// The live-edit step the servo-gain and filter pages share: the check of a
// typed value (the typed-number check with the parameter's range, then the
// parameter's own check) and, online, the write at once with the option
// flags 0, 0, 0. What each page then does with the value table and its edit
// flags is the page's. UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "tool/params/param_editor.h"

namespace tev::params {

class LiveEdit {
 public:
  LiveEdit(ParamEditor& editor, EditorSources sources) : editor_(editor), sources_(sources) {}

  bool online() const { return editor_.online(); }
  EditorState& state() { return editor_.state(); }
  ParamEditor& editor() { return editor_; }
  const model::ParamList& params() const { return sources_.model.params; }

  // The entry of `no` (a scratch entry for a number outside the table).
  model::ParamValue& entry(std::int32_t no);
  std::int32_t edited(std::int32_t no) const;
  std::int32_t value(std::int32_t no) const;

  // The parameter's bounds (the whole 32-bit range when it has none).
  void range(std::int32_t no, std::int32_t& lo, std::int32_t& hi) const;
  bool inRange(std::int32_t no, std::int64_t v) const;

  // Checks `typed` against the parameter with the edited value as the one to
  // restore: the checked value, or nullopt when it is refused. `shown` is the
  // text the box holds after the typed-number check.
  std::optional<std::int32_t> check(std::int32_t no, const std::string& typed, std::string& shown) const;

  // Online: writes `v` with the option flags 0, 0, 0; true when the drive took it.
  bool write(std::int32_t no, std::int32_t v);

  // Reads `no` from the drive into `out`; false leaves `out` as it was.
  bool read(std::int32_t no, std::int32_t& out);
  std::int32_t adjustLimit();

  std::string label(std::int32_t no) const;
  // Range text, two blanks, unit text.
  std::string tip(std::int32_t no) const;

 private:
  ParamEditor& editor_;
  EditorSources sources_;
  model::ParamValue scratch_;
};

}  // namespace tev::params
