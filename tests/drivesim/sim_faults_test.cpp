// The line faults of a read through raw frames: stray bytes in the middle of
// a stream, a record lost on the line, an ordinary answer lost on the line,
// stray bytes before an ordinary answer, a request kept busy for ever, and a
// stream fallen silent that holds its stop's answer or answers it, and a
// stream cut by a hang-up.
#include "tests/drivesim/raw_talk.h"

#include <gtest/gtest.h>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;

class SimFaults : public ::testing::Test {
 protected:
  SimFaults() { drive.setTickLength(std::chrono::milliseconds(1)); }

  // Runs ticks with a NOP before each and returns what went out, stray bytes included.
  std::vector<Outgoing> runOut(int ticks, bool poll) {
    std::vector<Outgoing> out;
    for (int i = 0; i < ticks; ++i) {
      if (poll) drive.receive(sealed(link::buildNop(link::kSingleDriveAddress, false)));
      if (auto o = drive.tick()) out.push_back(*o);
    }
    return out;
  }

  SimDrive drive{0, DrivePreset::of(Family::J6)};
  RawTalk talk{drive};
};

// Stray bytes go out between record N-1 and record N of the stream, once;
// every record is still sent.
TEST_F(SimFaults, StrayBytesComeAfterTheChosenRecordOfTheStream) {
  drive.faults().streams[0x1202].strayAfter = 5;
  drive.faults().streams[0x1202].strayBytes = 13;
  drive.receive(requestFrame(1, 0x1202, COMMAND_TYPE0));
  const auto out = runOut(64, false);
  ASSERT_EQ(out.size(), 64u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].garbageBefore.size(), i == 5 ? 13u : 0u) << i;
    EXPECT_EQ(Answer(out[i].frame, COMMAND_TYPE0).data.h[0], static_cast<std::int16_t>(i));
  }
  EXPECT_FALSE(link::readAnswerHeader(out.back().frame).mode);
}

// The record with the chosen index never reaches the line; the drive goes on
// with the next one and the last. Lost at the first record, in the middle, at the end.
TEST_F(SimFaults, ALostRecordIsMissingFromTheStreamWhichGoesOn) {
  for (int lost : {0, 30, 63}) {
    SCOPED_TRACE(lost);
    drive.faults().streams[0x1202].lostAt = lost;
    auto records = talk.stream(1, 0x1202, COMMAND_TYPE0, COMMAND_TYPE0, {}, 200);
    if (lost == 63) {
      ASSERT_EQ(records.size(), 63u);
      EXPECT_TRUE(records.back().header.mode) << "the last record was lost: the host sees no end";
      EXPECT_FALSE(drive.streamRunning());
      continue;
    }
    ASSERT_EQ(records.size(), 63u);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const int expected = static_cast<int>(i) < lost ? static_cast<int>(i) : static_cast<int>(i) + 1;
      EXPECT_EQ(records[i].data.h[0], expected) << i;
    }
    EXPECT_FALSE(records.back().header.mode);
  }
}

// The answer of one ordinary request is lost on the line: the drive keeps its
// key busy waiting for the acknowledge; the request before it and after it
// are answered.
TEST_F(SimFaults, OneLostAnswerOfARequestLeavesItsKeyBusy) {
  drive.faults().loseAnswerCode = 0x3000;
  drive.faults().loseAnswerAfter = 1;
  ASSERT_TRUE(talk.call(1, 0x3000, COMMAND_TYPE0, hw({0})));
  EXPECT_FALSE(talk.call(2, 0x3000, COMMAND_TYPE0, hw({0}), 40));
  const auto polls = talk.run(10, true);
  ASSERT_EQ(polls.size(), 10u);
  for (const Frame& f : polls) EXPECT_EQ(link::readAnswerHeader(f).kst & 0x4, 0x4) << "its key still busy";
  EXPECT_TRUE(talk.call(3, 0x3000, COMMAND_TYPE0, hw({0})));
}

