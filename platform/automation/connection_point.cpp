/*
 * Keeps a mutex-guarded list of connected sinks and calls them when an event fires. Connecting
 * appends under a fresh cookie and disconnecting erases by cookie, so the list stays in connection
 * order. Firing walks a copy of the list with the mutex free, which lets a sink connect,
 * disconnect or fire again from inside its handler. FunctionSink adapts a plain function to the
 * dispatch interface and turns its standard exceptions into failure codes.
 */
#include "platform/automation/connection_point.h"

#include <algorithm>
#include <exception>
#include <new>

namespace tev::automation {

HResult ConnectionPoint::advise(std::shared_ptr<IDispatch> sink, Cookie* cookie) {
  if (cookie) *cookie = 0;
  if (!sink) return E_POINTER;
  std::lock_guard lock(mutex_);
  const Cookie c = nextCookie_++;
  // Skips 0 when the 32-bit counter wraps: after 4294967295 the next cookie is 1, so 0 keeps
  // meaning no connection.
  if (nextCookie_ == 0) nextCookie_ = 1;
  connections_.push_back({c, std::move(sink)});
  if (cookie) *cookie = c;
  return S_OK;
}

HResult ConnectionPoint::unadvise(Cookie cookie) {
  // Declared before the lock, so it is destroyed after the mutex is unlocked; a sink's destructor
  // can then call back into this point without deadlock.
  std::shared_ptr<IDispatch> released;  // released outside the lock
  std::lock_guard lock(mutex_);
  const auto it =
      std::find_if(connections_.begin(), connections_.end(), [&](const Connection& c) { return c.cookie == cookie; });
  if (it == connections_.end()) return E_INVALIDARG;
  released = std::move(it->sink);
  connections_.erase(it);
  return S_OK;
}

std::size_t ConnectionPoint::sinkCount() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

bool ConnectionPoint::connected(Cookie cookie) const {
  std::lock_guard lock(mutex_);
  return std::any_of(connections_.begin(), connections_.end(),
                     [&](const Connection& c) { return c.cookie == cookie; });
}

std::size_t ConnectionPoint::fire(DispId dispid, std::span<const Variant> args) {
  // A sink may release the last other reference to this point (its object).
  const std::shared_ptr<ConnectionPoint> self = weak_from_this().lock();
  std::vector<Connection> snapshot;
  {
    std::lock_guard lock(mutex_);
    // The copied pointers also keep a sink alive while it disconnects itself during its own call.
    snapshot = connections_;
  }
  std::size_t called = 0;
  for (const Connection& c : snapshot) {
    if (!connected(c.cookie)) continue;  // disconnected by an earlier sink
    std::vector<Variant> copy(args.begin(), args.end());
    c.sink->invoke(dispid, InvokeKind::Method, copy);
    ++called;
  }
  return called;
}

HResult FunctionSink::doInvoke(DispId dispid, InvokeKind kind, std::span<Variant> args, Variant* result,
                               InvokeError* /*error*/) {
  if (kind != InvokeKind::Method) return DISP_E_MEMBERNOTFOUND;
  if (result) *result = Variant();
  if (!function_) return S_OK;
  try {
    return function_(dispid, args);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

}  // namespace tev::automation
