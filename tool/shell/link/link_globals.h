#pragma once
// The values the wrappers keep for every window: the drive's three status
// registers and the error codes of the last answer that carried them. The
// program context owns them (ProgramContext::registers). UI thread only.

#include <cstdint>

namespace tev::shell {

struct LinkRegisters {
  std::int32_t wStatusReg1 = 0;  // drive value 320 as last read
  // wStatusReg1 holds a value the drive in use answered: false after the
  // registers were cleared (a connection ended or a run started) until a read
  // of register 1 succeeds. A register never read is not one with its bits clear.
  bool statusReg1Read = false;
  std::int32_t wStatusReg2 = 0;  // drive value 321
  std::int32_t wStatusReg3 = 0;  // drive value 322
  std::int16_t hLastTopCode = 0;
  std::int16_t hLastMainCode = 0;
  std::int16_t hLastSubCode = 0;
};

}  // namespace tev::shell
