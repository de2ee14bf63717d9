#include "tests/drivesim/sim_tables.h"

#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_errors.h"

namespace tev::drivesim {

using link::COMMAND_TYPE0;

bool optype::known(int type) {
  switch (type) {
    case kNone: case kSpeed: case kTorque: case kHoming: case kAbsolute: case kIncremental:
    case kJogForward: case kJogReverse: case kDwell: case kEnd: case kParamSet: case kJump: case kCommand:
      return true;
    default:
      return false;
  }
}

void TableState::loadSample() {
  entries.fill({});
  entries[0] = {optype::kHoming, 0, 0};
  entries[1] = {optype::kAbsolute, 0x0001, 20000};        // speed 1, to 20000 pulses
  entries[2] = {optype::kIncremental, 0x0000, -5000};     // speed 0, back 5000 pulses
  entries[3] = {optype::kDwell, 100, 0};                  // 100 ms
  entries[4] = {optype::kEnd, 0, 0};
}

namespace {

// hData1 the table number, hData2 the register word, hData3 parameter word 0,
// wData1 parameter word 1: GetTable's answer and a record of the upload.
AnswerBody entryFields(int no, const TableEntry& e) {
  link::FrameFields f;
  f.h[0] = no;
  f.h[1] = e.reg;
  f.h[2] = e.param0;
  f.w[0] = e.param1;
  return AnswerBody::fields(COMMAND_TYPE0, f);
}

}  // namespace

void installTableHandlers(SimDrive& drive) {
  drive.setHandler(0x4050, reacting([](SimDrive& d, const Request& r) {
    const int no = r.h(0);
    if (no >= TableState::kCount) return Reaction::reply(err::kOutOfRange.answer());
    return Reaction::reply(entryFields(no, d.state().tables.entries[static_cast<std::size_t>(no)]));
  }));
  // SetTable: the answer's hData1 is the table number written.
  drive.setHandler(0x4051, reacting([](SimDrive& d, const Request& r) {
    const int no = r.h(0);
    if (no >= TableState::kCount || d.state().tables.failWrite == no)
      return Reaction::reply(err::kOutOfRange.answer());
    const TableEntry e{static_cast<std::int16_t>(r.h(1)), static_cast<std::int16_t>(r.h(2)), r.w(0)};
    if (!optype::known(e.type())) return Reaction::reply(err::kBadTable.answer());
    if (d.state().motion.activity == Activity::Running && d.state().motion.table == no)
      return Reaction::reply(err::kBusy.answer());
    d.state().tables.entries[static_cast<std::size_t>(no)] = e;
    return Reaction::reply(entryFields(no, e));
  }));
  // The table upload: every table in number order.
  drive.setHandler(0x1202, reacting([](SimDrive& d, const Request&) {
    const TableState& tables = d.state().tables;
    StreamPlan plan;
    plan.records = TableState::kCount + (tables.streamEntry64 ? 1 : 0);
    plan.record = [entries = tables.entries, last = tables.entry64](int i) {
      return entryFields(i, i < TableState::kCount ? entries[static_cast<std::size_t>(i)] : last);
    };
    // Ended apart (Faults::streamEnding), the end record is all zeros.
    plan.endRecord = AnswerBody::fields(COMMAND_TYPE0, {});
    return Reaction::streamOf(std::move(plan));
  }));
}

}  // namespace tev::drivesim
