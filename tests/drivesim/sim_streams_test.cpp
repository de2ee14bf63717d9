// The streams of the drive with state through raw frames: realtime records
// and the link stop, the capture with its trigger and upload, the three list
// uploads of the connection, the alarm queue and history, the table upload,
// and the fault switches of a stream (two of its records swapped among them).
#include "tests/drivesim/raw_talk.h"
#include "tests/drivesim/sim_errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

namespace tev::drivesim {
namespace {

using namespace testing;
using link::COMMAND_TYPE0;
using link::COMMAND_TYPE1;

class SimStreams : public ::testing::Test {
 protected:
  SimStreams() { drive.setTickLength(std::chrono::milliseconds(1)); }
  SimDrive drive{0, DrivePreset::of(Family::J6)};
  RawTalk talk{drive};
};

TEST_F(SimStreams, RealtimeSendsTheFourValuesEachTickUntilTheLinkStop) {
  drive.state().waveforms[311] = [](double ms) { return static_cast<std::int32_t>(ms); };
  drive.receive(requestFrame(1, 0x1000, COMMAND_TYPE0, hw({320, 308, 311, 0xFFFF})));
  std::vector<Answer> records;
  for (const Frame& f : talk.run(5)) records.emplace_back(f, COMMAND_TYPE0);
  ASSERT_EQ(records.size(), 5u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Answer& r = records[i];
    EXPECT_EQ(r.header.fin, 1);
    EXPECT_TRUE(r.header.mode);
    EXPECT_EQ(r.header.kst & 0x2, 0x2);
    EXPECT_EQ(r.data.h[0], static_cast<std::int16_t>(i));
    EXPECT_EQ(r.data.w[0], 0x00010121);
    EXPECT_EQ(r.data.w[1], 2830);
    EXPECT_EQ(r.data.w[3], 0) << "a number the drive lacks reads 0";
  }
  EXPECT_EQ(records[4].data.w[2] - records[0].data.w[2], 4) << "one record per 1 ms tick";

  // A second stream is refused while this one runs.
  auto second = talk.stream(2, 0x1200, link::COMMAND_TYPE1, COMMAND_TYPE1, {}, 3);
  ASSERT_FALSE(second.empty());
  EXPECT_TRUE(second.front().isError());
  EXPECT_EQ(second.front().error.mainError, err::kStreamBusy.mainError);

  auto readBack = talk.call(3, 0x1002, COMMAND_TYPE0);
  ASSERT_TRUE(readBack);
  EXPECT_EQ(static_cast<std::uint16_t>(readBack->data.h[3]), 0xFFFF);

  // The stop is answered on its own key; the stream's next record is its last.
  auto stop = talk.call(2, 0x0101, COMMAND_TYPE0);
  ASSERT_TRUE(stop);
  EXPECT_FALSE(stop->isError());
  bool ended = false;
  for (const Frame& f : talk.run(5)) {
    const Answer r(f, COMMAND_TYPE0);
    if (r.header.fin == 1 && !r.header.mode) ended = true;
  }
  EXPECT_TRUE(ended);
  EXPECT_FALSE(drive.streamRunning());
}

TEST_F(SimStreams, CaptureWaitsForItsTriggerAndUploadsTheSamplesAroundIt) {
  auto set = [&](std::uint16_t code, FrameFields f) {
    auto a = talk.call(1, code, COMMAND_TYPE0, f);
    ASSERT_TRUE(a);
    ASSERT_FALSE(a->isError()) << std::hex << code;
  };
  auto status = [&] {
    auto a = talk.call(1, 0x1102, COMMAND_TYPE0);
    return a ? a->data.h[0] : -1;
  };
  auto early = talk.stream(1, 0x1100, COMMAND_TYPE0, COMMAND_TYPE0);
  ASSERT_EQ(early.size(), 1u);
  EXPECT_TRUE(early[0].isError()) << "no capture to upload";
  EXPECT_EQ(early[0].error.mainError, err::kNoCapture.mainError);

  set(0x1105, hw({300, 304, 320, 311}, {0}));
  set(0x1106, hw({1, 0, 1, 1}, {50}));  // single, channel 0, rising, analog, level 50
  set(0x1101, hw({10, 3, 2}));           // 10 samples, 3 before the trigger, every 2 ms
  // Motor speed rises to 100 30 ms after the start.
  const double start = drive.state().clockMs;
  drive.state().waveforms[300] = [start](double ms) { return ms < start + 30 ? 0 : 100; };
  EXPECT_EQ(status(), 1);
  talk.run(20);
  EXPECT_EQ(status(), 1) << "no trigger yet";
  talk.run(40);
  EXPECT_EQ(status(), 2) << "the trigger and 6 samples after it";

  auto records = talk.stream(1, 0x1100, COMMAND_TYPE0, COMMAND_TYPE0);
  ASSERT_EQ(records.size(), 11u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(records[i].data.h[0], i + 1);
    EXPECT_EQ(records[i].data.w[0], i < 3 ? 0 : 100) << "sample " << i;
    EXPECT_EQ(records[i].data.w[2], 0x00010121);
  }
  EXPECT_EQ(records[10].data.h[0], 0) << "the closing record";
  EXPECT_FALSE(records[10].header.mode);

  set(0x1101, hw({10, 0, 1}));
  EXPECT_EQ(status(), 1);
  set(0x1103, {});  // abort
  EXPECT_EQ(status(), 0);
  auto bad = talk.call(1, 0x1101, COMMAND_TYPE0, hw({10, 10, 1}));
  ASSERT_TRUE(bad);
  EXPECT_TRUE(bad->isError()) << "the trigger position must lie inside the capture";
}

TEST_F(SimStreams, FreeRunningCaptureFinishesAfterItsSamples) {
  drive.state().waveforms[300] = [](double ms) { return static_cast<std::int32_t>(ms); };
  ASSERT_TRUE(talk.call(1, 0x1105, COMMAND_TYPE0, hw({300, 300, 300, 300})));
  ASSERT_TRUE(talk.call(1, 0x1106, COMMAND_TYPE0, hw({0})));
  ASSERT_TRUE(talk.call(1, 0x1101, COMMAND_TYPE0, hw({5, 0, 4})));
  talk.run(25);
  auto records = talk.stream(1, 0x1100, COMMAND_TYPE0, COMMAND_TYPE0);
  ASSERT_EQ(records.size(), 6u);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(records[i].data.w[0] - records[i - 1].data.w[0], 4) << i;
}

// The three list uploads of the connection deliver every record of the drive's
// model, the last one carrying data with Mode 0.
TEST_F(SimStreams, ListUploadsDeliverEveryRecord) {
  const auto& entries = drive.state().params.entries();
  const std::size_t publicCount =
      std::count_if(entries.begin(), entries.end(), [](const ParamEntry& e) { return !e.definition.hidden; });

  auto params = talk.stream(1, 0x1200, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(params.size(), publicCount);
  std::set<int> numbers;
  for (const Answer& r : params) {
    numbers.insert(r.data.h[0]);
    EXPECT_EQ(r.data.h[1], 3) << "valid and public";
  }
  EXPECT_EQ(numbers.size(), publicCount);
  EXPECT_FALSE(params.back().header.mode);
  EXPECT_EQ(params.back().data.h[0], 112) << "the last record carries the last public parameter";
  EXPECT_EQ(params[3].data.h[0], 3);
  EXPECT_EQ(params[3].data.w[1], 50);
  EXPECT_EQ(params[3].text(), "Velocity loo");

  ASSERT_TRUE(talk.call(1, 0x4063, COMMAND_TYPE0, hw({1})));
  auto all = talk.stream(1, 0x1200, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(all.size(), entries.size());
  EXPECT_EQ(all.back().data.h[0], 121);
  EXPECT_EQ(all.back().data.h[1], 1) << "valid, not public";

  auto info = talk.stream(1, 0x1203, COMMAND_TYPE0, COMMAND_TYPE0);
  ASSERT_EQ(info.size(), entries.size());
  for (std::size_t i = 0; i < info.size(); ++i) {
    const ParamDefinition& definition = entries[i].definition;
    EXPECT_EQ(info[i].data.h[0], definition.no);
    EXPECT_EQ(info[i].data.h[2], definition.bitRegister() ? 6 : 0);
    EXPECT_EQ(info[i].data.h[3], 1) << "range kind";
    EXPECT_EQ(info[i].data.w[0], definition.min);
    EXPECT_EQ(info[i].data.w[1], definition.max);
  }

  auto monitors = talk.stream(2, 0x1201, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(monitors.size(), monitorRows().size());
  EXPECT_EQ(monitors.front().data.h[0], 300);
  EXPECT_EQ(monitors.front().text(), "Motor speed");
  EXPECT_EQ(monitors.back().data.h[0], monitorRows().back().no);
  EXPECT_FALSE(monitors.back().header.mode);

  // A drive that lacks monitors leaves them out of its list and serves no value of them.
  drive.state().absentMonitors = {300, 340};
  monitors = talk.stream(2, 0x1201, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(monitors.size(), monitorRows().size() - 2);
  EXPECT_EQ(monitors.front().data.h[0], 301);
  for (const auto& m : monitors) EXPECT_NE(m.data.h[0], 340);
  EXPECT_FALSE(drive.state().valueOf(340).has_value());
  EXPECT_FALSE(drive.state().monitorName(340).has_value());
  EXPECT_TRUE(drive.state().valueOf(342).has_value());
}

TEST_F(SimStreams, AlarmQueueHistoryAndTableUploads) {
  auto queue = talk.stream(1, 0x1300, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].data.h[0], 0) << "no alarm: one record with main code 0";

  AlarmState& a = drive.state().alarms;
  a.hours = 0x1A;
  a.raise(16, 2);
  a.hours = 0x1B;
  a.raise(61, 0);
  queue = talk.stream(1, 0x1300, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].data.h[0], 16);
  EXPECT_EQ(queue[0].data.h[1], 2);
  EXPECT_EQ(queue[0].text(), "Overcurrent ");
  EXPECT_EQ(queue[1].data.h[0], 61);
  EXPECT_FALSE(queue[1].header.mode);

  auto history = talk.stream(1, 0x1301, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].data.h[0], 61) << "newest first";
  EXPECT_EQ(history[0].data.w[0], 0x1B);
  EXPECT_EQ(history[1].data.w[0], 0x1A);

  auto tables = talk.stream(1, 0x1202, COMMAND_TYPE0, COMMAND_TYPE0);
  ASSERT_EQ(tables.size(), 64u);
  EXPECT_EQ(tables[1].data.h[0], 1);
  EXPECT_EQ(tables[1].data.h[1], 4);
  EXPECT_EQ(tables[1].data.w[0], 20000);
  EXPECT_EQ(tables[63].data.h[0], 63);
  EXPECT_FALSE(tables[63].header.mode);
}

// Every list stream ends in one of two ways, each drive's own or as chosen:
// an end record of its own after the last item (all zeros, Mode 0), or the
// last item's record with Mode 0.
struct EndingRow {
  const char* name;
  std::uint16_t code;
  link::COMMAND_TYPE layout;
  int items;
  std::int16_t lastItem;  // hData1 of the last item
  std::optional<StreamEnding> chosen;
  bool apart;  // what the stream then does
};

TEST_F(SimStreams, EveryListStreamEndsApartOrWithItsLastItem) {
  const auto& entries = drive.state().params.entries();
  const int publicParams =
      static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const ParamEntry& e) { return !e.definition.hidden; }));
  const int monitors = static_cast<int>(monitorRows().size());
  const std::int16_t lastMonitor = static_cast<std::int16_t>(monitorRows().back().no);
  const EndingRow rows[] = {
      {"capture, its own way", 0x1100, COMMAND_TYPE0, 5, 5, std::nullopt, true},
      {"capture, apart", 0x1100, COMMAND_TYPE0, 5, 5, StreamEnding::Apart, true},
      {"capture, with the last sample", 0x1100, COMMAND_TYPE0, 5, 5, StreamEnding::WithLastItem, false},
      {"sweep, its own way", 0x1400, link::COMMAND_TYPE3, 8, 8, std::nullopt, true},
      {"sweep, with the last point", 0x1400, link::COMMAND_TYPE3, 8, 8, StreamEnding::WithLastItem, false},
      {"parameter list, its own way", 0x1200, COMMAND_TYPE1, publicParams, 112, std::nullopt, false},
      {"parameter list, apart", 0x1200, COMMAND_TYPE1, publicParams, 112, StreamEnding::Apart, true},
      {"parameter information, apart", 0x1203, COMMAND_TYPE0, publicParams, 112, StreamEnding::Apart, true},
      {"monitor list, apart", 0x1201, COMMAND_TYPE1, monitors, lastMonitor, StreamEnding::Apart, true},
      {"table upload, its own way", 0x1202, COMMAND_TYPE0, 64, 63, std::nullopt, false},
      {"table upload, apart", 0x1202, COMMAND_TYPE0, 64, 63, StreamEnding::Apart, true},
  };
  drive.state().streams.plant.points = 8;
  ASSERT_TRUE(talk.call(1, 0x4008, COMMAND_TYPE0, hw({1})));  // servo on, for the sweep
  ASSERT_TRUE(talk.call(1, 0x1105, COMMAND_TYPE0, hw({300, 300, 300, 300})));
  ASSERT_TRUE(talk.call(1, 0x1106, COMMAND_TYPE0, hw({0})));
  for (const EndingRow& row : rows) {
    SCOPED_TRACE(row.name);
    drive.faults().streamEnding = row.chosen;
    if (row.code == 0x1100) {
      ASSERT_TRUE(talk.call(1, 0x1101, COMMAND_TYPE0, hw({5, 0, 1})));
      talk.run(10);
    }
    const FrameFields fields = row.code == 0x1400 ? hw({}, {3000, 1000}) : FrameFields{};
    const auto records = talk.stream(1, row.code, row.layout, row.layout, fields);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(row.items + (row.apart ? 1 : 0)));
    for (std::size_t i = 0; i + 1 < records.size(); ++i) ASSERT_TRUE(records[i].header.mode) << i;
    EXPECT_FALSE(records.back().header.mode);
    const Answer& lastItem = records[static_cast<std::size_t>(row.items - 1)];
    EXPECT_EQ(lastItem.data.h[0], row.lastItem);
    if (row.apart) {
      EXPECT_EQ(records.back().data.h[0], 0) << "the end record carries no item";
      EXPECT_EQ(records.back().data.h[1], 0);
      EXPECT_EQ(records.back().data.w[0], 0);
    }
  }
}

