// The derived readers and the status readers of the link wrappers
// (amp_wrappers.h).
#include <cctype>

#include "tool/shell/link/amp_wrappers.h"
#include "tool/shell/link/wrapper_steps.h"

namespace tev::shell {

namespace {

// Past the end it yields a zero character, which matches no letter, so callers need no length
// check. The unsigned cast keeps tolower defined for negative chars.
char lowerAt(std::string_view text, std::size_t index) {
  return index < text.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(text[index]))) : '\0';
}

}  // namespace

// The base string of `hCh` after a passed busy check; false when busy or when
// the read fails.
bool LinkWrappers::readBaseString(std::int32_t hCh, std::string& text) {
  if (isBusy(hCh)) return false;
  ErrorTail tail = lastCodes();
  // Taken before the call, so that keepCodes gets the count from before any failure heard while
  // the call runs.
  const std::uint64_t heard = linkFailuresHeard_;
  text = context_.cAmp().GetBaseString(hCh, tail);
  keepCodes(tail, heard);
  messagePass();
  return tail.ret == amp::RET_OK;
}

// The echoed number and the exponent are dropped. The caller may use value only when the result is
// true.
bool LinkWrappers::readBaseParam(std::int32_t hCh, std::int32_t no, std::int32_t& value) {
  if (isBusy(hCh)) return false;
  ErrorTail tail = lastCodes();
  const std::uint64_t heard = linkFailuresHeard_;
  std::int32_t echoedNo = no;
  std::int32_t exp = 0;
  context_.cAmp().BPR(hCh, no, echoedNo, value, exp, tail);
  keepCodes(tail, heard);
  messagePass();
  return tail.ret == amp::RET_OK;
}

// reg is written only after RET_OK: the call works on a copy, so a failed read leaves the last
// reading standing.
std::int32_t LinkWrappers::readStatus(std::int32_t hCh, std::int32_t number, std::int32_t& reg) {
  if (isBusy(hCh)) return amp::RET_NG;
  ErrorTail tail = lastCodes();
  const std::uint64_t heard = linkFailuresHeard_;
  // A read on a link known to have failed goes out no more: it met nothing.
  const bool failedBefore = context_.registers.wLastLinkFailure != 0;
  std::int16_t count = 0;
  std::int32_t exp = 0;
  std::int32_t value = reg;
  carryOut(hCh, After::Pass, [&] { context_.cAmp().GetParam(hCh, number, 0, count, exp, value, tail); });
  keepCodes(tail, heard);
  if (tail.ret == amp::RET_OK) {
    reg = value;
    context_.registers.wStatusNoUnanswered = 0;
  } else if (isLinkFailureCode(tail.ret) && !unsentCode(tail.ret) && !failedBefore) {
    // Names the read that met the failure. If 321 times out on a working link, 321 is kept; a
    // following 322 read finds wLastLinkFailure set and leaves it.
    context_.registers.wStatusNoUnanswered = number;
  }
  // The redraw also follows a failed read, but not a busy refusal, which returned earlier.
  redrawStatusWindows();
  messagePass();
  return tail.ret;
}

void LinkWrappers::redrawStatusWindows() {
  if (context_.statusRedraw) context_.statusRedraw();
}

// The read flag falls together with the value, so that the zero is not taken for something the
// drive answered.
void LinkWrappers::vClearStatusRegisters() {
  context_.registers.wStatusReg1 = 0;
  context_.registers.statusReg1Read = false;
  context_.registers.wStatusReg2 = 0;
  context_.registers.wStatusReg3 = 0;
}

// Tests the fifth and sixth characters in either case: J6 gives 0, L6 gives 1, N6 gives 2. A
// string too short for them gives -1.
std::int32_t driveFamilyOfBaseString(std::string_view base) {
  const char a = lowerAt(base, 4);
  const char b = lowerAt(base, 5);
  if (b != '6') return -1;
  switch (a) {
    case 'j': return 0;
    case 'l': return 1;
    case 'n': return 2;
    default: return -1;
  }
}

