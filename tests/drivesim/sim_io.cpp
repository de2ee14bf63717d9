/*
 * Keeps the simulated I/O configuration and answers the commands that read and change it. Most
 * handlers check a fault switch or the position first and touch the state only afterwards, so a
 * refused request changes nothing. Assignments live in two maps: the active one, and a pending
 * copy that exists during an edit and replaces the active one when it is registered. A family must
 * be loaded first, since loading creates the positions that later requests are checked against.
 */
#include "tests/drivesim/sim_io.h"

#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_errors.h"

namespace tev::drivesim {

using link::COMMAND_TYPE0;

namespace {

constexpr int kBitMode = 1;  // IO_MODE_BIT; IO_MODE_REG is 0
constexpr int kInput = 1;    // IO_IN; IO_OUT is 0

}  // namespace

// Resets the configuration to a family's defaults and drops an open edit. The fault switches keep
// their values.
void IoState::load(Family family) {
  switch (family) {
    case Family::J6: inBits = 12, outBits = 6, inRegs = 2, outRegs = 2; break;
    case Family::L6: inBits = 16, outBits = 8, inRegs = 4, outRegs = 4; break;
    case Family::N6: inBits = 8, outBits = 4, inRegs = 0, outRegs = 0; break;
  }
  initMap1 = initMap2 = 0;
  logicIn = {};
  logicOut = {};
  inputs = outputs = 0;
  editing = false;
  pending.clear();
  active.clear();
  for (int dir : {0, 1}) {
    const int bits = dir == kInput ? inBits : outBits;
    const int regs = dir == kInput ? inRegs : outRegs;
    // Physical and logical position start out equal. Input 11 of a J6 is block 1, bit 3, since 11
    // / 8 = 1 and 11 % 8 = 3.
    for (int n = 0; n < bits; ++n) active[{dir, kBitMode, n / 8, n % 8}] = {true, n / 8, n % 8};
    for (int n = 0; n < regs; ++n) active[{dir, 0, n, 0}] = {true, n, 0};
  }
  registrations = 0;
}

// The active map doubles as the list of physical positions: load() enters each one, even when it
// is later unassigned, and the handlers write only to keys that passed this check.
bool IoState::exists(const Key& key) const { return active.count(key) != 0; }

std::optional<IoAssignment> IoState::read(const Key& key) const {
  if (editing) {
    if (auto it = pending.find(key); it != pending.end()) return it->second;
  }
  if (auto it = active.find(key); it != active.end()) return it->second;
  return std::nullopt;
}

namespace {

// hData1 direction, hData2 mode (0 or 1 each), wData1 block, wData2 bit.
IoState::Key keyOf(const Request& r) { return {r.h(0) != 0 ? 1 : 0, r.h(1) != 0 ? 1 : 0, r.w(0), r.w(1)}; }

// SetIOAssign and SetIOAssignDirect: hData3 assigned, wData3 logical block, wData4 logical bit.
IoAssignment assignmentOf(const Request& r) { return {r.h(2) != 0, r.w(2), r.w(3)}; }

// The casts keep the bit pattern, so a map of 0xFFFFFFFF travels as the word -1 and the write
// handlers cast it back.
Reaction maps(std::uint32_t map1, std::uint32_t map2) {
  link::FrameFields f;
  f.w[0] = static_cast<std::int32_t>(map1);
  f.w[1] = static_cast<std::int32_t>(map2);
  return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
}

}  // namespace

void installIoHandlers(SimDrive& drive) {
  drive.setHandler(0x4054, reacting([](SimDrive& d, const Request&) {
    const IoState& io = d.state().io;
    link::FrameFields f;
    f.h = {io.inBits, io.outBits, io.inRegs, io.outRegs};
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  drive.setHandler(0x4048, reacting([](SimDrive& d, const Request&) {
    if (d.state().io.failInitRead) return refuse(err::kOutOfRange);
    return maps(d.state().io.initMap1, d.state().io.initMap2);
  }));
  drive.setHandler(0x4049, reacting([](SimDrive& d, const Request& r) {
    // Tested before the maps are stored, so a refused write leaves the old values to be read back.
    if (d.state().io.failInitWrite) return refuse(err::kOutOfRange);
    d.state().io.initMap1 = static_cast<std::uint32_t>(r.w(0));
    d.state().io.initMap2 = static_cast<std::uint32_t>(r.w(1));
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x404E, reacting([](SimDrive& d, const Request& r) {
    const auto& m = r.h(0) != 0 ? d.state().io.logicIn : d.state().io.logicOut;
    return maps(m[0], m[1]);
  }));
  drive.setHandler(0x404F, reacting([](SimDrive& d, const Request& r) {
    if (d.state().io.failLogicWrite) return refuse(err::kOutOfRange);
    auto& m = r.h(0) != 0 ? d.state().io.logicIn : d.state().io.logicOut;
    m = {static_cast<std::uint32_t>(r.w(0)), static_cast<std::uint32_t>(r.w(1))};
    return Reaction::reply(AnswerBody::echo(r));
  }));
  // GetIOAssign: the request's fields back, with hData3 assigned and wData3,
  // wData4 the logical block and bit.
  drive.setHandler(0x404A, reacting([](SimDrive& d, const Request& r) {
    // The fault is an optional key. While it is empty it equals no position, so no read is refused
    // here.
    if (d.state().io.failAssignRead == keyOf(r)) return refuse(err::kOutOfRange);
    // During an edit this returns the pending value, so the host reads back what it has just set
    // before it is registered.
    const auto a = d.state().io.read(keyOf(r));
    if (!a) return refuse(err::kOutOfRange);
    link::FrameFields f;
    f.h[0] = r.h(0);
    f.h[1] = r.h(1);
    f.h[2] = a->assigned ? 1 : 0;
    f.w[0] = r.w(0);
    f.w[1] = r.w(1);
    f.w[2] = a->logicalBlock;
    f.w[3] = a->logicalBit;
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  // StartIOAssign opens an edit of the assignment, RegistIOAssign takes it over.
  drive.setHandler(0x404B, reacting([](SimDrive& d, const Request& r) {
    IoState& io = d.state().io;
    if (io.failAssignStart) return refuse(err::kBusy);
    io.editing = true;
    // The edit begins as a full copy, so positions the host doesn't touch keep their assignment
    // when it is registered. A second start during an edit copies again and discards the changes
    // made so far.
    io.pending = io.active;
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x404C, reacting([](SimDrive& d, const Request& r) {
    IoState& io = d.state().io;
    if (!io.editing) return refuse(err::kNotStarted);
    // The position must exist before it is written, because operator[] on the map would otherwise
    // create it.
    if (!io.exists(keyOf(r)) || io.failAssignWrite == keyOf(r)) return refuse(err::kOutOfRange);
    io.pending[keyOf(r)] = assignmentOf(r);
    return Reaction::reply(AnswerBody::echo(r));
  }));
  drive.setHandler(0x404D, reacting([](SimDrive& d, const Request& r) {
    IoState& io = d.state().io;
    if (!io.editing) return refuse(err::kNotStarted);
    // Refused before anything moves: the edit stays open with its changes, and the host can
    // register again.
    if (io.failAssignRegist) return refuse(err::kBusy);
    io.active = io.pending;
    io.pending.clear();
    io.editing = false;
    ++io.registrations;
    return Reaction::reply(AnswerBody::echo(r), 3);
  }));
  drive.setHandler(0x4047, reacting([](SimDrive& d, const Request& r) {
    IoState& io = d.state().io;
    if (!io.exists(keyOf(r))) return refuse(err::kOutOfRange);
    io.active[keyOf(r)] = assignmentOf(r);
    // An open edit gets the direct change too. Otherwise registering it would copy the older
    // pending value over the active one and undo the change.
    if (io.editing) io.pending[keyOf(r)] = assignmentOf(r);
    return Reaction::reply(AnswerBody::echo(r));
  }));
}

}  // namespace tev::drivesim
