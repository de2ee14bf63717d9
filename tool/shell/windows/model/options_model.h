#pragma once
// The options dialog (frmConfigOptions) apart from its widgets: the language
// and connection-mode choices, which controls may be used, the lamps, OK, and
// the cycle to preselect in the communication-cycle dialog.
//
// Option indexes: optLang(0..3) Japanese, English, simplified Chinese,
// traditional Chinese; optConnect(0) one drive (wConnectMode 1),
// optConnect(1) several drives on a multi-drop line (wConnectMode 0).

#include <cstdint>
#include <string>
#include <vector>

namespace tev::services {
struct AppSettings;
}

namespace tev::windows {

class ShellAccess;

inline constexpr std::int32_t kTextOptionsTitle = 2000;
// The cycle button's tip while drive work runs: "... once %1 has ended".
inline constexpr std::int32_t kMsgCycleAfterWork = 170;

struct OptionsInput {
  std::int32_t wLanguage = 1;
  std::int32_t wConnectMode = 1;
  bool boNoDriveOnline = true;
  std::int32_t localeLanguage = 1;  // wGetLocaleLanguage()
  std::vector<std::string> driveWork{};  // the names of running drive work
};

class OptionsModel {
 public:
  explicit OptionsModel(const OptionsInput& input);

  std::int32_t languageOption() const { return languageOption_; }
  std::int32_t connectOption() const { return connectOption_; }
  void chooseLanguage(std::int32_t option) { languageOption_ = option; }
  void chooseConnect(std::int32_t option) { connectOption_ = option; }

  bool languageOptionsEnabled() const { return languageEnabled_; }
  bool connectOptionsEnabled() const { return connectEnabled_; }
  // The communication cycle acts on the drive (the drive windows closed, its
  // T0 read and set): not while drive work runs, which the tip then names.
  bool cycleButtonEnabled() const { return cycleEnabled_; }
  const std::string& cycleButtonTip() const { return cycleTip_; }

  // OK: stores the chosen language and connection mode; true (boOptChanged)
  // when either differs from its value at opening.
  bool ok(services::AppSettings& settings) const;

  // The lamp `index` of a group whose current value is `value` is green.
  static bool lampOn(std::int32_t index, std::int32_t value) { return index == value; }

  // The cycle-time button's preselection: the drive's T0 while a drive is
  // online and the read succeeds, else the program's wCommT0.
  static std::int32_t cycleToPreselect(ShellAccess& access, std::int32_t activeCh, std::int32_t commT0);

 private:
  std::int32_t languageAtOpen_;
  std::int32_t connectAtOpen_;
  std::int32_t languageOption_;
  std::int32_t connectOption_;
  bool languageEnabled_;
  bool connectEnabled_;
  bool cycleEnabled_;
  std::string cycleTip_;
};

}  // namespace tev::windows