// Two records of a list stream swapped: the frame of each goes out whole (its
// record, its Mode, its key's busy bit) in the other's place, every other
// frame as the drive sends it: the first two records, two in the middle, the
// last two of a stream that ends with its last item (the frame that ends it
// before the last but one), the last item and the end record of one that ends
// apart (the end record before the last item). The drive's stream is over
// after the last frame.
struct SwapRow {
  const char* name;
  std::uint16_t code;
  link::COMMAND_TYPE layout;
  std::optional<StreamEnding> chosen;
  int swapAt;  // -1: the last two records
};

TEST_F(SimStreams, TwoSwappedRecordsGoOutInEachOthersPlace) {
  const SwapRow rows[] = {
      {"capture, the first two samples", 0x1100, COMMAND_TYPE0, std::nullopt, 0},
      {"capture, two samples in the middle", 0x1100, COMMAND_TYPE0, std::nullopt, 2},
      {"capture, the last sample and the end record", 0x1100, COMMAND_TYPE0, std::nullopt, -1},
      {"capture ended by its last sample, the last two", 0x1100, COMMAND_TYPE0, StreamEnding::WithLastItem, -1},
      {"sweep, the first two points", 0x1400, link::COMMAND_TYPE3, std::nullopt, 0},
      {"sweep, the last point and the end record", 0x1400, link::COMMAND_TYPE3, std::nullopt, -1},
      {"sweep ended by its last point, the last two", 0x1400, link::COMMAND_TYPE3, StreamEnding::WithLastItem, -1},
      {"parameter list, the first two", 0x1200, COMMAND_TYPE1, std::nullopt, 0},
      {"parameter list, two in the middle", 0x1200, COMMAND_TYPE1, std::nullopt, 40},
      {"parameter list, the last two", 0x1200, COMMAND_TYPE1, std::nullopt, -1},
      {"parameter list apart, the last item and the end record", 0x1200, COMMAND_TYPE1, StreamEnding::Apart, -1},
      {"parameter information, two in the middle", 0x1203, COMMAND_TYPE0, std::nullopt, 7},
      {"monitor list, the last two", 0x1201, COMMAND_TYPE1, std::nullopt, -1},
      {"table upload, the first two", 0x1202, COMMAND_TYPE0, std::nullopt, 0},
      {"table upload, the last two", 0x1202, COMMAND_TYPE0, std::nullopt, -1},
      {"table upload apart, the last table and the end record", 0x1202, COMMAND_TYPE0, StreamEnding::Apart, -1},
  };
  drive.state().streams.plant.points = 8;
  ASSERT_TRUE(talk.call(1, 0x4008, COMMAND_TYPE0, hw({1})));  // servo on, for the sweep
  ASSERT_TRUE(talk.call(1, 0x1105, COMMAND_TYPE0, hw({300, 300, 300, 300})));
  ASSERT_TRUE(talk.call(1, 0x1106, COMMAND_TYPE0, hw({0})));
  ASSERT_TRUE(talk.call(1, 0x1101, COMMAND_TYPE0, hw({5, 0, 1})));
  talk.run(10);
  // Every frame of the stream under key 1, until the drive's stream is over.
  const auto streamFrames = [&](const SwapRow& row) {
    const FrameFields fields = row.code == 0x1400 ? hw({}, {3000, 1000}) : FrameFields{};
    drive.receive(requestFrame(1, row.code, row.layout, fields));
    std::vector<Frame> frames;
    for (int tick = 0; tick < 5000; ++tick) {
      if (auto out = drive.tick(); out && link::readAnswerHeader(out->frame).fin == 1) frames.push_back(out->frame);
      if (!frames.empty() && !drive.streamRunning()) break;
    }
    return frames;
  };
  for (const SwapRow& row : rows) {
    SCOPED_TRACE(row.name);
    drive.faults().streamEnding = row.chosen;
    drive.faults().streams.erase(row.code);
    const auto plain = streamFrames(row);
    ASSERT_GE(plain.size(), 3u);
    const int at = row.swapAt >= 0 ? row.swapAt : static_cast<int>(plain.size()) - 2;
    drive.faults().streams[row.code].swapAt = at;
    const auto swapped = streamFrames(row);
    ASSERT_EQ(swapped.size(), plain.size()) << "no record more or less";
    for (std::size_t i = 0; i < swapped.size(); ++i) {
      const int n = static_cast<int>(i);
      const std::size_t carried = static_cast<std::size_t>(n == at ? at + 1 : n == at + 1 ? at : n);
      EXPECT_EQ(swapped[i], plain[carried]) << "frame " << i;
    }
    if (row.swapAt < 0) {
      const link::AnswerHeader before = link::readAnswerHeader(swapped[swapped.size() - 2]);
      const link::AnswerHeader last = link::readAnswerHeader(swapped.back());
      EXPECT_FALSE(before.mode) << "the frame that ends the stream comes first";
      EXPECT_EQ(before.kst & 0x2, 0);
      EXPECT_TRUE(last.mode) << "then the record it should follow";
      EXPECT_EQ(last.kst & 0x2, 0x2);
    }
    const auto idle = talk.run(2, true);
    ASSERT_FALSE(idle.empty());
    EXPECT_FALSE(link::readAnswerHeader(idle.back()).mode) << "the drive's stream is over";
    EXPECT_EQ(link::readAnswerHeader(idle.back()).kst & 0x2, 0);
  }
  drive.faults().streams.clear();
  drive.faults().streamEnding.reset();
  // A swap beyond the stream's last record changes nothing.
  drive.faults().streams[0x1202].swapAt = 63;
  const auto tables = talk.stream(1, 0x1202, COMMAND_TYPE0, COMMAND_TYPE0);
  ASSERT_EQ(tables.size(), 64u);
  for (std::size_t i = 0; i < tables.size(); ++i) EXPECT_EQ(tables[i].data.h[0], static_cast<std::int16_t>(i));
}

