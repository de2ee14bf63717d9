#include "tests/drivesim/sim_store_option.h"

#include <memory>

#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_params.h"

namespace tev::drivesim {
namespace {

constexpr std::uint16_t kStoreOption = 0x20;  // boNoOpt in the option byte (hData2)

}  // namespace

void installStoreOptionHandler(SimDrive& drive) {
  std::shared_ptr<RequestHandler> next = drive.handler(kSetParamCode);
  drive.setHandler(kSetParamCode, reacting([next](SimDrive& d, const Request& r) -> Reaction {
    Reaction reaction = next ? next->start(d, r) : Reaction::reply(AnswerBody::echo(r));
    // Only a write the drive took is stored.
    const bool taken = reaction.kind == Reaction::Kind::Transient && !reaction.answer.error;
    if (taken && (r.h(1) & kStoreOption) != 0) {
      if (ParamEntry* e = d.state().params.find(r.h(0))) e->stored = e->value;
    }
    return reaction;
  }));
}

}  // namespace tev::drivesim
