/*
 * Builds the text of a connection-error report from the caller's message, a not-ready notice and
 * the drive's alarms. setText replaces the whole text while activate appends to it, so the
 * caller's message has to be set before the first activation.
 */
#include "tool/shell/windows/model/connection_error_model.h"

#include <cstdio>
#include <cstdlib>

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/shell/windows/model/shell_access.h"

namespace tev::windows {

std::string alarmLine(std::int32_t mainCode, std::int32_t subCode, const std::string& prompt) {
  char code[16];
  // Main code -105 and sub code 12 give "ERR05.2". llabs widens first, so even the smallest 32-bit
  // value has an absolute value, and the remainders keep the text well inside the buffer.
  std::snprintf(code, sizeof code, "ERR%02d.%d", static_cast<int>(std::llabs(mainCode) % 100),
                static_cast<int>(std::llabs(subCode) % 10));
  return std::string(code) + " " + prompt + "\r\n";
}

void ConnectionErrorModel::activate() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  if (access_.statusReg1Read() && (access_.wStatusReg1() & kStatusReady) == 0) {
    // On a line of its own, so that the alarm lines start on theirs.
    text_ += services::csGetMsgText(kMsgDriveNotReady);
    if (!text_.ends_with('\n')) text_ += "\r\n";
  }
  appendAlarms();
}

void ConnectionErrorModel::appendAlarms() {
  const std::int32_t ch = access_.settings().wActiveCh;
  std::int32_t exists = 0;
  std::int32_t mainCode = 0;
  std::int32_t subCode = 0;
  std::int32_t rc = -1;
  std::string prompt = access_.csAmpGetError(ch, exists, mainCode, subCode, rc);
  while (rc == 0 && exists != 0) {
    text_ += alarmLine(mainCode, subCode, prompt);
    if (++alarmLines_ >= kMaxAlarmLines) break;
    // Both are reset before each read, so values left from the previous alarm cannot keep the loop
    // going.
    exists = 0;
    rc = -1;
    prompt = access_.csAmpGetErrorNext(ch, exists, mainCode, subCode, rc);
  }
}

}  // namespace tev::windows
