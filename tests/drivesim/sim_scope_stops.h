#pragma once
// Stops of the oscilloscope's streams that the drive refuses: the link stop
// (0x0101) answered with an error a given number of times before the drive
// takes it as its own handler does (ending a running realtime stream, else a
// capture upload). A test puts it in place of the drive's own handler
// (SimDrive::setHandler, under the line's lock).

#include <memory>

#include "tests/drivesim/handlers.h"
#include "tests/drivesim/sim_drive.h"

namespace tev::drivesim {

class RefusedLinkStop final : public RequestHandler {
 public:
  // The error the refusals are answered with: top 1, main 0x10, sub 3.
  static constexpr DriveError kRefusal{1, 0x10, 3, ""};

  explicit RefusedLinkStop(int refusals) : refusals_(refusals) {}

  Reaction start(SimDrive& drive, const Request& request) override {
    ++asked_;
    if (asked_ <= refusals_) return Reaction::reply(kRefusal.answer());
    if (!drive.endStream(0x1000)) drive.endStream(0x1100);
    return Reaction::reply(AnswerBody::echo(request));
  }

  // Link stops asked for so far (read under the line's lock).
  int asked() const { return asked_; }

 private:
  int refusals_;
  int asked_ = 0;
};

inline std::shared_ptr<RefusedLinkStop> refuseLinkStops(SimDrive& drive, int refusals) {
  auto handler = std::make_shared<RefusedLinkStop>(refusals);
  drive.setHandler(0x0101, handler);
  return handler;
}

}  // namespace tev::drivesim
