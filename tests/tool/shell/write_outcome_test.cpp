// How a write to the drive ended, from its wrapper's code and what the
// program knows of the link: a code of the link itself (no answer) or any
// failure while the link is down is the lost link, never the drive's
// refusal; the messages follow.

#include "tool/shell/common/write_outcome.h"

#include <gtest/gtest.h>

#include "tool/shell/amp/amp_contract.h"
#include "tool/shell/common/shared_ids.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell {
namespace {

TEST(WriteOutcomeTest, ALostLinkIsNeverTheDrivesRefusal) {
  struct Case {
    const char* name;
    std::int32_t rc;
    bool linkDown;
    WriteOutcome outcome;
  };
  const Case cases[] = {
      {"taken", amp::RET_OK, false, WriteOutcome::Written},
      {"the drive's error answer", amp::RET_NG, false, WriteOutcome::Refused},
      {"a busy channel", amp::RET_NG, false, WriteOutcome::Refused},
      {"an argument the control refused", amp::RET_RANGE_ERROR, false, WriteOutcome::Refused},
      {"no answer in time", amp::RET_TIMEOUT, false, WriteOutcome::LinkLost},
      {"no acknowledge", amp::RET_ACK_TIMEOUT, false, WriteOutcome::LinkLost},
      {"a send fault", amp::RET_SEND_ERROR, false, WriteOutcome::LinkLost},
      {"a sum fault", amp::RET_CHECKSUM_ERROR, false, WriteOutcome::LinkLost},
      {"a sequence fault", amp::RET_SEQ_ERROR, false, WriteOutcome::LinkLost},
      {"refused on a failed link", amp::RET_NG, true, WriteOutcome::LinkLost},
      {"taken although the link went down after", amp::RET_OK, true, WriteOutcome::Written},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writeOutcome(c.rc, c.linkDown), c.outcome);
  }
  EXPECT_EQ(writeFailureMessage(WriteOutcome::Refused), kMsgWriteRefused);
  EXPECT_EQ(writeFailureMessage(WriteOutcome::LinkLost), kMsgWriteLinkLost);
  EXPECT_EQ(workEndOf(WriteOutcome::Refused), WorkEnd::Refused);
  EXPECT_EQ(workEndOf(WriteOutcome::LinkLost), WorkEnd::LinkLost);
}

// Down without a connection, after a failure the main window was told of,
// and at once after a call that met the link's own failure (the main window
// hears of it later, through the event queue).
TEST(WriteOutcomeTest, TheLinkIsDownWithoutAConnectionOrAfterAFailureOfTheLink) {
  ConnectionState c;
  LinkRegisters r;
  c.boPortOpen = c.boChActive = true;
  EXPECT_FALSE(linkDown(c, r));
  c.boReinitNeeded = true;
  EXPECT_TRUE(linkDown(c, r));
  c.boReinitNeeded = false;
  c.boChActive = false;
  EXPECT_TRUE(linkDown(c, r));
  c.boChActive = true;
  c.boPortOpen = false;
  EXPECT_TRUE(linkDown(c, r));
  c.boPortOpen = true;
  r.wLastLinkFailure = amp::RET_TIMEOUT;
  EXPECT_TRUE(linkDown(c, r));
}

}  // namespace
}  // namespace tev::shell
