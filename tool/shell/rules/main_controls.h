#pragma once
// The main window's controls as the enable and menu rules see them: whether
// each is enabled and visible, and the start/stop button's caption. The rules
// work on this record; the Qt window shows it (main/main_window.h).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tev::shell {

enum class MainControl : std::uint8_t {
  fPort,
  optPortOff,
  optPortOn,
  cmbPort,
  fCh,
  optCh0,
  optCh1,
  cmbCh,
  lblDriver,
  lblDriver2,
  cmdChOpe,
  cmdInit,
  fMode,
  picMode1,
  txtMode0,
  picMode2,
  txtMode1,
  cmdMode,
  cmdOpeOpe,
  cmdOpeTerm,
  cmdSetParam,
  cmdSetTable,
  cmdSetIO,
  cmdDspOscillo,
  cmdDspParam,
  cmdDspIO,
  cmdDspAxis,
  cmdDspAlarm,
  cmdDspFFT,
  cmdDspFRA,
  cmdMntParam,
  cmdMntTable,
  cmdMntIO,
  cmdMntBackup,
  cmdMntVersion,
  fmTools,
  cmdServoWiz,
  tbToolBar,  // the toolbar: a control of the window, unlike its buttons
  tbOption,   // toolbar button "Option"
  tbDrvType,  // toolbar button "DrvType" (button 5)
  cmdTest2,   // hidden developer button
  Count
};

inline constexpr std::size_t kMainControlCount = static_cast<std::size_t>(MainControl::Count);

// The control's name in the window's control table ("optCh0" is optCh(0)).
std::string_view mainControlName(MainControl control);

struct ControlState {
  bool enabled = true;
  bool visible = true;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

// Text ids of the start/stop button: its tag (start) and tag + 1 (stop).
inline constexpr std::int32_t kTextStart = 1108;
inline constexpr std::int32_t kTextStop = 1109;

struct MainControls {
  std::array<ControlState, kMainControlCount> states{};
  std::int32_t chOpeCaptionId = kTextStart;

  ControlState& operator[](MainControl c) { return states[static_cast<std::size_t>(c)]; }
  const ControlState& operator[](MainControl c) const { return states[static_cast<std::size_t>(c)]; }
  void enable(MainControl c, bool on) { (*this)[c].enabled = on; }
  void show(MainControl c, bool on) { (*this)[c].visible = on; }

  // vEnableFormCtrls on the record: every control of the window on or off.
  // The toolbar is one control; its buttons are not controls of the window
  // and keep their own state, which only their rules set: the drive-type
  // button, switched off when offline work ends, stays off while a port is
  // open whatever locks and unlocks the window.
  void enableWindow(bool on);
  // Whether control `c` takes clicks: enabled, and a toolbar button also
  // needs the toolbar enabled.
  bool usable(MainControl c) const;
};

// The toolbar's buttons that the rules switch (not the exit button).
bool isToolbarButton(MainControl c);

}  // namespace tev::shell
