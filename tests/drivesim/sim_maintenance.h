#pragma once
// The simulated drive's service functions: the record files opened, written,
// read and closed record by record, the analogue outputs, the last GMS group
// arguments and a byte-addressed memory for the direct reads and writes.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tev::drivesim {

class SimDrive;

struct MaintenanceState {
  enum class FileMode { Closed, Writing, Reading };
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> files;  // record files by number
  FileMode fileMode = FileMode::Closed;
  std::int32_t openFile = -1;
  std::size_t readPos = 0;

  std::array<std::int32_t, 6> dacData{};  // DAO / DAW by output number 0-5
  std::array<std::int32_t, 6> dacMode{};
  std::array<std::int32_t, 4> gms{};      // step, rate, position, time of the last GMS group command

  std::map<std::uint32_t, std::uint8_t> memory;  // RB..MDW, big-endian words; unset bytes read 0

  std::uint32_t read(std::uint32_t address, int bytes) const;
  void write(std::uint32_t address, int bytes, std::uint32_t value);
};

// GMS, GMSX, GMSM, DAO, DAW, the record-file commands and the memory commands.
void installMaintenanceHandlers(SimDrive& drive);

}  // namespace tev::drivesim
