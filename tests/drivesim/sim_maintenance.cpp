/*
 * Gives a simulated drive its service commands: the handlers read or change the drive's
 * MaintenanceState and reply with an echo of the request, a frame of fields or a refusal. The
 * record-file commands share openFile, fileMode and readPos, so a file has to be opened before
 * records are appended or read, and the way it was opened decides which of the two is accepted.
 * The memory commands of all widths work on one map of single bytes.
 */
#include "tests/drivesim/sim_maintenance.h"

#include "tests/drivesim/sim_drive.h"
#include "tests/drivesim/sim_errors.h"

namespace tev::drivesim {

using link::COMMAND_TYPE0;

// The byte at `address` ends up most significant: 0x12 at 0x100 and 0x34 at 0x101 read as 0x1234.
// An address never written counts as 0 and is not added to the map.
std::uint32_t MaintenanceState::read(std::uint32_t address, int bytes) const {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    auto it = memory.find(address + static_cast<std::uint32_t>(i));
    v = v << 8 | (it == memory.end() ? 0u : it->second);
  }
  return v;
}

// Mirrors read() by storing the low byte at the highest address first: 0x1234 over two bytes at
// 0x100 puts 0x34 at 0x101, then 0x12 at 0x100. Bits of `value` above the width are dropped.
void MaintenanceState::write(std::uint32_t address, int bytes, std::uint32_t value) {
  for (int i = bytes - 1; i >= 0; --i) {
    memory[address + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

namespace {

Reaction ok(const Request& r) { return Reaction::reply(AnswerBody::echo(r)); }

void installMemory(SimDrive& drive, std::uint16_t readCode, std::uint16_t writeCode, int bytes) {
  drive.setHandler(readCode, reacting([bytes](SimDrive& d, const Request& r) {
    link::FrameFields f;
    // Narrow values are not sign-extended: a single byte 0xFF is answered as 255.
    f.w[0] = static_cast<std::int32_t>(d.state().maintenance.read(static_cast<std::uint32_t>(r.w(0)), bytes));
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  drive.setHandler(writeCode, reacting([bytes](SimDrive& d, const Request& r) {
    d.state().maintenance.write(static_cast<std::uint32_t>(r.w(0)), bytes, static_cast<std::uint32_t>(r.w(1)));
    return ok(r);
  }));
}

}  // namespace

void installMaintenanceHandlers(SimDrive& drive) {
  // GMS, GMSX, GMSM: hData1 step, hData2 rate, hData3 position, hData4 time.
  for (std::uint16_t code : {0x9000, 0x9001, 0x9002}) {
    drive.setHandler(code, reacting([](SimDrive& d, const Request& r) {
      auto& g = d.state().maintenance.gms;
      for (int i = 0; i < 4; ++i) g[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(r.h(i));
      return ok(r);
    }));
  }
  // DAO: hData1 output 0-5, hData2 data; DAW: hData1 output, hData2 mode, hData3 data.
  drive.setHandler(0x9500, reacting([](SimDrive& d, const Request& r) {
    // The output number indexes a six-element array, so it is checked before use.
    if (r.h(0) > 5) return refuse(err::kOutOfRange);
    d.state().maintenance.dacData[r.h(0)] = static_cast<std::int16_t>(r.h(1));
    return ok(r);
  }));
  drive.setHandler(0x9501, reacting([](SimDrive& d, const Request& r) {
    if (r.h(0) > 5) return refuse(err::kOutOfRange);
    d.state().maintenance.dacMode[r.h(0)] = static_cast<std::int16_t>(r.h(1));
    d.state().maintenance.dacData[r.h(0)] = static_cast<std::int16_t>(r.h(2));
    return ok(r);
  }));
  // Record files: FWOPN starts file hData1 afresh, FROPN opens it for reading,
  // FDW appends wData1/wData2, FDRN gives the next record, FCLS closes.
  drive.setHandler(0xA000, reacting([](SimDrive& d, const Request& r) {
    MaintenanceState& m = d.state().maintenance;
    m.openFile = static_cast<std::int16_t>(r.h(0));
    // Creates the file or empties an existing one, so old records are lost at the open, not at the
    // first append.
    m.files[m.openFile].clear();
    m.fileMode = MaintenanceState::FileMode::Writing;
    return ok(r);
  }));
  drive.setHandler(0xA001, reacting([](SimDrive& d, const Request& r) {
    MaintenanceState& m = d.state().maintenance;
    m.openFile = static_cast<std::int16_t>(r.h(0));
    m.readPos = 0;
    m.fileMode = MaintenanceState::FileMode::Reading;
    return ok(r);
  }));
  drive.setHandler(0xA002, reacting([](SimDrive& d, const Request& r) {
    MaintenanceState& m = d.state().maintenance;
    // Closing keeps the records, and is accepted even when no file is open.
    m.fileMode = MaintenanceState::FileMode::Closed;
    m.openFile = -1;
    return ok(r);
  }));
  drive.setHandler(0xA003, reacting([](SimDrive& d, const Request& r) {
    MaintenanceState& m = d.state().maintenance;
    if (m.fileMode != MaintenanceState::FileMode::Writing) return refuse(err::kFileNotOpen);
    m.files[m.openFile].emplace_back(r.w(0), r.w(1));
    return ok(r);
  }));
  // FDRN: hData1 1 while a record follows (0 at the end), hData2 its index, wData1/wData2 the record.
  drive.setHandler(0xA004, reacting([](SimDrive& d, const Request&) {
    MaintenanceState& m = d.state().maintenance;
    if (m.fileMode != MaintenanceState::FileMode::Reading) return refuse(err::kFileNotOpen);
    const auto& records = m.files[m.openFile];
    link::FrameFields f;
    // Two records answer with index 0, then 1; the third read leaves the fields at their defaults.
    // readPos stays at the end, so further reads answer the same way.
    if (m.readPos < records.size()) {
      f.h[0] = 1;
      f.h[1] = static_cast<std::int32_t>(m.readPos);
      f.w[0] = records[m.readPos].first;
      f.w[1] = records[m.readPos].second;
      ++m.readPos;
    }
    return Reaction::reply(AnswerBody::fields(COMMAND_TYPE0, f));
  }));
  installMemory(drive, 0xC000, 0xC800, 1);
  installMemory(drive, 0xC100, 0xC900, 2);
  installMemory(drive, 0xC200, 0xCA00, 4);
}

}  // namespace tev::drivesim
