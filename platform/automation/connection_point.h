#pragma once
// Events: an object keeps one ConnectionPoint per event interface; hosts
// connect sinks (dispatch objects) to it and the object fires events, by
// DISPID, to every sink in the order of connection.
//
// fire() runs on the thread that calls it: objects fire on their apartment's
// owner thread (see Apartment). Sinks may connect and disconnect from any
// thread and at any time, also from inside a sink while an event is being
// fired: a sink disconnected during a firing is not called after that point,
// a sink connected during a firing is called from the next event on.
//
// Lifetime: whoever fires stays alive until its firing returns. A sink may
// drop the host's last reference to the firing object (release the control
// inside its handler); that is no disconnection: the sinks connected when the
// firing started and not disconnected before their turn are still called,
// and the object goes when the firing is over. A connection point held by a
// shared_ptr keeps itself for the firing's duration; an object that fires
// through it keeps itself too (weak_from_this), as the link control and the
// text box do.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

namespace tev::automation {

class ConnectionPoint : public std::enable_shared_from_this<ConnectionPoint> {
 public:
  using Cookie = std::uint32_t;

  explicit ConnectionPoint(Guid eventIid) : iid_(eventIid) {}
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  const Guid& iid() const { return iid_; }

  // Connects `sink`; the cookie (never 0) disconnects it. A null sink gives
  // E_POINTER and cookie 0.
  HResult advise(std::shared_ptr<IDispatch> sink, Cookie* cookie);
  // E_INVALIDARG when the cookie names no connected sink.
  HResult unadvise(Cookie cookie);
  std::size_t sinkCount() const;

  // Calls every connected sink's `dispid` as a method, in order of
  // connection, with a copy of `args` each; failures of a sink are ignored.
  // Returns how many sinks were called.
  std::size_t fire(DispId dispid, std::span<const Variant> args);
  std::size_t fire(DispId dispid, std::initializer_list<Variant> args) {
    return fire(dispid, std::span<const Variant>(args.begin(), args.size()));
  }

 private:
  struct Connection {
    Cookie cookie;
    std::shared_ptr<IDispatch> sink;
  };
  bool connected(Cookie cookie) const;

  const Guid iid_;
  mutable std::mutex mutex_;
  std::vector<Connection> connections_;  // in order of connection
  Cookie nextCookie_ = 1;
};

// The capability of an object that fires events: find its connection point
// for an event interface.
class ConnectionPointContainer {
 public:
  virtual ~ConnectionPointContainer() = default;
  // Null when the object has no events of that interface.
  virtual std::shared_ptr<ConnectionPoint> findConnectionPoint(const Guid& eventIid) = 0;
};

// A sink made of a function, for hosts and tests that do not need a member
// table: it is called for every event with its DISPID and arguments.
class FunctionSink : public IDispatch {
 public:
  using Function = std::function<HResult(DispId dispid, std::span<Variant> args)>;
  explicit FunctionSink(Function function) : function_(std::move(function)) {}

 protected:
  HResult doInvoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result,
                   InvokeError* error) override;

 private:
  Function function_;
};

}  // namespace tev::automation
