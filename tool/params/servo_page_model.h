#pragma once
// Page 3 of the parameter editor without widgets, the servo gains: 18 rows
// in five frames, the enabling rule from #110, the live edits of the value
// boxes, "+" and "-", the slider of #1, the one-shot re-read of the gains the
// drive recomputes after #1, and the limiter. The Qt page (servo_page.h)
// shows it. UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "tool/params/live_edit.h"

namespace tev::params {

inline constexpr std::int32_t kServoRows = kServoEditRows;
inline constexpr std::int32_t kServoFrames = 5;
inline constexpr std::int32_t kServoSliderRow = 1;
inline constexpr std::int32_t kServoRegistFirst = kPageServo;
inline constexpr std::int32_t kServoRegistSecond = kServoSecondGroup;
// The numbers the re-read timer reads after #1 changed, and the limiter's.
inline constexpr std::array<std::int32_t, 6> kServoRedrawNumbers = {2, 3, 8, 9, 12, 13};
inline constexpr std::array<std::int32_t, 4> kLimiterNumbers = {6, 7, 12, 13};
// The machine parameter whose bits decide which rows may be edited.
inline constexpr std::int32_t kServoModeParam = 110;

// The frame of each row: fSrv(0) rows 0-1, fSrv(1) rows 2-7, fSrv(2) rows
// 8-13, fSrv(3) rows 14-16, fSrv(4) row 17.
std::int32_t servoFrameOf(std::int32_t row);

// Which rows and frames the value of #110 enables.
struct ServoEnables {
  std::array<bool, kServoRows> rows{};
  std::array<bool, kServoFrames> frames{};
  // A row can be used: its own controls and its frame enabled.
  bool usable(std::int32_t row) const {
    return rows[static_cast<std::size_t>(row)] && frames[static_cast<std::size_t>(servoFrameOf(row))];
  }
};
ServoEnables servoEnables(std::int32_t p110);

// The row's group flag: boPageEdited(3) for rows 0 and 1, (0) for the others.
std::int32_t servoGroupOf(std::int32_t row);

class ServoPageView {
 public:
  virtual ~ServoPageView() = default;
  // Offline: a parameter set was loaded.
  virtual bool setLoaded() const = 0;
  virtual void showRow(std::int32_t row, const std::string& label, const std::string& data, const std::string& tip) = 0;
  virtual void setRowText(std::int32_t row, const std::string& data) = 0;
  virtual void setSlider(std::int32_t value) = 0;
  virtual void setSliderRange(std::int32_t lo, std::int32_t hi) = 0;
  virtual void applyEnables(const ServoEnables& enables) = 0;
  // timSrvRedraw: started unless already pending.
  virtual void startRedraw() = 0;
  virtual void enableLimiter(bool enable) = 0;
  // Lets pending window events run.
  virtual void pump() = 0;
};

class ServoPageModel {
 public:
  ServoPageModel(ParamEditor& editor, EditorSources sources, ServoPageView& view);

  std::int32_t numberOf(std::int32_t row) const;

  // The window's load: the slider's range (#1's bounds, steps of 1).
  void load();
  void vShowServoPage();

  // Handlers of the row controls.
  void enter(std::int32_t row, const std::string& typed);
  void leave(std::int32_t row);
  void step(std::int32_t row, std::int32_t delta);
  void slider(std::int32_t value);
  // timSrvRedraw fired: false when it skipped its turn (the slider is busy)
  // and must fire again.
  bool redrawTimer();
  void limiter();

 private:
  void markGroup(std::int32_t row);

  ParamEditor& editor_;
  LiveEdit edit_;
  ServoPageView& view_;
};

}  // namespace tev::params
