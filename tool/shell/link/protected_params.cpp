/*
 * Opens the drive's protected parameters only when the status word shows them closed, and passes
 * on a flag so that the close undoes just that opening.
 */
#include "tool/shell/link/protected_params.h"

#include "tool/shell/amp/amp_proxy.h"
#include "tool/shell/link/amp_wrappers.h"

namespace tev::shell {

bool openProtectedParams(LinkWrappers& wrappers, std::int32_t channel, std::int32_t statusReg1, bool& opened) {
  // Cleared first, so after a refusal closeProtectedParams() sends nothing.
  opened = false;
  if ((statusReg1 & kProtectedOpenBit) != 0) return true;
  if (wrappers.wAmpSecretParam(channel, 1) != amp::RET_OK) return false;
  opened = true;
  return true;
}

bool closeProtectedParams(LinkWrappers& wrappers, std::int32_t channel, bool opened) {
  if (!opened) return true;
  return wrappers.wAmpSecretParam(channel, 0) == amp::RET_OK;
}

}  // namespace tev::shell
