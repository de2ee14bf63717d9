#include "tests/drivesim/sim_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tev::drivesim {
namespace {

using link::Frame;

Frame sealed(Frame f) {
  link::sealFrame(f);
  return f;
}

Frame request(int key, std::uint8_t main, std::uint8_t sub, std::int32_t h1 = 0) {
  link::FrameFields fields;
  fields.h[0] = h1;
  return sealed(link::buildRequest(link::kSingleDriveAddress, key, main, sub, link::COMMAND_TYPE0, fields));
}

// Feeds one frame and runs ticks until the drive answers (or gives up).
std::optional<link::AnswerHeader> talk(SimDrive& drive, const Frame& f, Frame* answer = nullptr,
                                           int maxTicks = 5) {
  drive.receive(f);
  for (int i = 0; i < maxTicks; ++i) {
    if (auto out = drive.tick()) {
      if (answer) *answer = out->frame;
      return link::readAnswerHeader(out->frame);
    }
  }
  return std::nullopt;
}

TEST(SimDriveTest, IniIsAnsweredWithItsCodeAndFinZero) {
  SimDrive drive(3);
  Frame f{};
  auto h = talk(drive, sealed(link::buildIni(3)), &f);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->fin, 0);
  EXPECT_EQ(h->kst, 0);
  EXPECT_EQ(h->mainCode, 0x01);
  EXPECT_EQ(f[0], 0x30);  // the drive's address in bits 4-7
}

TEST(SimDriveTest, TransientIsTakenAnsweredOnANopAndEndsWithTheAcknowledge) {
  SimDrive drive(0);
  drive.setHandler(0x3000, transient(2));
  auto taken = talk(drive, request(2, 0x30, 0x00, 0x1234));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->fin, link::kFinStatusReport);
  EXPECT_EQ(taken->kst, 0x04);
  // Still working: the poll gets a status report with the key busy.
  auto working = talk(drive, sealed(link::buildNop(0x0E, false)));
  ASSERT_TRUE(working);
  EXPECT_EQ(working->fin, link::kFinStatusReport);
  EXPECT_EQ(working->kst, 0x04);
  Frame data{};
  auto answered = talk(drive, sealed(link::buildNop(0x0E, false)), &data);
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->fin, 2);
  EXPECT_EQ(answered->kst, 0x04);
  EXPECT_EQ(link::checkAnswer(data), link::FrameCheck::Good);
  EXPECT_EQ(link::getU16(data, 8), 0x1234);  // echo of the request's data
  auto idle = talk(drive, sealed(link::buildNop(0x0E, true)));
  ASSERT_TRUE(idle);
  EXPECT_EQ(idle->kst, 0);
  EXPECT_EQ(drive.stats().dataAcks, 1);
}

TEST(SimDriveTest, ASlowDriveWorksThatManyTicksMoreOnEachRequest) {
  // The polls until the answer of a request that needs no work.
  auto pollsUntilAnswer = [](int slowTicks) {
    SimDrive drive(0);
    drive.faults().slowTicks = slowTicks;
    drive.setHandler(0x3000, transient(0));
    talk(drive, request(1, 0x30, 0x00, 7));
    for (int polls = 1; polls <= 20; ++polls) {
      auto h = talk(drive, sealed(link::buildNop(0x0E, false)));
      if (h && h->fin == 1) return polls;
    }
    return -1;
  };
  // A request without work is answered at the first poll; N ticks of work
  // more make it the Nth.
  EXPECT_EQ(pollsUntilAnswer(0), 1);
  EXPECT_EQ(pollsUntilAnswer(3), 3);
  EXPECT_EQ(pollsUntilAnswer(6), 6);
}

TEST(SimDriveTest, StreamSendsRecordsWithModeAndEndsWithModeOff) {
  SimDrive drive(0);
  drive.setHandler(0x1200, stream({.records = 3}));
  auto first = talk(drive, request(1, 0x12, 0x00));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->fin, 1);
  EXPECT_TRUE(first->mode);
  EXPECT_EQ(first->kst, 0x02);
  auto second = drive.tick();
  ASSERT_TRUE(second);
  EXPECT_TRUE(link::readAnswerHeader(second->frame).mode);
  auto last = drive.tick();
  ASSERT_TRUE(last);
  const auto h = link::readAnswerHeader(last->frame);
  EXPECT_EQ(h.fin, 1);
  EXPECT_FALSE(h.mode);
  EXPECT_EQ(h.kst, 0);
  EXPECT_EQ(link::getU16(last->frame, 8), 2);
  EXPECT_FALSE(drive.tick());
}

