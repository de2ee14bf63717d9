#pragma once
// A request sink that sends nothing: it records every call in order and
// answers requests and initialisations as told. Pauses are recorded, not
// waited.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/frame/link_types.h"
#include "link/control/commands/text_command_run.h"

namespace tev::link::control::test {

struct SinkCall {
  enum class Kind { Request, Poll, Init, Pause };
  Kind kind;
  int ch = 0;
  bool event = false;           // request: event flag; init: notify flag
  textcmd::DriveRequest request{};  // Request only
  std::chrono::milliseconds pause{0};
};

class RecordingSink : public TextCommandSink {
 public:
  // What the next request returns: its key, or KEY_ERR with `failCode`.
  int nextKey = KEY1;
  std::int32_t failCode = RET_TIMEOUT;
  // Results of the next initialisations, used up in order; afterwards they succeed.
  std::deque<bool> initResults;

  std::vector<SinkCall> calls;

  std::int32_t request(int ch, bool event, const textcmd::DriveRequest& r, std::int32_t& retCode) override {
    calls.push_back({SinkCall::Kind::Request, ch, event, r, {}});
    if (nextKey == KEY_ERR) retCode = failCode;
    return nextKey;
  }
  void pollOnce(int ch) override { calls.push_back({SinkCall::Kind::Poll, ch, false, {}, {}}); }
  int initLink(int ch, std::int32_t& retCode, bool notify) override {
    calls.push_back({SinkCall::Kind::Init, ch, notify, {}, {}});
    bool ok = true;
    if (!initResults.empty()) {
      ok = initResults.front();
      initResults.pop_front();
    }
    retCode = ok ? RET_OK : RET_NG;
    return ok ? 0 : -1;
  }
  void pause(std::chrono::milliseconds d) override { calls.push_back({SinkCall::Kind::Pause, 0, false, {}, d}); }

  // The calls as a short script, e.g. "request(w) pause(3000) init init".
  std::string script() const {
    std::string s;
    for (const SinkCall& c : calls) {
      if (!s.empty()) s += ' ';
      switch (c.kind) {
        case SinkCall::Kind::Request: s += c.event ? "request(ev)" : "request(w)"; break;
        case SinkCall::Kind::Poll: s += "poll"; break;
        case SinkCall::Kind::Init: s += c.event ? "init(notify)" : "init"; break;
        case SinkCall::Kind::Pause: s += "pause(" + std::to_string(c.pause.count()) + ")"; break;
      }
    }
    return s;
  }
};

}  // namespace tev::link::control::test
