// A drive whose answer is received before the write of the frame it answers
// has returned (a fast drive on a loaded machine): the answer is still that
// frame's, for the INI, a request and the NOPs that fetch its data.

#include "tests/link/engine/fake_device.h"
#include "tests/link/engine/link_fixture.h"

namespace tev::link {
namespace {

// A single drive that answers every frame at once: the INI with its answer, a
// request with the key taken, a NOP with the data of the request it holds
// (then, after the acknowledge, with the key idle).
class QuickDrive {
 public:
  std::vector<std::uint8_t> answer(std::span<const std::uint8_t> bytes) {
    Frame request{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), request.size()), request.begin());
    const RequestHeader h = readRequestHeader(request);
    AnswerHeader a;
    if (h.isIni()) {
      ++inis_;
      a.fin = 0;
      a.mainCode = h.mainCode;
      a.subCode = h.subCode;
    } else if (!h.isNop()) {
      held_ = h;
      holding_ = true;
      a.kst = static_cast<std::uint8_t>(1u << h.key);
    } else if (holding_ && !h.dataAck) {
      a.kst = static_cast<std::uint8_t>(1u << held_.key);
      a.fin = static_cast<std::uint8_t>(held_.key);
      a.mainCode = held_.mainCode;
      a.subCode = held_.subCode;
    } else {
      holding_ = false;
    }
    Frame f = buildAnswer(0, a);
    sealFrame(f);
    return {f.begin(), f.end()};
  }
  int inis() const { return inis_; }

 private:
  RequestHeader held_;
  bool holding_ = false;
  int inis_ = 0;
};

// At the largest cycle an answer taken for an older frame's holds every poll
// back for the line's answer time-out (15 cycles, 15 s): the INI's own wait
// (10 cycles) runs out first, and a request waits that long for its NOP.
class QuickAnswerTest : public LinkTest {
 protected:
  void openQuickLink() {
    auto device = std::make_unique<FakeDevice>();
    device->answerWrites([this](std::span<const std::uint8_t> bytes) { return drive_.answer(bytes); });
    ASSERT_EQ(engine_.OpenLink(std::move(device), apartment_, [this](const LinkEvent& e) { events_.push_back(e); },
                               kMaxCycleTimeMs, {}),
              0);
  }
  QuickDrive drive_;
};

TEST_F(QuickAnswerTest, AnAnswerInBeforeItsWriteReturnedIsTheAnswerOfThatFrame) {
  openQuickLink();
  ASSERT_EQ(engine_.OpenChannel(SINGLE_CH), 0) << "the INI's answer";
  EXPECT_EQ(drive_.inis(), 1) << "answered at the first INI";
  for (int i = 0; i < 2; ++i) {
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(syncRequest(SINGLE_CH, 0x30, 0x00), 0) << "the request's data, fetched by a NOP; " << i;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, 5s) << "no poll held back for the answer time-out; " << i;
  }
  EXPECT_FALSE(engine_.IsChannelFailed(SINGLE_CH));
  EXPECT_TRUE(eventsOf(EventKind::LinkError).empty());
}

}  // namespace
}  // namespace tev::link
