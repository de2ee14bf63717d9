#pragma once
// The value tables, indexed directly by number 0..428: the program's table
// (parameters below 300, monitors from 300 up) and the values of the drive's
// lists as received. A number outside the tables has no entry: writes to it are
// dropped and counted, reads give nothing.

#include <array>
#include <cstdint>

#include "tool/services/model/model_types.h"

namespace tev::model {

struct ValueTables {
  std::array<ParamValue, kValueSlots> udParamValues{};
  std::array<ParamValue, kValueSlots> udDriveValues{};
  std::int32_t wDroppedValues = 0;  // writes to numbers outside 0..428
  // The drive the program's table was last loaded from a file for (the file's
  // header block); a drive data file saved from the table while no port is
  // open names this drive, not the one last connected.
  SetIdentity udSetIdentity{};

  static constexpr bool inRange(std::int32_t number) { return number >= 0 && number < kValueSlots; }

  // The entry of `number`, or nullptr (and the drop counted) outside the table.
  ParamValue* valueFor(std::int32_t number);
  ParamValue* driveValueFor(std::int32_t number);
  const ParamValue* value(std::int32_t number) const;

  // The program's value of `number`, 0 outside the table.
  std::int32_t valueOf(std::int32_t number) const;
};

}  // namespace tev::model