TEST(SimDriveTest, FaultSwitches) {
  SimDrive drive(0);
  drive.faults().ignoreFirstIni = true;
  EXPECT_FALSE(talk(drive, sealed(link::buildIni(0x0E))));
  EXPECT_TRUE(talk(drive, sealed(link::buildIni(0x0E))));

  drive.faults().wrongSum = 1;
  Frame f{};
  ASSERT_TRUE(talk(drive, sealed(link::buildNop(0x0E, false)), &f));
  EXPECT_EQ(link::checkAnswer(f), link::FrameCheck::SumError);

  drive.faults().wrongAddress = 1;
  drive.receive(sealed(link::buildNop(0x0E, false)));
  auto out = drive.tick();
  ASSERT_TRUE(out);
  EXPECT_EQ(link::checkAnswer(out->frame), link::FrameCheck::AddressError);

  drive.faults().silentKey = 3;
  EXPECT_FALSE(talk(drive, request(3, 0x30, 0x00)));
  EXPECT_TRUE(talk(drive, request(1, 0x30, 0x00)));
}

TEST(SimDriveTest, ADriveMutedAtACodeAnswersOtherCodesThenFallsSilentAtItsFirstRequestOfIt) {
  SimDrive drive(0);
  drive.setHandler(0x3000, transient(0));
  drive.setHandler(0x405E, transient(0));
  drive.faults().muteAtCode = 0x3000;
  EXPECT_TRUE(talk(drive, request(1, 0x40, 0x5E))) << "another code is answered";
  EXPECT_FALSE(drive.silent());
  EXPECT_FALSE(talk(drive, request(2, 0x30, 0x00))) << "the request of the code is not answered";
  EXPECT_TRUE(drive.silent());
  EXPECT_FALSE(talk(drive, sealed(link::buildIni(0x0E)))) << "nor anything after it";
  EXPECT_FALSE(talk(drive, request(1, 0x40, 0x5E)));
  drive.unmute();
  EXPECT_TRUE(talk(drive, sealed(link::buildIni(0x0E))));
  EXPECT_TRUE(talk(drive, request(2, 0x30, 0x00))) << "the fault was used up";
}

// The request of a code after a count of others of it: muted (taken, never
// answered, the drive silent from then on) or refused (answered with an
// error and not carried out, the drive still on the line), once.
TEST(SimDriveTest, ACodeFaultStrikesTheRequestAfterItsCountOnce) {
  for (const bool refuse : {false, true}) {
    SCOPED_TRACE(refuse ? "refuse" : "mute");
    SimDrive drive(0);
    int carriedOut = 0;
    drive.setHandler(0x2000, std::make_shared<FunctionHandler>([&](SimDrive&, const Request&) {
      ++carriedOut;
      return Reaction::reply({});
    }));
    (refuse ? drive.faults().refuseAtCode : drive.faults().muteAtCode) = 0x2000;
    (refuse ? drive.faults().refuseAfter : drive.faults().muteAfter) = 2;
    const Frame nop = sealed(link::buildNop(0x0E, false));
    const Frame ack = sealed(link::buildNop(0x0E, true));
    // Two writes answered without an error.
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(talk(drive, request(1, 0x20, 0x00, i)));
      Frame answer{};
      ASSERT_TRUE(talk(drive, nop, &answer));
      EXPECT_FALSE(link::readAnswerHeader(answer).error);
      talk(drive, ack);
    }
    EXPECT_EQ(carriedOut, 2);
    // The third.
    const bool taken = talk(drive, request(1, 0x20, 0x00, 2)).has_value();
    Frame answer{};
    const auto third = talk(drive, nop, &answer);
    EXPECT_EQ(carriedOut, 2) << "not carried out";
    if (!refuse) {
      EXPECT_FALSE(taken || third) << "no answer";
      EXPECT_TRUE(drive.silent());
      continue;
    }
    ASSERT_TRUE(taken && third);
    EXPECT_EQ(third->fin, 1) << "the write's own answer";
    ASSERT_TRUE(third->error);
    EXPECT_EQ(link::decodeError(answer).topCode, 1);
    talk(drive, ack);
    // The fault is used up: the next write is carried out.
    ASSERT_TRUE(talk(drive, request(1, 0x20, 0x00, 3)));
    ASSERT_TRUE(talk(drive, nop, &answer));
    EXPECT_FALSE(link::readAnswerHeader(answer).error);
    EXPECT_EQ(carriedOut, 3);
  }
}

