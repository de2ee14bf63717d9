#pragma once
// The EASY SETTING dialog frmOscilloEasy without widgets: the preset list
// built at the first activation, the selection that reads one preset without
// samples into the loaded copy, the loaded flag, the preview texts, and OK,
// which makes the loaded channel and trigger settings live. UI thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tool/scope/cond_file.h"
#include "tool/scope/oscillo.h"
#include "tool/scope/plot_info.h"
#include "tool/services/model/list_rows.h"

namespace tev::scope {

// The preview boxes. txtName 0-3 are CH1-CH4; 4, 6 and 5 are MATH's first
// operand, operator and second operand, side by side in that order.
struct PresetPreview {
  std::string txtMemo;
  std::array<std::string, 7> txtName{};
  std::array<std::string, kScopeChannels> txtUnit{};
  std::array<std::string, kScopeChannels> txtOffset{};
  std::string txtTime;
  std::string txtSource;
  std::string txtLevel;
  std::string txtPosi;

  bool operator==(const PresetPreview&) const = default;
};

// The preview of the loaded copy, in UI language `wLanguage` (memo: 0
// Japanese, 2 simplified and 3 traditional Chinese, otherwise English).
PresetPreview vShowPreset(const Oscillo& scope, const SourceLabel& label, std::int32_t wLanguage);

class PresetPicker {
 public:
  struct Env {
    // The condition files' view of the program and of the loaded windows.
    std::function<CondFileContext()> condContext;
    // The family data folder's \DAT\, where the CLIST files are.
    std::filesystem::path datFolder;
    std::int32_t wLanguage = 1;
    SourceLabel label;
  };

  PresetPicker(Oscillo& scope, Env env);

  // The dialog's load: loaded flag clear, list disabled until the first activation.
  void Load();
  // Only the first activation does something: the list is built, the loaded
  // copy emptied and the first entry previewed. True when it did.
  bool Activate();
  // cmbList's click on row `row`.
  void select(std::int32_t row);
  // OK: the loaded settings made live without samples, when a preset was read.
  void ok();

  const model::ListRows& list() const { return list_; }
  // The list can be used: after the first activation, and only with entries.
  bool listEnabled() const { return listEnabled_; }
  // The tool tip of the list: the text of the selected entry.
  const std::string& listTip() const { return tip_; }
  bool loaded() const { return boLoaded_ != 0; }
  // The first activation has run.
  bool activated() const { return !first_; }
  std::int32_t previewed() const { return previewed_; }
  const PresetPreview& preview() const { return preview_; }

 private:
  Oscillo& scope_;
  Env env_;
  model::ListRows list_;
  PresetPreview preview_;
  std::string tip_;
  std::int32_t previewed_ = -1;
  std::uint8_t boLoaded_ = 0;
  bool mute_ = false;
  bool first_ = true;
  bool listEnabled_ = false;
};

}  // namespace tev::scope