TEST_F(SimStreams, FaultSwitchesOfOneStream) {
  auto& faults = drive.faults().streams;
  faults[0x1201].refuse = true;
  auto refused = talk.stream(1, 0x1201, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(refused[0].isError());
  EXPECT_FALSE(refused[0].header.mode);

  faults[0x1200].endAfter = 4;
  auto cut = talk.stream(1, 0x1200, COMMAND_TYPE1, COMMAND_TYPE1);
  ASSERT_EQ(cut.size(), 4u);
  EXPECT_FALSE(cut.back().header.mode);
  faults.erase(0x1200);

  faults[0x1203].silentAfter = 3;
  auto silent = talk.stream(1, 0x1203, COMMAND_TYPE0, COMMAND_TYPE0, {}, 50);
  EXPECT_EQ(silent.size(), 3u);
  EXPECT_TRUE(silent.back().header.mode) << "still running, never ends";
  EXPECT_TRUE(drive.streamRunning());
  drive.resumeStream(true);
  auto out = talk.run(2);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(link::readAnswerHeader(out[0]).mode);

  faults[0x1202].badSumAt = 2;
  drive.receive(requestFrame(1, 0x1202, COMMAND_TYPE0));
  auto records = talk.run(4);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_TRUE(link::sumMatches(records[1]));
  EXPECT_FALSE(link::sumMatches(records[2]));
  EXPECT_TRUE(link::sumMatches(records[3]));
}

// A stopped stream's last record held back past the next stream's start: the
// stop ends the stream (Mode 0, a new stream is taken) while its key stays
// reported busy; after two records of the next stream the last record goes
// out with Mode 0 and its key idle, and the next stream runs on.
TEST_F(SimStreams, ALateLastRecordComesAfterTheNextStreamsFirstRecords) {
  drive.faults().streams[0x1000].finalAfterNext = 2;
  drive.receive(requestFrame(1, 0x1000, COMMAND_TYPE0, hw({320, 320, 320, 320})));
  ASSERT_EQ(talk.run(3).size(), 3u);
  auto stop = talk.call(2, 0x0101, COMMAND_TYPE0);
  ASSERT_TRUE(stop);
  EXPECT_FALSE(drive.streamRunning());
  EXPECT_TRUE(drive.finalHeld());
  const auto idle = talk.run(3, true);
  ASSERT_FALSE(idle.empty());
  for (const Frame& f : idle) {
    const link::AnswerHeader h = link::readAnswerHeader(f);
    EXPECT_NE(h.fin, 1) << "nothing of the stopped stream yet";
    EXPECT_FALSE(h.mode);
    EXPECT_EQ(h.kst & 0x2, 0x2) << "its key still busy";
  }

  drive.receive(requestFrame(3, 0x1000, COMMAND_TYPE0, hw({320, 320, 320, 320})));
  std::vector<link::AnswerHeader> out;
  for (const Frame& f : talk.run(5)) out.push_back(link::readAnswerHeader(f));
  ASSERT_EQ(out.size(), 5u);
  for (int i : {0, 1, 3, 4}) {
    EXPECT_EQ(out[i].fin, 3) << i;
    EXPECT_TRUE(out[i].mode) << i;
  }
  EXPECT_EQ(out[2].fin, 1) << "the held last record";
  EXPECT_FALSE(out[2].mode);
  EXPECT_EQ(out[2].kst & 0x2, 0) << "its key idle";
  EXPECT_EQ(out[2].kst & 0x8, 0x8) << "the next stream's key busy";
  EXPECT_FALSE(drive.finalHeld());
  EXPECT_TRUE(drive.streamRunning());
}

}  // namespace
}  // namespace tev::drivesim
