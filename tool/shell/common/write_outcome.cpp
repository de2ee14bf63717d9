/*
 * Classifies a wrapper's return code together with the state of the link, and maps the resulting
 * outcome to a message number and to the end a job reports.
 */
#include "tool/shell/common/write_outcome.h"

#include "tool/shell/amp/amp_contract.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {

WriteOutcome writeOutcome(std::int32_t rc, bool linkDown) {
  // Tested before the link, so a write that returned RET_OK counts as written even when the link
  // is down by now.
  if (rc == amp::RET_OK) return WriteOutcome::Written;
  if (linkDown || isLinkFailureCode(rc)) return WriteOutcome::LinkLost;
  return WriteOutcome::Refused;
}

WriteOutcome writeOutcome(std::int32_t rc, bool linkDown, bool driveAnswered) {
  if (rc != amp::RET_OK && driveAnswered) return WriteOutcome::Refused;
  return writeOutcome(rc, linkDown);
}

bool driveAnswered(const LinkRegisters& registers) { return registers.boLastDriveAnswer; }


// Meant for a write that failed: Written would get the refusal's message too.
std::int32_t writeFailureMessage(WriteOutcome outcome) {
  return outcome == WriteOutcome::LinkLost ? kMsgWriteLinkLost : kMsgWriteRefused;
}

WorkEnd workEndOf(WriteOutcome outcome) {
  return outcome == WriteOutcome::LinkLost ? WorkEnd::LinkLost : WorkEnd::Refused;
}

}  // namespace tev::shell
