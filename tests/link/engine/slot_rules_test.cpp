/*
 * Checks the slot rules through two tables of cases, each run as a value-parameterized test. A
 * transition row gives a state, a trigger and the facts of a frame, and says whether findSlotRule
 * finds a rule, which state ruleTarget then gives and which effects the rule carries. A timeout
 * row says whether findSlotTimeout times a state and, if so, with which clock, cycle limit and
 * return code. The rows are constants, so the tests may run alone or in any order.
 */
#include "link/engine/slot_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tev::link {
namespace {

using S = SlotState;
using T = SlotTrigger;

// If matches is false the test ends after the lookup, so to and effects are not compared; those
// rows repeat the from state and kNoEffect to read as a plain no-move.
struct TransitionCase {
  // Becomes part of the gtest name, so it has to be unique within the table and made of letters,
  // digits and underscores.
  const char* name;
  S from;
  T trigger;
  SlotFacts facts;
  bool matches;
  S to;
  std::uint16_t effects;
};

// Facts left out of a constant keep the defaults of SlotFacts. Those that are named must stay in
// the order in which SlotFacts declares them, as designated initializers require.
constexpr SlotFacts kTransient{};
// The zero main code decides where a sent cyclic request goes on KeyReported: with it to
// StreamPollDue, without it straight to StreamRunning, which also takes the stream key.
constexpr SlotFacts kCyclicStatus{.cyclic = true, .frameMainCodeZero = true};
// Also serves as a frame of another key, since frameForKey is not set: KeyIdle in StreamBusy then
// finishes with kCutStream and stores no last record.
constexpr SlotFacts kCyclicData{.cyclic = true, .frameMainCodeZero = false};
constexpr SlotFacts kCyclicModeOn{.cyclic = true, .frameMainCodeZero = false, .mode = true};
constexpr SlotFacts kModeOn{.mode = true};
// The end of a stream in its own frame. On KeyIdle StreamBusy answers it with kStoreLastRecord and
// kFinish, the two poll states with kFinish alone, and Sent with kFinish plus the wake and the
// wait reset.
constexpr SlotFacts kCyclicLastOfKey{.cyclic = true, .frameMainCodeZero = false, .mode = false, .frameForKey = true};
constexpr SlotFacts kCyclicModeOnOfKey{.cyclic = true, .frameMainCodeZero = false, .mode = true, .frameForKey = true};

// The synchronous rows chain into one request: Sent, Accepted, PollDue, Polled, DataIn, DataAcked,
// Done. Changing where a rule leads therefore touches the row of the next step too. A dropped
// answer is still a match, with kDrop as its effect and the state kept, while a row without a rule
// has matches false.
const TransitionCase kCases[] = {
    // Synchronous request on an idle drive: 3-4-5-6-7-8-13.
    {"sent_transient_reported_is_accepted", S::Sent, T::KeyReported, kTransient, true, S::Accepted,
     kSignalWake | kResetSendWait},
    {"accepted_still_reported_is_poll_due", S::Accepted, T::StillReported, kTransient, true, S::PollDue,
     kCountPollDue},
    {"accepted_still_reported_during_stream_is_left_to_it", S::Accepted, T::StillReported, kModeOn, true,
     S::Polled, kCountPolled | kLeaveToStream},
    {"left_to_a_stream_that_no_longer_carries_it_is_poll_due", S::Polled, T::StreamLeft, kTransient, true,
     S::PollDue, kCountPollDue},
    {"stream_left_moves_nothing_but_a_polled_request", S::Accepted, T::StreamLeft, kTransient, false, S::Accepted,
     kNoEffect},
    {"poll_due_nop_written_is_polled", S::PollDue, T::NopWritten, kTransient, true, S::Polled, kNoEffect},
    {"polled_reported_is_poll_due_again", S::Polled, T::KeyReported, kTransient, true, S::PollDue,
     kResetSendWait},
    {"answer_for_key_is_data_in", S::Polled, T::AnswerForKey, kTransient, true, S::DataIn,
     kStoreRecord | kSetDataAck | kResetPollWait},
    {"answer_for_key_in_any_state_but_8", S::Sent, T::AnswerForKey, kTransient, true, S::DataIn,
     kStoreRecord | kSetDataAck | kResetPollWait},
    {"answer_for_a_free_key_is_dropped", S::Free, T::AnswerForKey, kTransient, true, S::Free, kDrop},
    {"stream_record_for_a_free_key_is_dropped", S::Free, T::AnswerForKey, kCyclicModeOn, true, S::Free, kDrop},
    {"answer_in_data_acked_is_dropped", S::DataAcked, T::AnswerForKey, kTransient, true, S::DataAcked,
     kDrop},
    {"data_in_nop_written_is_acknowledged", S::DataIn, T::NopWritten, kTransient, true, S::DataAcked,
     kNoEffect},
    {"data_acked_key_idle_is_done", S::DataAcked, T::KeyIdle, kTransient, true, S::Done,
     kFinish | kSignalWake},
    // Cyclic requests.
    {"sent_cyclic_status_report_is_stream_poll_due", S::Sent, T::KeyReported, kCyclicStatus, true,
     S::StreamPollDue, kSignalWake | kResetSendWait},
    {"sent_cyclic_data_is_stream_running", S::Sent, T::KeyReported, kCyclicData, true, S::StreamRunning,
     kSignalWake | kResetSendWait | kTakeStreamKey},
    {"stream_poll_due_nop_written", S::StreamPollDue, T::NopWritten, kCyclicStatus, true,
     S::StreamPolled, kNoEffect},
    {"stream_polled_reported_is_busy", S::StreamPolled, T::KeyReported, kCyclicStatus, true,
     S::StreamBusy, kTakeStreamKey},
    {"stream_running_reported_is_busy", S::StreamRunning, T::KeyReported, kCyclicData, true,
     S::StreamBusy, kSignalWake | kResetSendWait | kTakeStreamKey},
    {"stream_busy_idle_mode_off_is_done_with_last_record", S::StreamBusy, T::KeyIdle, kCyclicLastOfKey, true,
     S::Done, kStoreLastRecord | kFinish},
    {"stream_busy_idle_mode_on_stays", S::StreamBusy, T::KeyIdle, kCyclicModeOnOfKey, false, S::StreamBusy,
     kNoEffect},
    // The stream's key reported idle by a frame of another key: its last
    // record was lost, and the stream ends without it.
    {"stream_busy_idle_in_a_frame_of_another_key_is_cut", S::StreamBusy, T::KeyIdle, kCyclicData, true, S::Done,
     kFinish | kCutStream},
    {"stream_busy_idle_mode_on_in_a_frame_of_another_key_is_cut", S::StreamBusy, T::KeyIdle, kCyclicModeOn, true,
     S::Done, kFinish | kCutStream},
    {"stream_poll_due_idle_in_a_frame_of_another_key_is_cut", S::StreamPollDue, T::KeyIdle, kCyclicStatus, true,
     S::Done, kFinish | kCutStream},
    {"stream_polled_idle_in_a_frame_of_another_key_is_cut", S::StreamPolled, T::KeyIdle, kCyclicStatus, true,
     S::Done, kFinish | kCutStream},
    {"stream_running_idle_in_its_own_record_is_done", S::StreamRunning, T::KeyIdle, kCyclicModeOnOfKey, true,
     S::Done, kFinish},
    {"stream_running_idle_in_a_frame_of_another_key_is_cut", S::StreamRunning, T::KeyIdle, kCyclicModeOn, true,
     S::Done, kFinish | kCutStream},
    {"stream_poll_due_ended_by_its_one_record_is_done", S::StreamPollDue, T::KeyIdle, kCyclicLastOfKey, true,
     S::Done, kFinish},
    {"stream_polled_ended_by_its_one_record_is_done", S::StreamPolled, T::KeyIdle, kCyclicLastOfKey, true,
     S::Done, kFinish},
    {"sent_cyclic_ended_by_its_first_record_is_done", S::Sent, T::KeyIdle, kCyclicLastOfKey, true, S::Done,
     kFinish | kSignalWake | kResetSendWait},
    {"sent_cyclic_idle_in_a_frame_of_another_key_stays", S::Sent, T::KeyIdle, kCyclicData, false, S::Sent,
     kNoEffect},
    {"sent_transient_idle_stays", S::Sent, T::KeyIdle, kTransient, false, S::Sent, kNoEffect},
    {"cyclic_first_record_with_mode_starts_stream", S::Sent, T::AnswerForKey, kCyclicModeOn, true,
     S::StreamRunning, kStoreRecord | kNoteStreamEvent},
    {"cyclic_record_without_mode_keeps_sent", S::Sent, T::AnswerForKey, kCyclicData, true, S::Sent,
     kStoreRecord | kNoteStreamEvent},
    {"cyclic_record_while_busy_keeps_state", S::StreamBusy, T::AnswerForKey, kCyclicModeOn, true,
     S::StreamBusy, kStoreRecord | kNoteStreamEvent},
    {"stream_record_after_its_end_is_dropped", S::Done, T::AnswerForKey, kCyclicModeOn, true, S::Done, kDrop},
    // No rule: the state stays and nothing happens.
    {"data_in_reported_has_no_rule", S::DataIn, T::KeyReported, kTransient, false, S::DataIn, kNoEffect},
    {"accepted_idle_has_no_rule", S::Accepted, T::KeyIdle, kTransient, false, S::Accepted, kNoEffect},
    {"polled_idle_has_no_rule", S::Polled, T::KeyIdle, kTransient, false, S::Polled, kNoEffect},
    {"free_nop_written_has_no_rule", S::Free, T::NopWritten, kTransient, false, S::Free, kNoEffect},
    {"built_reported_has_no_rule", S::Built, T::KeyReported, kTransient, false, S::Built, kNoEffect},
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TransitionCase; without it a failing row would be printed as raw bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class SlotTransitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(SlotTransitions, FollowTheTable) {
  const TransitionCase& c = GetParam();
  const auto rule = findSlotRule(c.from, c.trigger, c.facts);
  // Stops the test on a mismatch, before an empty rule could be dereferenced. Once it holds, an
  // empty rule is the expected result and the early return is a pass.
  ASSERT_EQ(rule.has_value(), c.matches);
  if (!rule) return;
  // The target is worked out from the rule and the starting state together, because some rules
  // keep the state: a cyclic record in StreamBusy ends in StreamBusy, and in Sent without the mode
  // it ends in Sent.
  EXPECT_EQ(ruleTarget(*rule, c.from), c.to);
  EXPECT_EQ(rule->effects, c.effects);
}

// The lambda replaces the running index with the row's name, so a single row can be picked with a
// filter such as Slots/SlotTransitions.FollowTheTable/poll_due_nop_written_is_polled.
INSTANTIATE_TEST_SUITE_P(Slots, SlotTransitions, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimeoutCase {
  const char* name;
  S state;
  bool keyReported;
  // If false the test stops before clock, limitCycles and code, so the values in such rows are
  // fillers.
  bool timed;
  SlotClock clock;
  int limitCycles;
  RET_CODE code;
  bool served = true;  // the line's mode serves the slot's channel
};

// In the timed rows the limit is 10 cycles for Sent and 15 for the rest, and only DataAcked yields
// RET_ACK_TIMEOUT. The same state can be timed or not: Accepted is timed once its key is no longer
// reported, PollDue and DataIn once their channel is not served.
const TimeoutCase kTimeoutCases[] = {
    {"sent_times_out_after_ten_cycles", S::Sent, false, true, SlotClock::Send, 10, RET_TIMEOUT},
    {"polled_times_out_after_fifteen", S::Polled, true, true, SlotClock::Send, 15, RET_TIMEOUT},
    {"data_acked_gives_ack_timeout", S::DataAcked, true, true, SlotClock::Poll, 15, RET_ACK_TIMEOUT},
    {"accepted_key_dropped_times_out", S::Accepted, false, true, SlotClock::Send, 15, RET_TIMEOUT},
    {"accepted_key_reported_is_not_timed", S::Accepted, true, false, SlotClock::Send, 0, RET_OK},
    {"stream_busy_has_no_cycle_clock", S::StreamBusy, true, false, SlotClock::Send, 0, RET_OK},
    {"done_has_no_clock", S::Done, false, false, SlotClock::Send, 0, RET_OK},
    {"poll_due_waits_for_its_nop_untimed", S::PollDue, true, false, SlotClock::Send, 0, RET_OK},
    {"data_in_waits_for_its_nop_untimed", S::DataIn, true, false, SlotClock::Poll, 0, RET_OK},
    // A channel outside the line's mode gets no NOP: what waits for one is
    // timed as a polled request, and the other clocks stay as they are.
    {"unserved_poll_due_times_out_after_fifteen", S::PollDue, true, true, SlotClock::Send, 15, RET_TIMEOUT, false},
    {"unserved_data_in_times_out_after_fifteen", S::DataIn, false, true, SlotClock::Poll, 15, RET_TIMEOUT, false},
    {"unserved_sent_times_out_after_ten", S::Sent, false, true, SlotClock::Send, 10, RET_TIMEOUT, false},
    {"unserved_data_acked_gives_ack_timeout", S::DataAcked, true, true, SlotClock::Poll, 15, RET_ACK_TIMEOUT,
     false},
    {"unserved_accepted_key_reported_is_not_timed", S::Accepted, true, false, SlotClock::Send, 0, RET_OK, false},
    {"unserved_stream_busy_has_no_cycle_clock", S::StreamBusy, true, false, SlotClock::Send, 0, RET_OK, false},
};

void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

class SlotTimeouts : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(SlotTimeouts, UseTheirClockAndLimit) {
  const TimeoutCase& c = GetParam();
  const auto t = findSlotTimeout(c.state, c.keyReported, c.served);
  ASSERT_EQ(t.has_value(), c.timed);
  if (!t) return;
  EXPECT_EQ(t->clock, c.clock);
  EXPECT_EQ(t->limitCycles, c.limitCycles);
  EXPECT_EQ(t->code, c.code);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotTimeouts, ::testing::ValuesIn(kTimeoutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tev::link
