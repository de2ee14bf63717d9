#pragma once
// The writers of the drive data text files (.prm, .tbl, .ioc, .wha) and the
// save. Each writer builds its block and appends it to the buffer's text once
// at its end. A caller sets the buffer's text to "", calls the header writer,
// the date writer and the block writers in the order its file kind needs,
// and saves with wSaveBackupText:
//
//   .prm  header, date, parameter block (one of the three writers)
//   .tbl  header, date, table block
//   .ioc  header, date, I/O block
//   .wha  header, date, viewer parameter block, table block, I/O block
//
// vWriteViewerFile does that for the transfer and backup windows, from the
// viewer tables.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tool/services/datafile/data_file_env.h"
#include "tool/services/datafile/text_buffer.h"
#include "tool/services/model/model_types.h"

namespace tev::services {
struct DriveGlobals;
}

namespace tev::datafile {

// Parameters numbered this or higher are the machine parameters, written first.
inline constexpr std::int32_t kFirstMachineParam = 110;
// Status register 1: the drive's non-public parameters are open.
inline constexpr std::int32_t kStatusHiddenOpen = 0x10;

enum class DataFileKind { Param, Table, Io, Backup };

// The connected drive's identity as the connection sequence filled it.
model::SetIdentity driveIdentity(const services::DriveGlobals& globals);

class DataFileWriter {
 public:
  explicit DataFileWriter(const DataFileContext& context) : ctx_(context) {}

  // The header block: program line, model line of the family (from the drive
  // while a port is open, else the current family; kept in wViewFamily), the
  // version block and the motor block. While a port is open these name the
  // connected drive; while none is, the drive the program's table was loaded
  // for (empty when it was loaded from no file), so that a file is never
  // attributed to a drive it did not come from.
  void vWriteBackupHeader(TextBuffer& buffer);
  // The header block of a set read from a file, as vWriteBackupHeader does
  // it while a port is open; while none is, it names the family and the
  // drive the file named (`family` below 0, a file that named no family:
  // the current family), so that the set saved again names them too.
  void vWriteSetHeader(TextBuffer& buffer, const model::SetIdentity& identity, std::int32_t family);
  // The date block with the clock's date and time.
  void vWriteBackupDate(TextBuffer& buffer);
  // The parameter block from the live value table.
  void vWriteParamSection(TextBuffer& buffer);
  // The parameter block from the viewer's value table.
  void vWriteViewerParamSection(TextBuffer& buffer);
  // The parameter block of the filter set (2, 20-25, 27, 98) from the live
  // value table, without the separating empty cell line.
  void vWriteFilterParamSection(TextBuffer& buffer);
  // The table block for tables 0-63 from the viewer's operation table.
  void vWriteTableSection(TextBuffer& buffer);
  // The I/O block. Bit counts beyond 64 are written whole but describe blocks
  // 0-7 only.
  void vWriteIoSection(TextBuffer& buffer, std::int16_t inCount, std::int16_t outCount,
                       const model::BlockBitTable<model::IoAssign>& assignIn,
                       const model::BlockBitTable<model::IoAssign>& assignOut, std::int32_t map1, std::int32_t map2);

  // Empties the buffer and writes a whole file of `kind` from the viewer tables;
  // while no port is open its header names the viewer's drive.
  void vWriteViewerFile(TextBuffer& buffer, DataFileKind kind);

 private:
  void writeHeader(TextBuffer& buffer, const model::SetIdentity& offline, std::int32_t offlineFamily);
  enum class ParamSet { All, Filter };
  void writeParamBlock(TextBuffer& buffer, const std::array<model::ParamValue, model::kValueSlots>& values,
                       ParamSet set);

  DataFileContext ctx_;
};

// Saves the buffer's text as UTF-16LE behind the mark FF FE, through a
// temporary file renamed over the old one: 0, or -1 when the file cannot be
// written (the old file then stays as it was). An existing file that is
// read-only (no write bit in its mode, or not writable by this user) is
// refused. `error` gets the reason, in the user's language
// (services::writeFailureText).
std::int32_t wSaveBackupText(const TextBuffer& buffer, const std::filesystem::path& path,
                             std::string* error = nullptr);

}  // namespace tev::datafile
