#pragma once
// A fixture for the link wrappers and the router: a fake control attached as
// the program's link control, waits that only count, a counted message pump,
// and the program-wide state put back afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/tool/shell/fake_amp.h"
#include "tool/shell/context/program_context.h"
#include "tool/services/config/app_settings.h"
#include "tool/services/eval/wait_ms.h"
#include "tool/shell/link/answer_router.h"
#include "tool/shell/link/link_globals.h"
#include "tool/shell/link/pumping_wait.h"
#include "tool/shell/state/shell_globals.h"

namespace tev::shell::testing {

// A window that records what the router hands it.
class RecordingReceiver : public ui::DriveReceiver {
 public:
  struct Received {
    std::string kind;  // "data", "cycle", "error"
    std::int32_t ch = 0;
    std::int32_t key = 0;
    std::int32_t count = 0;
    std::int16_t final = 0;
    ui::DriveAnswer answer;
    std::int32_t comNo = 0;
    std::int16_t top = 0, main = 0, sub = 0;
    std::string prompt;
  };
  bool visible = true;
  std::vector<Received> received;

  bool receiverVisible() const override { return visible; }
  void RecvData(std::int32_t ch, std::int32_t key, const ui::DriveAnswer& a) override {
    Received r;
    r.kind = "data";
    r.ch = ch;
    r.key = key;
    r.answer = a;
    received.push_back(r);
  }
  void RecvCycle(std::int32_t ch, std::int32_t key, std::int32_t count, std::int16_t final,
                 const ui::DriveAnswer& a) override {
    Received r;
    r.kind = "cycle";
    r.ch = ch;
    r.key = key;
    r.count = count;
    r.final = final;
    r.answer = a;
    received.push_back(r);
  }
  void RecvError(std::int32_t ch, std::int32_t key, std::int32_t comNo, std::int16_t top, std::int16_t main,
                 std::int16_t sub, const std::string& prompt) override {
    Received r;
    r.kind = "error";
    r.ch = ch;
    r.key = key;
    r.comNo = comNo;
    r.top = top;
    r.main = main;
    r.sub = sub;
    r.prompt = prompt;
    received.push_back(r);
  }
};

class LinkTest : public ::testing::Test {
 protected:
  // Each test's own program state, bound while the test runs.
  ProgramContext context;

  void SetUp() override {
    amp = std::make_shared<FakeAmp>();
    context.attachAmp(amp);
    context.router.clear();
    context.registers = LinkRegisters{};
    context.connection = ConnectionState{};
    context.drive = services::DriveGlobals{};
    context.menuSlots = MenuSlots{};
    setPumpingWait([this](std::chrono::milliseconds ms) {
      waits.push_back(static_cast<int>(ms.count()));
      if (onWait) onWait();
    });
    services::setEventPump([this] {
      ++pumps;
      amp->deliverPending();
    });
    amp->returns(amp::kGetCommandStatus, amp::RET_OK);
  }
  void TearDown() override {
    services::setEventPump({});
    setPumpingWait({});
    context.router.clear();
    context.attachAmp(nullptr);
    context.statusRedraw = nullptr;
  }
  // The channel answers busy `times` times, then free.
  void busyFor(int times) {
    auto left = std::make_shared<int>(times);
    amp->on(amp::kGetCommandStatus, [left](std::span<Variant>, Variant* result) {
      *result = Variant(*left > 0 ? amp::RET_NG : amp::RET_OK);
      if (*left > 0) --*left;
      return automation::S_OK;
    });
  }
  void alwaysBusy() { amp->returns(amp::kGetCommandStatus, amp::RET_NG); }

  std::shared_ptr<FakeAmp> amp;
  std::vector<int> waits;
  std::function<void()> onWait;
  int pumps = 0;

 private:
};

}  // namespace tev::shell::testing
