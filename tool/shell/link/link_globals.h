#pragma once
// The one link control of the program and the values the wrappers keep for
// every window: the drive's three status registers and the error codes of the
// last answer that carried them. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>

#include "tool/shell/amp/amp_proxy.h"

namespace tev::shell {

struct LinkRegisters {
  std::int32_t wStatusReg1 = 0;  // drive value 320 as last read
  std::int32_t wStatusReg2 = 0;  // drive value 321
  std::int32_t wStatusReg3 = 0;  // drive value 322
  std::int16_t hLastTopCode = 0;
  std::int16_t hLastMainCode = 0;
  std::int16_t hLastSubCode = 0;
};

LinkRegisters& linkRegisters();
// The status registers back to 0, as when no drive has been read: the
// connection has ended, and no window may decide on a former drive's state.
void vClearStatusRegisters();

// The main window's link control (cAmp). Without one every call reports RET_NG.
AmpProxy& cAmp();
// Makes `control` the program's link control (null: none).
void attachAmp(std::shared_ptr<automation::IDispatch> control);

// Called after every status read while the axis monitor shows the registers
// (its RedrawData); the main window installs it.
void setStatusRedrawHook(std::function<void()> hook);
void redrawStatusWindows();

}  // namespace tev::shell
