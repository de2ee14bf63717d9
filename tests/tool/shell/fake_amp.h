#pragma once
// A stand-in for the link control in the shell's tests: an automation object
// that answers by DISPID with scripted handlers, logs every call, and fires
// the control's events through its connection point.
//
// A member without a handler answers E_NOTIMPL, which the proxy reads as
// RET_NG. Arguments arrive in natural order; outputs are references whose
// target a handler sets with out(args, i, value).
//
// A waiting wrapper calls it from a thread of its own while the test's
// thread scripts it and reads its log: the handlers and the log are kept
// under a lock, and a handler runs outside it (it may wait for the test).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/connection_point.h"
#include "platform/automation/dispatch.h"
#include "tool/shell/amp/amp_contract.h"

namespace tev::shell::testing {

using automation::DispId;
using automation::HResult;
using automation::Variant;

struct Call {
  DispId dispid;
  std::vector<std::int32_t> inputs;  // the leading integer arguments (channel first)
  std::string text;                  // a string argument, if any
};

class FakeAmp : public automation::IDispatch, public automation::ConnectionPointContainer {
 public:
  using Handler = std::function<HResult(std::span<Variant> args, Variant* result)>;

  void on(DispId dispid, Handler handler) {
    const std::lock_guard lock(mutex_);
    handlers_[dispid] = std::move(handler);
  }
  Handler handlerOf(DispId dispid) const {
    const std::lock_guard lock(mutex_);
    const auto found = handlers_.find(dispid);
    return found == handlers_.end() ? Handler() : found->second;
  }
  void forget(DispId dispid) {
    const std::lock_guard lock(mutex_);
    handlers_.erase(dispid);
  }

  // A member whose result is a code (OpenPort, GetCommandStatus, ...).
  void returns(DispId dispid, std::int32_t code) {
    on(dispid, [code](std::span<Variant>, Variant* result) {
      if (result) *result = Variant(code);
      return automation::S_OK;
    });
  }
  // A synchronous drive command: `fill` sets its outputs; the tail gets `ret`
  // and the prompt `prompt`. The key used comes back (1) for a data answer,
  // and for an error answer, which has codes or a prompt; a failure without
  // either had no answer (key 0).
  void answers(DispId dispid, std::int32_t ret, std::string prompt = {},
               std::function<void(std::span<Variant>)> fill = {}, std::int16_t top = 0, std::int16_t main = 0,
               std::int16_t sub = 0) {
    on(dispid, [=](std::span<Variant> args, Variant* result) {
      if (fill) fill(args);
      const std::size_t n = args.size();
      if (n >= 5) {
        args[n - 5].setThrough(Variant(top));
        args[n - 4].setThrough(Variant(main));
        args[n - 3].setThrough(Variant(sub));
        const bool answered = ret == 0 || (ret == -1 && (top != 0 || main != 0 || sub != 0 || !prompt.empty()));
        args[n - 2].setThrough(Variant(std::int32_t{answered ? 1 : 0}));
        args[n - 1].setThrough(Variant(ret));
      }
      if (result) *result = Variant::fromUtf8(prompt);
      return automation::S_OK;
    });
  }
  // An event-style start: gives `key` and `ret`.
  void starts(DispId dispid, std::int32_t ret, std::int32_t key) {
    on(dispid, [=](std::span<Variant> args, Variant* result) {
      if (!args.empty()) args.back().setThrough(Variant(ret == 0 ? key : 0));
      if (result) *result = Variant(ret);
      return automation::S_OK;
    });
  }

  static void out(std::span<Variant> args, std::size_t i, Variant value) { args[i].setThrough(std::move(value)); }
  static std::int32_t in(std::span<Variant> args, std::size_t i) { return args[i].i4Or(0); }

  std::vector<Call> calls() const {
    const std::lock_guard lock(mutex_);
    return calls_;
  }
  void clearCalls() {
    const std::lock_guard lock(mutex_);
    calls_.clear();
  }
  int count(DispId dispid) const {
    const std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& c : calls_) n += c.dispid == dispid ? 1 : 0;
    return n;
  }
  std::vector<Call> callsOf(DispId dispid) const {
    const std::lock_guard lock(mutex_);
    std::vector<Call> found;
    for (const auto& c : calls_) {
      if (c.dispid == dispid) found.push_back(c);
    }
    return found;
  }

  // Events the control has found and not yet handed over: GetEventQue counts
  // them once countsPendingEvents() was called, and deliverPending() fires
  // them, as the control's arrive when the host pumps. Test thread only.
  void postError(std::int32_t ch, std::int32_t error) { pendingErrors_.emplace_back(ch, error); }
  void countsPendingEvents() {
    on(amp::kGetEventQue, [this](std::span<Variant>, Variant* result) {
      if (result) *result = Variant(static_cast<std::int32_t>(pendingErrors_.size()));
      return automation::S_OK;
    });
  }
  void deliverPending() {
    const auto pending = std::move(pendingErrors_);
    pendingErrors_.clear();
    for (const auto& [ch, error] : pending) fireError(ch, error);
  }

  // Events, as the control fires them on its owner thread.
  void fireData(std::int32_t ch, std::int32_t key) { events_->fire(amp::kDataRecieved, {Variant(ch), Variant(key)}); }
  void fireCycle(std::int32_t ch, std::int32_t key, std::int32_t count, std::int16_t final) {
    events_->fire(amp::kCyclicRecieved, {Variant(ch), Variant(key), Variant(count), Variant(final)});
  }
  void fireError(std::int32_t ch, std::int32_t error) { events_->fire(amp::kOnError, {Variant(ch), Variant(error)}); }
  std::size_t sinkCount() const { return events_->sinkCount(); }

  std::shared_ptr<automation::ConnectionPoint> findConnectionPoint(const automation::Guid& iid) override {
    return iid == amp::kEventsIid ? events_ : nullptr;
  }

 protected:
  HResult doInvoke(DispId dispid, automation::InvokeKind, std::span<Variant> args, Variant* result,
                   automation::InvokeError*) override {
    Call call{dispid, {}, {}};
    for (const Variant& a : args) {
      if (a.isByRef()) break;
      if (a.type() == automation::VarType::BStr) {
        call.text = a.utf8();
        continue;
      }
      call.inputs.push_back(a.i4Or(0));
    }
    Handler handler;
    {
      const std::lock_guard lock(mutex_);
      calls_.push_back(call);
      const auto found = handlers_.find(dispid);
      if (found == handlers_.end()) return automation::E_NOTIMPL;
      handler = found->second;
    }
    return handler(args, result);
  }

 private:
  mutable std::mutex mutex_;
  std::map<DispId, Handler> handlers_;
  std::vector<std::pair<std::int32_t, std::int32_t>> pendingErrors_;
  std::vector<Call> calls_;
  std::shared_ptr<automation::ConnectionPoint> events_ = std::make_shared<automation::ConnectionPoint>(amp::kEventsIid);
};

}  // namespace tev::shell::testing
