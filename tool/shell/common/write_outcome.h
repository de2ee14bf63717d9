#pragma once
// How one write to the drive ended, as the user must be told it: the drive
// took it, the drive refused it (its error answer, or the channel was busy
// and nothing went out), or the link to the drive was lost (no answer: a
// time-out, a send, sum or sequence fault of the link, or any failure once
// the link is known to be down). A lost link is never told as the drive's
// refusal: the drive may or may not hold what was sent.
//
//   const WriteOutcome outcome = writeOutcome(rc, linkDown(context.connection, context.registers));
//   if (outcome != WriteOutcome::Written) tell(writeFailureMessage(outcome));

#include <cstdint>

#include "tool/shell/common/work_report.h"
#include "tool/shell/link/link_globals.h"

namespace tev::shell {

struct ConnectionState;
struct LinkRegisters;

enum class WriteOutcome {
  Written,
  Refused,   // the drive answered with an error (or the channel was busy)
  LinkLost,  // no answer: the link to the drive was lost
};

// The outcome of a write whose wrapper gave `rc` (0 written), while the
// program knew the link down (`linkDown`) or not.
WriteOutcome writeOutcome(std::int32_t rc, bool linkDown);
// The same, knowing whether the drive answered the write (driveAnswered):
// a write the drive answered is written or refused, even when the link went
// right after the answer.
WriteOutcome writeOutcome(std::int32_t rc, bool linkDown, bool driveAnswered);

// linkDown(connection, registers): link_globals.h.
// The last call of the wrappers got the drive's answer (data or an error answer).
bool driveAnswered(const LinkRegisters& registers);

// The message of a write that did not take: message 11 for a refusal, the
// lost link's message otherwise.
std::int32_t writeFailureMessage(WriteOutcome outcome);

// The end of a job that stopped at such a write.
WorkEnd workEndOf(WriteOutcome outcome);

inline constexpr std::int32_t kMsgWriteLinkLost = 70;

}  // namespace tev::shell
