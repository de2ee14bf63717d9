/*
 * Builds the window text from shared state as well as from its argument: the status register must
 * already have been read and the active channel set, because neither is passed in. The alarms are
 * read from the drive during the call.
 */
#include "tool/shell/sequence/connection_report.h"

#include <cstdio>

#include "tool/services/config/app_settings.h"
#include "tool/services/lang/language.h"
#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/link_globals.h"

namespace tev::shell {

std::string alarmLine(std::int32_t mainCode, std::int32_t subCode, const std::string& prompt) {
  char code[32];
  // Keeps the digit between 0 and 9 for negative codes too: 123 gives 3, and -3 gives 7.
  std::snprintf(code, sizeof code, "ERR%02d.%d ", static_cast<int>(mainCode), static_cast<int>((subCode % 10 + 10) % 10));
  return code + prompt + "\r\n";
}

std::string connectionErrorText(const std::string& errorText) {
  std::string text = errorText;
  if ((linkRegisters().wStatusReg1 & 0x1) == 0) text += services::csGetMsgText(kMsgDriveNotReady) + "\r\n";
  const std::int32_t ch = services::appSettings().wActiveCh;
  std::int32_t exists = 0;
  std::int32_t mainCode = 0;
  std::int32_t subCode = 0;
  std::int32_t rc = 0;
  std::string prompt = csAmpGetError(ch, exists, mainCode, subCode, rc);
  for (int lines = 0; rc == 0 && exists != 0 && lines < kMaxAlarmLines; ++lines) {
    text += alarmLine(mainCode, subCode, prompt);
    // Cleared so that a read which leaves it unset ends the loop.
    exists = 0;
    prompt = csAmpGetErrorNext(ch, exists, mainCode, subCode, rc);
  }
  return text;
}

}  // namespace tev::shell
