#include "link/engine/serial_transport.h"
#include "tests/link/engine/fake_device.h"

#include <gtest/gtest.h>

#include <thread>

namespace tev::link {
namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> frameBytes(std::uint8_t tag, std::size_t n = 32) { return std::vector<std::uint8_t>(n, tag); }

class TransportTest : public ::testing::Test {
 protected:
  TransportTest() {
    auto device = std::make_unique<FakeDevice>();
    fake_ = device.get();
    transport_ = std::make_unique<SerialTransport>(std::move(device));
  }
  // The first read sets the unit size; without one every byte is dropped.
  void startReading() {
    std::array<std::uint8_t, 32> f{};
    EXPECT_EQ(transport_->read(f, 0ms), -1);
  }
  int readFrame(std::array<std::uint8_t, 32>& f, std::chrono::milliseconds timeout = 2s) {
    return transport_->read(f, timeout);
  }

  FakeDevice* fake_;
  std::unique_ptr<SerialTransport> transport_;
};

TEST_F(TransportTest, BytesBeforeTheFirstReadAreDropped) {
  fake_->pushData(frameBytes(1));
  ASSERT_TRUE(fake_->waitIdle());
  startReading();
  fake_->pushData(frameBytes(2));
  std::array<std::uint8_t, 32> f{};
  ASSERT_EQ(readFrame(f), 0);
  EXPECT_EQ(f[0], 2);
}

TEST_F(TransportTest, BytesAfterTheFirstFrameWentOutAreKeptBeforeAnyRead) {
  transport_->beginReceiving(32);
  fake_->pushData(frameBytes(4));
  ASSERT_TRUE(fake_->waitIdle());
  EXPECT_EQ(transport_->publishedFrames(), 1u);
  std::array<std::uint8_t, 32> f{};
  ASSERT_EQ(readFrame(f), 0);
  EXPECT_EQ(f[0], 4);
}

TEST_F(TransportTest, LineErrorFailsExactlyOneRead) {
  startReading();
  fake_->pushLineError();
  fake_->pushData(frameBytes(7));
  ASSERT_TRUE(fake_->waitIdle());
  EXPECT_EQ(transport_->lineErrors(), 1u);
  EXPECT_EQ(transport_->publishedFrames(), 1u);
  std::array<std::uint8_t, 32> f{};
  EXPECT_EQ(readFrame(f), -1);
  ASSERT_EQ(readFrame(f), 0);
  EXPECT_EQ(f[31], 7);
}

TEST_F(TransportTest, SeventyBytesAreTwoFramesWaitingAndSplitFramesWaitForTheirEnd) {
  startReading();
  std::vector<std::uint8_t> bytes = frameBytes(1, 32);
  for (std::uint8_t b : frameBytes(2, 38)) bytes.push_back(b);
  fake_->pushData(bytes);
  ASSERT_TRUE(fake_->waitIdle());
  EXPECT_EQ(transport_->publishedFrames(), 2u);
  std::array<std::uint8_t, 32> f{};
  ASSERT_EQ(readFrame(f), 0);
  ASSERT_EQ(readFrame(f), 0);
  EXPECT_EQ(transport_->publishedFrames(), 0u);
  EXPECT_EQ(readFrame(f, 10ms), -1);  // 6 bytes of the third frame only
  fake_->pushData(frameBytes(3, 26));
  ASSERT_EQ(readFrame(f), 0);
  EXPECT_EQ(f[0], 2);
  EXPECT_EQ(f[31], 3);
}

TEST_F(TransportTest, ReadTimeOuts) {
  startReading();
  std::array<std::uint8_t, 32> f{};
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(readFrame(f, 10ms), -1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 10ms);
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(readFrame(f, 0ms), -1);
  // No wait at all: far below any time-out, with room for a loaded machine's stalls.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
}

TEST_F(TransportTest, CancelledReadsEndAtOnce) {
  startReading();
  std::jthread canceller([&] {
    fake_->waitIdle();
    transport_->cancelReads();
  });
  std::array<std::uint8_t, 32> f{};
  EXPECT_EQ(transport_->read(f, std::chrono::milliseconds(-1)), -1);
  EXPECT_EQ(readFrame(f), -1);
}

TEST_F(TransportTest, WritesReportFailureAndHangUp) {
  const std::array<std::uint8_t, 32> f{};
  EXPECT_EQ(transport_->write(f), 0);
  EXPECT_EQ(fake_->written().size(), 32u);
  fake_->failWrites(true);
  EXPECT_EQ(transport_->write(f), -1);
  fake_->pushGone();
  transport_->close();
  EXPECT_EQ(transport_->write(f), -1);
}

TEST_F(TransportTest, DrainEndsEvenWhileBytesKeepComing) {
  startReading();
  fake_->pourForever(frameBytes(9));  // a drive that never goes quiet
  // Bytes are arriving before the drain starts.
  std::array<std::uint8_t, 32> f{};
  ASSERT_EQ(readFrame(f), 0);
  // A quiet period longer than the limit can never be seen, however the
  // threads are scheduled: only the limit ends this drain.
  const auto start = std::chrono::steady_clock::now();
  transport_->drain(10s, 100ms);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, 100ms);
  EXPECT_LT(took, 5s);
}

// After a drain every byte that arrives is published until the next frame
// read. A frame that arrives in two pieces across that read is still read
// whole once its last byte is in, and so is each frame after it.
TEST_F(TransportTest, AFrameSplitAcrossTheFirstReadAfterADrainIsReadWhole) {
  startReading();
  transport_->drain(0ms, 0ms);
  fake_->pushData(frameBytes(4, 20));
  ASSERT_TRUE(fake_->waitIdle());
  std::array<std::uint8_t, 32> f{};
  EXPECT_EQ(readFrame(f, 0ms), -1);  // 20 bytes only
  fake_->pushData(frameBytes(5, 12));
  ASSERT_TRUE(fake_->waitIdle());
  ASSERT_EQ(readFrame(f, 0ms), 0) << "the frame is complete";
  EXPECT_EQ(f[0], 4);
  EXPECT_EQ(f[31], 5);
  fake_->pushData(frameBytes(6));
  ASSERT_TRUE(fake_->waitIdle());
  ASSERT_EQ(readFrame(f, 0ms), 0) << "the next frame is complete";
  EXPECT_EQ(f[0], 6);
}

}  // namespace
}  // namespace tev::link
