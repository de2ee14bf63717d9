#pragma once
// The bracket around a write of protected drive parameters: while bit 0x10
// of status word 1 is clear the drive's protected parameters are closed, so
// they are opened (SecretParam mode 1) before the write and closed again
// (mode 0) after it, on every path that opened them.

#include <cstdint>

namespace tev::shell {

class LinkWrappers;

// Status word 1: the drive's protected (non-public) parameters are open.
inline constexpr std::int32_t kProtectedOpenBit = 0x10;

// Opens the protected parameters when `statusReg1` says they are closed.
// False when the drive refused the opening; `opened` tells whether this call
// opened them (and the write must close them again).
bool openProtectedParams(LinkWrappers& wrappers, std::int32_t channel, std::int32_t statusReg1, bool& opened);
// Closes what openProtectedParams opened: false when the drive refused the
// closing; true when there was nothing to close.
bool closeProtectedParams(LinkWrappers& wrappers, std::int32_t channel, bool opened);

}  // namespace tev::shell
