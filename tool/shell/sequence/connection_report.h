#pragma once
// The text of the connection-error window once it is shown: the error text of
// the failed start-up checks, message 19 when bit 0 of status register 1 is
// clear, then one line per current alarm of the drive ("ERR", the main code in
// two digits, ".", the last digit of the sub code, a blank and the prompt),
// read with csAmpGetError and csAmpGetErrorNext. The alarm loop stops at the
// first read that fails or reports no alarm, and after kMaxAlarmLines lines.

#include <cstdint>
#include <string>

namespace tev::shell {

inline constexpr int kMaxAlarmLines = 101;
inline constexpr std::int32_t kMsgDriveNotReady = 19;

std::string connectionErrorText(const std::string& errorText);
// One alarm line with its CR LF.
std::string alarmLine(std::int32_t mainCode, std::int32_t subCode, const std::string& prompt);

}  // namespace tev::shell
