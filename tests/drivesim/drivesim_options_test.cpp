// The tev_drivesim program's command line.
#include "tests/drivesim/drivesim_options.h"

#include <gtest/gtest.h>

namespace tev::drivesim {
namespace {

// Parses one long command line that gives repeated options and several faults for the same stream,
// then checks where each value lands. Command codes are read as hexadecimal with or without the 0x
// prefix: both 1301 and 2000 end up as 0x1301 and 0x2000.
TEST(DrivesimOptions, DrivesModelsStatesAndFaults) {
  ProgramOptions o;
  std::string error;
  ASSERT_TRUE(parseOptions({"--drives", "0,3:l6/PDP1,5:N6", "--family", "L6", "--variant", "STD3", "--tick-ms", "2",
                            "--alarm", "41.0!", "--alarm", "21.0", "--motorless", "--fault", "stream-silent=1200:5",
                            "--fault", "stream-refuse=0x1301", "--fault", "bad-sum=2", "--fault", "stay-down",
                            "--fault", "slow=3", "--fault", "stream-late-final=1400:2", "--fault", "refuse=2000:40",
                            "--fault", "mute-after=0x4051:3", "--fault", "stream-stray=1200:40", "--fault",
                            "stream-stray=1202:3:7", "--fault", "stream-lose=1201:0", "--fault", "stream-swap=1100:4", "--fault",
                            "stream-stall=1400:5", "--fault", "stream-hang-up=1202:20", "--fault", "busy-at=3000:2", "--fault", "lose-answer=4051:1",
                            "--fault", "delay=4", "--fault", "hang-up-after=2000:108", "--fault", "answer-within=2-3",
                            "--fault", "stream-status=1000:2", "--fault", "stream-status=1100:1:2.5", "--fault",
                            "busy-only-at-work", "--link", "/tmp/ttySIM", "--replay", "recorded.txt"},
                           o, error))
      << error;
  EXPECT_EQ(o.tickMs, 2);
  EXPECT_EQ(o.linkPath, "/tmp/ttySIM");
  // An assertion rather than an expectation, because the lines below index the list and must not
  // run on a shorter one.
  ASSERT_EQ(o.drives.size(), 3u);
  EXPECT_EQ(o.drives[0].address, 0);
  // The entry "0" names no model, so it takes L6 and STD3 from --family and --variant. Those
  // options come after --drives in the arguments, so the defaults have to be filled in once the
  // whole line is read, not while the list is parsed.
  EXPECT_EQ(o.drives[0].preset.model.family, Family::L6);
  EXPECT_EQ(o.drives[0].preset.model.variant, "STD3");
  EXPECT_EQ(o.drives[1].preset.model.variant, "PDP1");
  EXPECT_EQ(o.drives[2].preset.model.family, Family::N6);
  // The flag stands after --drives too, and must still reach the presets of drives already listed.
  EXPECT_TRUE(o.drives[2].preset.motorless);
  ASSERT_EQ(o.alarms.size(), 2u);
  EXPECT_TRUE(o.alarms[0].persistent);
  EXPECT_FALSE(o.alarms[1].persistent);
  // Faults of one stream share the entry of its code and must add to it, not replace it: 0x1200
  // keeps silentAfter 5 from stream-silent next to strayAfter 40 from stream-stray. The entries of
  // 0x1202 and 0x1400 are built from two faults each in the same way.
  EXPECT_EQ(o.faults.streams.at(0x1200).silentAfter, 5);
  EXPECT_TRUE(o.faults.streams.at(0x1301).refuse);
  EXPECT_EQ(o.faults.streams.at(0x1400).finalAfterNext, 2);
  EXPECT_EQ(o.faults.wrongSum, 2);
  EXPECT_TRUE(o.faults.stayDownAfterRestart);
  EXPECT_EQ(o.faults.slowTicks, 3);
  EXPECT_EQ(o.faults.refuseAtCode, 0x2000);
  EXPECT_EQ(o.faults.refuseAfter, 40);
  // mute-after fills the same code field that mute-at uses; the count of answered requests goes to
  // a field of its own.
  EXPECT_EQ(o.faults.muteAtCode, 0x4051);
  EXPECT_EQ(o.faults.muteAfter, 3);
  EXPECT_EQ(o.faults.streams.at(0x1200).strayAfter, 40);
  // The third part was left out for this stream, so the default of 13 bytes applies; 1202:3:7
  // below names 7.
  EXPECT_EQ(o.faults.streams.at(0x1200).strayBytes, 13);
  EXPECT_EQ(o.faults.streams.at(0x1202).strayAfter, 3);
  EXPECT_EQ(o.faults.streams.at(0x1202).strayBytes, 7);
  // Zero is a real value here, the first record of the stream, so it must not be read as "no
  // record lost".
  EXPECT_EQ(o.faults.streams.at(0x1201).lostAt, 0);
  EXPECT_EQ(o.faults.streams.at(0x1100).swapAt, 4);
  EXPECT_EQ(o.faults.streams.at(0x1400).stallAfter, 5);
  EXPECT_EQ(o.faults.streams.at(0x1202).hangUpAfter, 20);
  EXPECT_EQ(o.faults.busyAtCode, 0x3000);
  EXPECT_EQ(o.faults.busyAfter, 2);
  EXPECT_EQ(o.faults.loseAnswerCode, 0x4051);
  EXPECT_EQ(o.faults.loseAnswerAfter, 1);
  EXPECT_EQ(o.faults.answerDelayTicks, 4);
  // hang-up-after counts requests of a code and is kept apart from stream-hang-up, whose count
  // sits in the stream's own entry.
  EXPECT_EQ(o.faults.hangUpAtCode, 0x2000);
  EXPECT_EQ(o.faults.hangUpAfter, 108);
  EXPECT_EQ(o.faults.fastAnswer, std::chrono::milliseconds(2));
  // The range is stored as its start and its width: 2-3 gives 2 ms and a spread of 3 - 2 = 1 ms.
  EXPECT_EQ(o.faults.fastAnswerSpread, std::chrono::milliseconds(1));
  EXPECT_EQ(o.faults.streams.at(0x1000).statusEvery, 2);
  EXPECT_EQ(o.faults.streams.at(0x1000).statusLead, std::chrono::microseconds(0));
  EXPECT_EQ(o.faults.streams.at(0x1100).statusEvery, 1);
  // The lead may have a fraction of a millisecond, hence microseconds: 2.5 becomes 2500. Without
  // the third part, as for 0x1000, it stays 0.
  EXPECT_EQ(o.faults.streams.at(0x1100).statusLead, std::chrono::microseconds(2500));
  EXPECT_EQ(o.replayPath, "recorded.txt");
  EXPECT_TRUE(o.faults.busyOnlyAtWork);

  SimDrive drive(0, o.drives[0].preset);
  applyOptions(o, drive);
  drive.tick();
  // The mask keeps bits 19 and 0 and the comparison wants bit 19 set and bit 0 clear, so other
  // status bits may change without failing this check.
  EXPECT_EQ(drive.registers().reg1 & 0x80001u, 0x80000u) << "alarm present, not normal (41.0 is a major fault)";
  EXPECT_TRUE(drive.state().motion.motorless);
}

// An address after the code limits the fault to that drive, and applyOptions leaves -1 on the
// others. The row with @0 shows that address 0 is a drive like the rest and is not mistaken for
// "no address given".
TEST(DrivesimOptions, AMuteAtACodeConcernsEveryDriveOrTheOneAtItsAddress) {
  const struct {
    const char* fault;
    int atDrive0, atDrive5;
  } rows[] = {{"mute-at=3000", 0x3000, 0x3000}, {"mute-at=0x3000@5", -1, 0x3000}, {"mute-at=4054@0", 0x4054, -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.fault);
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--drives", "0,3,5", "--fault", row.fault}, o, error)) << error;
    SimDrive first(0, o.drives[0].preset);
    // The address is passed by hand and has to match the list: entry 2 of 0,3,5 is the drive at 5.
    SimDrive last(5, o.drives[2].preset);
    applyOptions(o, first);
    applyOptions(o, last);
    EXPECT_EQ(first.faults().muteAtCode, row.atDrive0);
    EXPECT_EQ(last.faults().muteAtCode, row.atDrive5);
  }
}

// Without the fault the option stays empty, which differs from either choice: each stream plan
// then keeps its own ending.
TEST(DrivesimOptions, TheStreamEndingIsChosenForEveryListStream) {
  const struct {
    std::vector<std::string> args;
    std::optional<StreamEnding> ending;
  } rows[] = {{{}, std::nullopt},
              {{"--fault", "stream-ending=apart"}, StreamEnding::Apart},
              {{"--fault", "stream-ending=last-item"}, StreamEnding::WithLastItem}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.empty() ? "none" : row.args[1]);
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(parseOptions(row.args, o, error)) << error;
    // The row without arguments can index the list too, since a drive at address 0 is there by
    // default.
    SimDrive drive(0, o.drives[0].preset);
    applyOptions(o, drive);
    EXPECT_EQ(drive.faults().streamEnding, row.ending);
  }
  for (const char* bad : {"stream-ending", "stream-ending=", "stream-ending=last"}) {
    ProgramOptions o;
    std::string error;
    EXPECT_FALSE(parseOptions({"--fault", bad}, o, error)) << bad;
  }
}

TEST(DrivesimOptions, BadArgumentsAreRefused) {
  // Several rows sit just beside an accepted form: PDP1 is refused for J6 but taken for L6 above,
  // 3-2 is a range that ends before it starts, and a status lead written as 0 is refused although
  // leaving it out yields 0.
  const std::vector<std::vector<std::string>> bad = {
      {"--drives", "10"},     {"--drives", "1:K6"},     {"--family", "J6", "--variant", "PDP1"},
      {"--tick-ms", "0"},     {"--alarm", "21"},        {"--fault", "stream-silent=1200"},
      {"--fault", "stream-late-final=1400"},
      {"--fault", "unknown"}, {"--fault", "silent-key=4"}, {"--what"},
      {"--fault", "mute-at=3000@10"}, {"--fault", "mute-at=x"}, {"--fault", "mute-at"},
      {"--fault", "refuse=2000"},     {"--fault", "refuse=2000:-1"}, {"--fault", "mute-after=x:1"},
      {"--fault", "stream-stray=1200"}, {"--fault", "stream-stray=1200:3:0"}, {"--fault", "stream-lose=1200"},
      {"--fault", "stream-swap=1400"}, {"--fault", "stream-swap=1400:-1"},
      {"--fault", "stream-stall=x:1"}, {"--fault", "stream-hang-up=1202"}, {"--fault", "busy-at=3000"}, {"--fault", "lose-answer=3000:-2"}, {"--fault", "delay=-1"},
      {"--fault", "answer-within=0"}, {"--fault", "answer-within=3-2"}, {"--fault", "answer-within=x"},
      {"--fault", "stream-status=1000:0"}, {"--fault", "stream-status=1000"},
      {"--fault", "stream-status=1000:1:"}, {"--fault", "stream-status=1000:1:0"}, {"--fault", "stream-status=1000:1:x"},
      {"--link", ""}, {"--replay", ""}, {"--replay"},
  };
  for (const auto& args : bad) {
    ProgramOptions o;
    // Fresh for each row, so a message left by an earlier row cannot satisfy the check that this
    // one sets its own.
    std::string error;
    EXPECT_FALSE(parseOptions(args, o, error)) << args.front() << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tev::drivesim
