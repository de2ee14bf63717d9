#pragma once
// The report of the connection-error window (frmMainErr): the error text of
// the failed connection phase (written by the caller, ending in a line break),
// message 19 on a line of its own when the drive is not ready (bit 0 of status
// register 1 clear, as the drive answered it: a register never read from the
// drive, as after a drive that did not answer, says nothing of its state),
// and one line per current alarm of the drive, added at the window's first
// activation only.
//
// The alarm loop reads csAmpGetError, then csAmpGetErrorNext while an alarm is
// reported. It stops at the first read that is refused or fails (a refused
// read leaves the flag as it was, which must not read as another alarm) and
// after kMaxAlarmLines lines, so that a drive that keeps reporting alarms
// cannot hold the window.

#include <cstdint>
#include <string>

namespace tev::windows {

class ShellAccess;

inline constexpr std::int32_t kMsgDriveNotReady = 19;
inline constexpr std::int32_t kTextConnectionFailed = 1162;
inline constexpr int kMaxAlarmLines = 100;

// One alarm line: "ERR", the last two decimal digits of the main code, ".",
// the last digit of the sub code, a blank, the prompt and CR LF ("ERR05.2 ...").
std::string alarmLine(std::int32_t mainCode, std::int32_t subCode, const std::string& prompt);

class ConnectionErrorModel {
 public:
  explicit ConnectionErrorModel(ShellAccess& access) : access_(access) {}

  // The text box (CR LF line ends). The window's load empties it; the caller
  // then writes the error text.
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  // The first activation adds message 19 and the alarm lines; later
  // activations add nothing.
  void activate();
  int alarmLines() const { return alarmLines_; }

 private:
  void appendAlarms();

  ShellAccess& access_;
  std::string text_;
  bool firstActivation_ = true;
  int alarmLines_ = 0;
};

}  // namespace tev::windows