// Stray bytes go out before the answer of the request of the code after its
// count, once; every answer still goes out whole, and nothing else carries any.
TEST_F(SimFaults, StrayBytesComeBeforeTheChosenAnswerOfACode) {
  drive.faults().strayAnswerCode = 0x3000;
  drive.faults().strayAnswerAfter = 1;
  drive.faults().strayAnswerBytes = 7;
  std::vector<std::size_t> strayBeforeAnswer;
  int strayElsewhere = 0;
  for (int key = 1; key <= 3; ++key) {
    drive.receive(requestFrame(key, 0x3000, COMMAND_TYPE0, hw({key})));
    bool answered = false;
    for (int i = 0; i < 20 && !answered; ++i) {
      if (i > 0) drive.receive(sealed(link::buildNop(link::kSingleDriveAddress, false)));
      const auto o = drive.tick();
      if (!o) continue;
      const link::AnswerHeader h = link::readAnswerHeader(o->frame);
      if (h.fin == key && h.mainCode == 0x30 && h.subCode == 0x00) {
        answered = true;
        strayBeforeAnswer.push_back(o->garbageBefore.size());
        EXPECT_EQ(Answer(o->frame, COMMAND_TYPE0).data.h[0], key);
        drive.receive(sealed(link::buildNop(link::kSingleDriveAddress, true)));
        if (const auto ack = drive.tick()) strayElsewhere += static_cast<int>(ack->garbageBefore.size());
      } else {
        strayElsewhere += static_cast<int>(o->garbageBefore.size());
      }
    }
  }
  EXPECT_EQ(strayBeforeAnswer, (std::vector<std::size_t>{0, 7, 0}));
  EXPECT_EQ(strayElsewhere, 0);
}

// The request of the code after its count is taken and its key reported busy
// for ever, once; the drive answers everything else.
TEST_F(SimFaults, ARequestKeptBusyForEver) {
  drive.faults().busyAtCode = 0x3000;
  drive.faults().busyAfter = 2;
  ASSERT_TRUE(talk.call(1, 0x3000, COMMAND_TYPE0, hw({0})));
  ASSERT_TRUE(talk.call(1, 0x3000, COMMAND_TYPE0, hw({0})));
  EXPECT_FALSE(talk.call(2, 0x3000, COMMAND_TYPE0, hw({0}), 500));
  for (const Frame& f : talk.run(50, true)) {
    const link::AnswerHeader h = link::readAnswerHeader(f);
    EXPECT_EQ(h.kst & 0x4, 0x4);
    EXPECT_NE(h.fin, 2);
  }
  EXPECT_TRUE(talk.call(3, 0x3000, COMMAND_TYPE0, hw({0}))) << "only that one request";
}

// A stream fallen silent sends nothing after N records while polls are
// answered (Mode 1, its key busy). A stalled one takes its stop but holds
// the answer until the stream's last record, which comes only when the
// stream is resumed; a silent one answers it: the stream's last record
// (Mode 0), then the stop's answer.
TEST_F(SimFaults, AStreamFallenSilentHoldsOrAnswersItsStop) {
  drive.state().motion.servoOn = true;
  drive.markChanged();
  const struct {
    std::uint16_t code, stop;
    COMMAND_TYPE layout;
    link::FrameFields fields;
  } rows[] = {{0x1000, 0x0101, COMMAND_TYPE0, hw({320, 320, 320, 320})},
              {0x1400, 0x1401, link::COMMAND_TYPE3, hw({}, {100, 100})}};
  for (const bool held : {true, false}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(held ? "stalled " : "silent ") + std::to_string(row.code));
      StreamFault& fault = drive.faults().streams[row.code];
      (held ? fault.stallAfter : fault.silentAfter) = 5;
      auto records = talk.stream(1, row.code, row.layout, row.layout, row.fields, 40);
      ASSERT_EQ(records.size(), 5u);
      EXPECT_TRUE(records.back().header.mode);
      for (const Frame& f : talk.run(20, true)) {
        const link::AnswerHeader h = link::readAnswerHeader(f);
        EXPECT_NE(h.fin, 1) << "no record";
        EXPECT_TRUE(h.mode);
        EXPECT_EQ(h.kst & 0x2, 0x2);
      }
      std::vector<Frame> last;
      if (held) {
        EXPECT_FALSE(talk.call(2, row.stop, COMMAND_TYPE0, {}, 100)) << "the stop's answer is held";
        for (const Frame& f : talk.run(20, true)) EXPECT_EQ(link::readAnswerHeader(f).kst & 0x6, 0x6);
        EXPECT_TRUE(drive.streamRunning());
        drive.resumeStream(false);
        last = talk.run(3);
      } else {
        // Taken (a status report), then the stream's last record.
        drive.receive(requestFrame(2, row.stop, COMMAND_TYPE0));
        last = talk.run(3);
        ASSERT_EQ(last.size(), 2u);
        last.erase(last.begin());
      }
      ASSERT_EQ(last.size(), 1u);
      EXPECT_EQ(link::readAnswerHeader(last[0]).fin, 1);
      EXPECT_FALSE(link::readAnswerHeader(last[0]).mode) << "the stopped stream's last record";
      EXPECT_FALSE(drive.streamRunning());
      const auto answer = talk.run(1, true);
      ASSERT_EQ(answer.size(), 1u);
      EXPECT_EQ(link::readAnswerHeader(answer[0]).fin, 2) << "then the stop's answer";
      drive.receive(sealed(link::buildNop(link::kSingleDriveAddress, true)));
      drive.tick();
      EXPECT_EQ(drive.keyStatus(), 0);
      drive.faults().streams.erase(row.code);
    }
  }
}

