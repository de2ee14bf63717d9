#include "tool/shell/common/write_outcome.h"

#include "tool/shell/amp/amp_contract.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {
namespace {

// The codes of the link itself: the request went out (or should have) and no
// good answer came back.
bool linkCode(std::int32_t rc) {
  switch (rc) {
    case amp::RET_TIMEOUT:
    case amp::RET_OPEN_ERR:
    case amp::RET_SEND_ERROR:
    case amp::RET_DA_ERROR:
    case amp::RET_CHECKSUM_ERROR:
    case amp::RET_ACK_TIMEOUT:
    case amp::RET_SEQ_ERROR: return true;
    default: return false;
  }
}

}  // namespace

WriteOutcome writeOutcome(std::int32_t rc, bool linkDown) {
  if (rc == amp::RET_OK) return WriteOutcome::Written;
  if (linkDown || linkCode(rc)) return WriteOutcome::LinkLost;
  return WriteOutcome::Refused;
}

bool linkDown(const ConnectionState& connection) {
  return !connection.boPortOpen || !connection.boChActive || connection.boReinitNeeded;
}

std::int32_t writeFailureMessage(WriteOutcome outcome) {
  return outcome == WriteOutcome::LinkLost ? kMsgWriteLinkLost : kMsgWriteRefused;
}

WorkEnd workEndOf(WriteOutcome outcome) {
  return outcome == WriteOutcome::LinkLost ? WorkEnd::LinkLost : WorkEnd::Refused;
}

}  // namespace tev::shell
