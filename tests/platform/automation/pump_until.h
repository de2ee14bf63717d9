#pragma once
// For tests whose thread is the host: pumps the host's apartment until a
// condition holds, so that events sent from worker threads run meanwhile.

#include <chrono>

#include "platform/automation/apartment.h"

namespace tev::automation {

// True once `pred` holds; false when `limit` passes first.
template <class Pred>
bool pumpUntil(Apartment& apartment, Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    apartment.waitAndPump(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace tev::automation