TEST(SimDriveTest, RestartGoesSilentThenAnswersIniAgain) {
  SimDrive drive(0);
  drive.setHandler(0x8000, restart(4));
  EXPECT_FALSE(talk(drive, request(1, 0x80, 0x00), nullptr, 1));
  EXPECT_TRUE(drive.silent());
  EXPECT_FALSE(talk(drive, sealed(link::buildIni(0x0E)), nullptr, 2));  // not heard
  for (int i = 0; i < 4; ++i) drive.tick();
  EXPECT_FALSE(drive.silent());
  EXPECT_TRUE(talk(drive, sealed(link::buildIni(0x0E))));
}

TEST(SimLineTest, AnswersOverThePseudoTerminal) {
  SimLine line({.tick = std::chrono::milliseconds(1)});
  line.addDrive(4);
  line.start();
  const int fd = open(line.slavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  const Frame ini = sealed(link::buildIni(4));
  ASSERT_EQ(write(fd, ini.data(), ini.size()), 32);
  Frame got{};
  std::size_t have = 0;
  while (have < got.size()) {
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    const ssize_t n = read(fd, got.data() + have, got.size() - have);
    ASSERT_GT(n, 0);
    have += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(got[0], 0x40);
  EXPECT_EQ(got[link::fb::kMainCode], 0x01);
  EXPECT_TRUE(link::sumMatches(got));
  close(fd);
}

// While every drive is quiet the line sleeps instead of ticking; the drive's
// clock still follows the time that passed, never ahead of it, and work a
// test gives a drive through withDrive wakes the line.
TEST(SimLineTest, AQuietLineSleepsButKeepsTheDrivesClockAndWakesForWork) {
  using clock = std::chrono::steady_clock;
  SimLine line({.tick = std::chrono::milliseconds(1)});
  line.addDrive(4);
  line.start();
  const auto driveClock = [&line] { return line.withDrive(4, [](SimDrive& d) { return d.state().clockMs; }); };
  const auto outerStart = clock::now();
  const double before = driveClock();
  const auto innerStart = clock::now();
  const long wakesBefore = line.wakes();
  std::this_thread::sleep_until(innerStart + std::chrono::milliseconds(200));  // the quiet spell itself
  const long wakesDuring = line.wakes() - wakesBefore;
  const auto innerEnd = clock::now();
  const double after = driveClock();
  const auto outerEnd = clock::now();
  const auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  EXPECT_LE(after - before, ms(outerEnd - outerStart) + 1.0) << "the clock never runs ahead of the time that passed";
  EXPECT_GE(after - before, ms(innerEnd - innerStart) / 2) << "the clock follows the time that passed";
  // A line that ticked would wake about twice per 1 ms tick (the tick, the
  // end of the wait for the next); a sleeping one only to finish serving the
  // clock reading before the spell.
  EXPECT_LE(wakesDuring, 10) << "the quiet line slept";

  line.withDrive(4, [](SimDrive& d) {
    MotionState& m = d.state().motion;
    m.servoOn = true;
    m.activity = Activity::Jogging;
    m.jogDirection = 1;
    d.markChanged();
    return 0;
  });
  const auto deadline = clock::now() + std::chrono::seconds(10);
  bool moved = false;
  while (!moved && clock::now() < deadline) {
    moved = line.withDrive(4, [](SimDrive& d) { return d.state().motion.position > 0; });
    if (!moved) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(moved) << "a jog given while the line slept moves the axis";
}

// A line held up for many ticks (here by a test holding it still, as a
// loaded machine may) skips them rather than send in a burst; its quiet
// drive's clock still counts them.
TEST(SimLineTest, AQuietDrivesClockCountsTheTicksTheLineSkipped) {
  using clock = std::chrono::steady_clock;
  SimLine line({.tick = std::chrono::milliseconds(1)});
  line.addDrive(4);
  line.start();
  const auto driveClock = [&line] { return line.withDrive(4, [](SimDrive& d) { return d.state().clockMs; }); };
  const double before = driveClock();
  const auto start = clock::now();
  line.withDrive(4, [](SimDrive&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the line held still
    return 0;
  });
  // The line's thread finds itself 200 ticks late and skips them.
  const auto deadline = clock::now() + std::chrono::seconds(10);
  while (line.missedTicks() < 100 && clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double after = driveClock();
  const double passed = std::chrono::duration<double, std::milli>(clock::now() - start).count();
  EXPECT_GE(line.missedTicks(), 100) << "the line skipped the ticks it was held for";
  EXPECT_GE(after - before, passed / 2) << "the drive's clock counted them";
  EXPECT_LE(after - before, passed + 2.0) << "and never ran ahead of the time";
}

}  // namespace
}  // namespace tev::drivesim
