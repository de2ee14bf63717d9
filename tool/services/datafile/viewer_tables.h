#pragma once
// The viewer tables: copies of the parameter value table, the I/O tables and
// the operation table that the transfer windows fill from the drive or from a
// file, and that the file writers of those windows read.

#include <array>
#include <cstdint>

#include "tool/services/model/model_types.h"

namespace tev::model {
class IoModel;
class TableModel;
struct ValueTables;
}  // namespace tev::model

namespace tev::datafile {

// The I/O tables a file holds: the counts, the bit assignments with their
// logic flags, the register assignments and the two initial-value maps.
struct IoTables {
  std::int16_t hInBitCount = 0;
  std::int16_t hOutBitCount = 0;
  std::int16_t hInRegCount = 0;
  std::int16_t hOutRegCount = 0;
  model::BlockBitTable<model::IoAssign> udIoAssignIn{};
  model::BlockBitTable<model::IoAssign> udIoAssignOut{};
  std::array<model::RegAssign, model::kIoDim> udRegAssignIn{};
  std::array<model::RegAssign, model::kIoDim> udRegAssignOut{};
  std::int32_t wIoMap1 = 0;
  std::int32_t wIoMap2 = 0;
};

// The live I/O tables of the model as one record, and back.
IoTables liveIoTables(const model::IoModel& io);
void storeLiveIoTables(model::IoModel& io, const IoTables& tables);

// Which parts of the viewer's I/O tables hold data that came from the drive
// or from a file: only those may be written to a drive or shown as data.
// Registers carry no mark: nothing ever writes them.
struct IoLoaded {
  bool assignIn = false;
  bool assignOut = false;
  bool logicIn = false;
  bool logicOut = false;
  bool init = false;  // the initial-value maps

  bool any() const { return assignIn || assignOut || logicIn || logicOut || init; }
  bool all() const { return assignIn && assignOut && logicIn && logicOut && init; }
  static IoLoaded everything() { return {true, true, true, true, true}; }
  friend bool operator==(const IoLoaded&, const IoLoaded&) = default;
};

struct ViewerTables {
  // A record's viewer byte set (boViewer) means "do not write this parameter":
  // its value came neither from the drive nor from the file last read.
  std::array<model::ParamValue, model::kValueSlots> udViewParamValues{};
  // hViewInBitCount, udViewIoAssignIn, udViewRegAssignIn, wViewIoMap1 and the
  // rest, as one record.
  IoTables io;
  IoLoaded ioLoaded;
  std::array<model::OperationTableEntry, model::kTableSlots> udViewTableEntries{};
  // kFlagOn for each entry that came from the drive or from the file last read.
  std::array<std::uint8_t, model::kTableSlots> boViewTableLoaded{};
  std::array<model::DecodedTableEntry, model::kTableSlots> udViewDecodedTable{};
  std::int32_t wViewTableMax = 0;  // highest table number read; only rises
  std::int32_t wViewFamily = 0;    // family of the text last built or read
  // The drive the viewer's tables came from: the header block of the file
  // last read into them; a window that fills them from the drive sets the
  // drive's (driveIdentity). Written into files saved while no port is open.
  model::SetIdentity udViewIdentity{};

  // Copies entries 0..428 of the value table; each copy's viewer byte becomes
  // `flag`.
  void vSnapParamValues(const model::ValueTables& values, std::uint8_t flag);
  // Copies the counts, the assignment records of blocks 0-7 and bits 0-7 (with
  // their texts), the register assignments and the initial-value maps, and
  // marks every I/O part loaded.
  void vSnapIoTables(const model::IoModel& io);
  // Copies entries 0..64 of the operation table and marks each loaded.
  void vSnapTableEntries(const model::TableModel& tables);
};

}  // namespace tev::datafile