// A hang-up in the middle of a list stream: N records go out, then nothing
// at all, polls and requests unanswered, until the line is back; the drive
// then answers the INI that starts it again, its stream gone.
TEST_F(SimFaults, AStreamCutByAHangUpLeavesTheLineQuiet) {
  for (const int after : {0, 5, 20, 60}) {
    SCOPED_TRACE(after);
    drive.faults().streams[0x1202].hangUpAfter = after;
    const auto records = talk.stream(1, 0x1202, COMMAND_TYPE0, COMMAND_TYPE1, {}, 200);
    EXPECT_EQ(records.size(), static_cast<std::size_t>(after));
    EXPECT_TRUE(talk.run(50, true).empty()) << "no record, no answer to a poll";
    EXPECT_FALSE(talk.call(2, 0x3000, COMMAND_TYPE0, hw({320}), 50)) << "no answer to a request";
    EXPECT_TRUE(drive.silent());
    drive.unmute();
    drive.receive(sealed(link::buildIni(link::kSingleDriveAddress)));
    ASSERT_EQ(talk.run(1).size(), 1u) << "the INI's answer";
    EXPECT_FALSE(drive.streamRunning());
    EXPECT_TRUE(talk.call(2, 0x3000, COMMAND_TYPE0, hw({320})));
    drive.faults().streams.erase(0x1202);
  }
}

// A stop before the stall point ends the stream as usual.
TEST_F(SimFaults, AStopBeforeTheStallEndsTheStream) {
  drive.faults().streams[0x1000].stallAfter = 50;
  drive.receive(requestFrame(1, 0x1000, COMMAND_TYPE0, hw({320, 320, 320, 320})));
  ASSERT_EQ(talk.run(3).size(), 3u);
  ASSERT_TRUE(talk.call(2, 0x0101, COMMAND_TYPE0));
  const auto last = talk.run(3);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_FALSE(link::readAnswerHeader(last[0]).mode);
  EXPECT_FALSE(drive.streamRunning());
}

// A slow line: every frame goes out that many ticks late, in order; a delay
// lowered or switched off on the way keeps the frames' order and sends each
// no earlier than it was due.
TEST_F(SimFaults, ASlowLineDelaysEveryFrameInOrder) {
  drive.faults().answerDelayTicks = 5;
  drive.receive(requestFrame(1, 0x1202, COMMAND_TYPE0));
  std::vector<int> sentAt;
  std::vector<int> numbers;
  for (int t = 0; t < 200 && numbers.size() < 64; ++t) {
    if (t == 20) drive.faults().answerDelayTicks = 0;
    if (auto o = drive.tick()) {
      sentAt.push_back(t);
      numbers.push_back(Answer(o->frame, COMMAND_TYPE0).data.h[0]);
    }
  }
  ASSERT_EQ(numbers.size(), 64u);
  EXPECT_EQ(sentAt.front(), 5) << "the first record, 5 ticks late";
  for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i));
  for (std::size_t i = 1; i < sentAt.size(); ++i) EXPECT_GT(sentAt[i], sentAt[i - 1]) << "one a tick";
  EXPECT_TRUE(drive.quiet()) << "nothing left on the line";
}

}  // namespace
}  // namespace tev::drivesim
