#pragma once
// The operation table set of the table list window, which lives for the whole
// program run and outlives the window: the window copy of the tables (the
// rows the grid shows), the table file last read or saved, the table number
// Copy remembers, and the contract with the entry editor and the servo
// tuning wizard. Those use it while the window is closed.
//
// The contract:
//   hTableNo  the entry being changed (set by Edit, Paste, Delete and the
//             wizard; read by the entry editor and the apply step)
//   boEdit    the entry's register choices may be changed: set for tables
//             0-59, clear for 60-64 (the wizard always sets it)
//   boRedraw  the entry was changed and the window must follow up: cleared
//             before the editor opens, set by the editor after a successful
//             change and by Paste and Delete; cleared once the changed row
//             is selected
//   hReg, hParam0, wParam1
//             the words of the changed entry (the offline editor's result,
//             Paste, Delete); hReg and hParam0 hold 16-bit words as signed
//             values
//   boWorkEnding
//             set by the editor when its write was asked to end the drive
//             work (Stop or the close of the main window waits for it):
//             the entry is in the drive, and the opener reads nothing more;
//             cleared before the editor opens
//
// Qt-free; the Qt list filler MakeTableList2 is in table_set_lists.h.

#include <array>
#include <cstdint>
#include <string>

#include "tool/services/model/list_rows.h"
#include "tool/services/model/model_types.h"

namespace tev::model {
class TableModel;
}
namespace tev::datafile {
struct ViewerTables;
}

namespace tev::tables {

// Tables 0..59 can be changed; 60..64 are shown and may be copied.
inline constexpr std::int32_t kEditableTables = 60;
// The empty entry that Delete writes: type 16, every flag clear, next table
// 0, both parameters 0.
inline constexpr model::OperationTableEntry kEmptyEntry{16, 0, 0};

class TableSet {
 public:
  // The window copy: entries 0..64, raw and decoded, and the highest number.
  std::array<model::OperationTableEntry, model::kTableSlots> udListTableEntries{};
  std::array<model::DecodedTableEntry, model::kTableSlots> udListDecodedTable{};
  std::int32_t wListTableMax = 0;
  // The table file last read or saved; "" at first.
  std::string csTableFile;
  // The drive and the family the file last read named (its header block and
  // model line), taken with the file copy: a save while no port is open
  // names them again. Empty and -1 until a file is read.
  model::SetIdentity udFileIdentity{};
  std::int32_t wFileFamily = -1;
  // The table number Copy remembered; -1: nothing copied since the window loaded.
  std::int32_t wCopyTableNo = -1;

  // The contract with the entry editor and the wizard (above).
  std::int32_t hTableNo = 0;
  bool boEdit = false;
  bool boRedraw = false;
  std::int32_t hReg = 0;
  std::int32_t hParam0 = 0;
  std::int32_t wParam1 = 0;
  bool boWorkEnding = false;

  // The window copy from the drive copy, after a complete drive read.
  void takeDriveCopy(const model::TableModel& drive);
  // The window copy from the file copy, after a file read, with the drive
  // and family the file named.
  void takeFileCopy(const datafile::ViewerTables& viewer);
  // Entries 0..64 of the window copy into the file copy, before a save.
  void putIntoFileCopy(datafile::ViewerTables& viewer) const;

  // The copy part of the offline apply step: the words hReg, hParam0 and
  // wParam1 (the 16-bit words held signed) become entry hTableNo of the
  // drive copy, the file copy and the window copy, decoded under the drive
  // copy's current table format. The highest numbers stay as they are; a
  // number outside 0..64 changes nothing (false).
  bool vApplyTableEntry(model::TableModel& drive, datafile::ViewerTables& viewer);

  // The lines of MakeTableList2: "No.07 " and the type name for each entry
  // 0..wListTableMax, each keeping its number. With `hFlag` the line of
  // `hData` is selected and the list enabled; without it nothing is
  // selected and the list is disabled.
  model::ListRows tableList2Rows(const model::TableModel& names, std::int32_t hData, bool hFlag,
                                 std::int32_t language) const;
};

}  // namespace tev::tables