// Tests the eighteenth character; a shorter string gives 0, just as an unlisted letter does.
std::int32_t driveInterfaceOfBaseString(std::string_view base) {
  switch (lowerAt(base, 17)) {
    case 'c': return 1;
    case 'p': return 2;
    case 'm': return 3;
    default: return 0;
  }
}

// Expects a closed channel and closes it again on every path. RET_OK comes only with a nonempty
// text, because an empty answer is turned into RET_OPEN_ERR.
std::string LinkWrappers::csAmpProbeCh(std::int32_t hCh, std::int32_t& hpRetCode) {
  AmpProxy& amp = context_.cAmp();
  hpRetCode = amp.OpenCh(hCh);
  if (hpRetCode != amp::RET_OK) {
    hpRetCode = amp::RET_OPEN_ERR;
    amp.CloseCh(hCh);
    return {};
  }
  std::string text;
  if (isBusy(hCh)) {
    // The channel is closed again here too: a channel left open would refuse
    // the next OpenCh of the connection sequence.
    hpRetCode = amp::RET_NG;
    amp.CloseCh(hCh);
    return {};
  }
  ErrorTail tail = lastCodes();
  const std::uint64_t heard = linkFailuresHeard_;
  text = amp.GetBaseString(hCh, tail);
  keepCodes(tail, heard);
  hpRetCode = tail.ret;
  if (hpRetCode != amp::RET_OK) {
    text.clear();
  } else if (text.empty()) {
    hpRetCode = amp::RET_OPEN_ERR;
  }
  amp.CloseCh(hCh);
  messagePass();
  return text;
}

// A failed read and an unrecognised family both give -1.
std::int32_t LinkWrappers::wGetDriveFamily(std::int32_t hCh) {
  std::string base;
  return readBaseString(hCh, base) ? driveFamilyOfBaseString(base) : -1;
}

// Here the two cases differ: -1 is a failed read, 0 a base string without a listed letter.
std::int32_t LinkWrappers::wGetDriveInterface(std::int32_t hCh) {
  std::string base;
  return readBaseString(hCh, base) ? driveInterfaceOfBaseString(base) : -1;
}

std::int32_t LinkWrappers::wGetMotorType(std::int32_t hCh) {
  std::int32_t value = 0;
  // Takes bit 2 of the parameter: 6 (binary 110) gives 1, 8 (binary 1000) gives 0.
  return readBaseParam(hCh, 50, value) ? (value >> 2) & 1 : -1;
}

std::int32_t LinkWrappers::wGetDriveKind(std::int32_t hCh) {
  std::int32_t value = 0;
  if (!readBaseParam(hCh, 0, value)) return -1;
  // Values other than 0 and 1 are reported like a failed read, so 2 gives -1.
  return value == 0 || value == 1 ? value : -1;
}

std::int32_t LinkWrappers::GetStatusReg1(std::int32_t hCh) {
  const std::int32_t rc = readStatus(hCh, 320, context_.registers.wStatusReg1);
  if (rc == amp::RET_OK) context_.registers.statusReg1Read = true;
  return rc;
}
std::int32_t LinkWrappers::GetStatusReg2(std::int32_t hCh) { return readStatus(hCh, 321, context_.registers.wStatusReg2); }
std::int32_t LinkWrappers::GetStatusReg3(std::int32_t hCh) { return readStatus(hCh, 322, context_.registers.wStatusReg3); }

// Tries all three registers even after a failure, and returns the first code in register order
// that is not RET_OK.
std::int32_t LinkWrappers::GetStatusRegAll(std::int32_t hCh) {
  const std::int32_t first = GetStatusReg1(hCh);
  const std::int32_t second = GetStatusReg2(hCh);
  const std::int32_t third = GetStatusReg3(hCh);
  if (first != amp::RET_OK) return first;
  return second != amp::RET_OK ? second : third;
}

}  // namespace tev::shell
