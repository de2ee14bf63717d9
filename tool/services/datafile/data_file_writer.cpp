/*
 * Builds the blocks of a drive data file as text and saves the finished text to disk. Each block
 * writer collects its lines in a local string and hands it over once at its end, so the order of
 * calls is the order in the file. Values come from the live tables, the viewer tables or the I/O
 * tables a caller passes in. While a port is open the header names the connected drive instead of
 * the source of the values. Saving is a separate step that takes whatever text the buffer holds.
 */
#include "tool/services/datafile/data_file_writer.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/atomicfile/atomic_file.h"
#include "tool/services/common/drive_globals.h"
#include "tool/services/datafile/io_lines.h"
#include "tool/services/datafile/param_line.h"
#include "tool/services/datafile/table_lines.h"
#include "tool/services/datafile/text_columns.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/lang/language.h"
#include "tool/services/lang/text_fill.h"
#include "tool/services/model/drive_model.h"
#include "tool/services/text/text_file.h"
#include "tool/services/text/write_failure.h"

namespace tev::datafile {
namespace {

// Membership only: the parameter block follows the order of the definition list, not this one, and
// a number missing from that list gets no line.
constexpr std::int32_t kFilterParams[] = {2, 20, 21, 22, 23, 24, 25, 27, 98};

bool isFilterParam(std::int32_t no) { return std::ranges::find(kFilterParams, no) != std::end(kFilterParams); }

std::u16string modelLine(std::int32_t family) {
  switch (family) {
    case 0: return u"TevJ6";
    case 1: return u"TevL6";
    case 2: return u"TevN6";
    default: return u"Tev??";
  }
}

// Pads on the left and never cuts: 7 at width 2 gives "07", while a text already as wide stays
// whole.
std::u16string zeroFilled(std::int32_t value, std::size_t width) {
  std::u16string text = decimalText(value);
  if (text.size() < width) text.insert(0, width - text.size(), u'0');
  return text;
}

}  // namespace

// The members are filled by position, so this order must match the declaration order of
// SetIdentity; two swapped texts could still compile and end up under the wrong header keys.
model::SetIdentity driveIdentity(const services::DriveGlobals& globals) {
  return {globals.csDriveId,  globals.csDriveVer,   globals.csRomSum,
          globals.csSerialNo, globals.csBaseString, globals.csAdjustString};
}

void DataFileWriter::vWriteBackupHeader(TextBuffer& buffer) {
  writeHeader(buffer, ctx_.model.values.udSetIdentity, ctx_.globals.wDriveFamily);
}

void DataFileWriter::vWriteSetHeader(TextBuffer& buffer, const model::SetIdentity& identity, std::int32_t family) {
  // Family 0 is a real one (TevJ6), so only a negative number falls back to the current family.
  writeHeader(buffer, identity, family >= 0 ? family : ctx_.globals.wDriveFamily);
}

void DataFileWriter::writeHeader(TextBuffer& buffer, const model::SetIdentity& offline, std::int32_t offlineFamily) {
  const bool online = ctx_.drive.boPortOpen();
  // One reading of the port state picks both family and identity, so the two come from the same
  // side; with a port open both offline arguments are ignored.
  const std::int32_t family = online ? ctx_.drive.wGetDriveFamily() : offlineFamily;
  // This happens for each header written, so saving live values also changes the viewer's family.
  ctx_.viewer.wViewFamily = family;
  const model::SetIdentity g = online ? driveIdentity(ctx_.globals) : offline;
  std::u16string block;
  vAddLine(block, u"-- Tev09 series --");
  vAddBlankLine(block);
  vAddLine(block, modelLine(family));
  vAddBlankLine(block);
  vAddCellLine(block, u"[ROM version]");
  vAddKeyRow(block, u"ID", oneLine(g.csDriveId));
  vAddKeyRow(block, u"Ver", oneLine(g.csDriveVer));
  vAddKeyRow(block, u"RomSum", oneLine(g.csRomSum));
  vAddKeyRow(block, u"SerialNo", oneLine(g.csSerialNo));
  vAddCellLine(block, u"");
  vAddCellLine(block, u"[MotorType]");
  vAddCellLine(block, oneLine(g.csBaseString));
  vAddCellLine(block, oneLine(g.csAdjustString));
  vAddCellLine(block, u"");
  appendText(buffer, block);
}

void DataFileWriter::vWriteBackupDate(TextBuffer& buffer) {
  // One reading serves both rows; two readings could straddle midnight and pair the old date with
  // the new time.
  const LocalDateTime now = ctx_.clock.now();
  std::u16string block;
  vAddKeyRow(block, u"Date",
             zeroFilled(now.year, 4) + u"." + zeroFilled(now.month, 2) + u"." + zeroFilled(now.day, 2));
  vAddKeyRow(block, u"Time", zeroFilled(now.hour, 2) + u":" + zeroFilled(now.minute, 2));
  vAddCellLine(block, u"");
  appendText(buffer, block);
}

void DataFileWriter::writeParamBlock(TextBuffer& buffer,
                                     const std::array<model::ParamValue, model::kValueSlots>& values, ParamSet set) {
  // The register is requested before its bit is tested, so that the test reflects the connected
  // drive; with no port open the value ctx_.drive already holds decides.
  if (ctx_.drive.boPortOpen()) ctx_.drive.GetStatusReg1();
  const bool hiddenOpen = (ctx_.drive.wStatusReg1() & kStatusHiddenOpen) != 0;
  const model::ParamList& params = ctx_.model.params;
  // Keeps the loop inside the definition slots; a count of 0 or less leaves the block with its
  // title but no parameter lines.
  const std::int32_t count = std::clamp(params.wParamCount, 0, model::kDefSlots);

  std::u16string block;
  vAddBlankLine(block);
  vAddLine(block, u"{Parameter Data}");
  // The list position picks the definition, but values are indexed by parameter number: a
  // definition at position 3 with number 110 takes values[110]. The range test therefore has to
  // come before that access.
  auto writePart = [&](auto wanted) {
    for (std::int32_t i = 0; i < count; ++i) {
      const model::ParamDef& def = params.udParams[static_cast<std::size_t>(i)];
      if (!wanted(def.wNo) || !model::ValueTables::inRange(def.wNo)) continue;
      const model::ParamValue& value = values[static_cast<std::size_t>(def.wNo)];
      // The last argument is true only for a hidden parameter while the drive's status bit is
      // clear; the parameter is passed on in either case, not left out here.
      vAddParamLine(block, def, value.wValue, value.wDataExp, def.boHidden != 0 && !hiddenOpen);
      ctx_.ui.pumpMessages();
    }
  };
  if (set == ParamSet::Filter) {
    writePart([](std::int32_t no) { return isFilterParam(no); });
  } else {
    // Two passes over the same list split it at kFirstMachineParam: 110 falls in the first part,
    // 109 in the second, and each part keeps the list order.
    writePart([](std::int32_t no) { return no >= kFirstMachineParam; });
    vAddCellLine(block, u"");
    writePart([](std::int32_t no) { return no < kFirstMachineParam; });
  }
  appendText(buffer, block);
}

void DataFileWriter::vWriteParamSection(TextBuffer& buffer) {
  writeParamBlock(buffer, ctx_.model.values.udParamValues, ParamSet::All);
}

void DataFileWriter::vWriteViewerParamSection(TextBuffer& buffer) {
  writeParamBlock(buffer, ctx_.viewer.udViewParamValues, ParamSet::All);
}

void DataFileWriter::vWriteFilterParamSection(TextBuffer& buffer) {
  writeParamBlock(buffer, ctx_.model.values.udParamValues, ParamSet::Filter);
}

void DataFileWriter::vWriteTableSection(TextBuffer& buffer) {
  std::u16string block;
  vAddBlankLine(block);
  vAddLine(block, u"{Operation Table Data}");
  vAddLine(block, u"# Operation Table Number| Register     Parameter0   Parameter1");
  vAddLine(block, u"#" + std::u16string(23, u'-') + u"+" + std::u16string(36, u'-'));
  // The entries come from the viewer's table even when the other blocks are live, so that table
  // must be filled before this call. The main progress advances one step for each entry.
  for (std::int32_t table = 0; table < model::kDecodedTableEntries; ++table) {
    vAddTableLine(block, table, ctx_.viewer.udViewTableEntries[static_cast<std::size_t>(table)], ctx_.model.tables);
    ctx_.ui.advanceMainProgress();
    ctx_.ui.pumpMessages();
  }
  appendText(buffer, block);
}

void DataFileWriter::vWriteIoSection(TextBuffer& buffer, std::int16_t inCount, std::int16_t outCount,
                                     const model::BlockBitTable<model::IoAssign>& assignIn,
                                     const model::BlockBitTable<model::IoAssign>& assignOut, std::int32_t map1,
                                     std::int32_t map2) {
  const model::IoModel& io = ctx_.model.io;
  const std::u16string rule23 = std::u16string(23, u'-');
  const std::u16string rule24 = std::u16string(24, u'-');
  std::u16string block;

  vAddBlankLine(block);
  vAddLine(block, u"{Physical I/O Information}");
  vAddLine(block, u"# I/O                   | Volume");
  vAddLine(block, u"#" + rule23 + u"+" + rule23);
  vAddCountRow(block, u"In Bit", inCount);
  vAddCountRow(block, u"Out Bit", outCount);

  vAddBlankLine(block);
  vAddLine(block, u"{Logical I/O Initial}");
  for (std::int32_t row = 0; row < kInitRows; ++row) {
    vAddInitLine(block, row, map1, map2);
    ctx_.ui.pumpMessages();
  }

  auto assignSection = [&](std::u16string_view title, std::int16_t count,
                           const model::BlockBitTable<model::IoAssign>& table,
                           const model::BlockBitTable<model::IoName>& names) {
    vAddBlankLine(block);
    vAddLine(block, title);
    vAddLine(block, u"# Physical Block Number   Physical Bit Number    | Logical Block Number     Logical Bit Number");
    vAddLine(block, u"#" + rule23 + u"+" + rule24 + u"+" + rule24 + u"+" + rule24);
    // The count row above keeps the full count, while the rows stop at kFileBitsMax; a count of 0
    // or less leaves only the section's heading.
    const std::int32_t bits = std::min<std::int32_t>(count, kFileBitsMax);
    for (std::int32_t i = 0; i < bits; ++i) {
      // Position 13, for example, is block 1, bit 5.
      vAddAssignLine(block, i / 8, i % 8, table.at(i / 8, i % 8), names);
      ctx_.ui.pumpMessages();
    }
  };
  assignSection(u"{Physical - Logical I/O Assign (Bit IN)}", inCount, assignIn, io.udLioInNames);
  assignSection(u"{Physical - Logical I/O Assign (Bit OUT)}", outCount, assignOut, io.udLioOutNames);

  auto logicSection = [&](std::u16string_view title, std::int16_t count,
                          const model::BlockBitTable<model::IoAssign>& table) {
    vAddBlankLine(block);
    vAddLine(block, title);
    vAddLine(block, u"#" + rule23 + u"+" + rule24);
    // One row covers a whole block of eight bits here, and a count of 0 still gives one row.
    const std::int32_t rows = logicRowCount(count);
    for (std::int32_t b = 0; b < rows; ++b) {
      vAddLogicLine(block, b, count, table);
      ctx_.ui.pumpMessages();
    }
  };
  logicSection(u"{Physical I/O bit Logic Setting (Bit IN)}", inCount, assignIn);
  logicSection(u"{Physical I/O bit Logic Setting (Bit OUT)}", outCount, assignOut);
  appendText(buffer, block);
}

void DataFileWriter::vWriteViewerFile(TextBuffer& buffer, DataFileKind kind) {
  // The block writers only append, so without this the old text would stay ahead of the new
  // header.
  buffer.setText(u"");
  writeHeader(buffer, ctx_.viewer.udViewIdentity, ctx_.globals.wDriveFamily);
  vWriteBackupDate(buffer);
  const IoTables& io = ctx_.viewer.io;
  auto ioBlock = [&] {
    vWriteIoSection(buffer, io.hInBitCount, io.hOutBitCount, io.udIoAssignIn, io.udIoAssignOut, io.wIoMap1,
                    io.wIoMap2);
  };
  switch (kind) {
    case DataFileKind::Param: vWriteViewerParamSection(buffer); break;
    case DataFileKind::Table: vWriteTableSection(buffer); break;
    case DataFileKind::Io: ioBlock(); break;
    case DataFileKind::Backup:
      vWriteViewerParamSection(buffer);
      vWriteTableSection(buffer);
      ioBlock();
      break;
  }
}

std::int32_t wSaveBackupText(const TextBuffer& buffer, const std::filesystem::path& path, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return -1;
  };
  namespace fs = std::filesystem;
  std::error_code ec;
  // This overload reports through ec instead of throwing. A path that does not exist yet is no
  // regular file, so it passes the test below and writeFile reports any real failure.
  const fs::file_status status = fs::status(path, ec);
  if (fs::is_regular_file(status)) {
    constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Renaming a new file over an old one needs write permission on the directory, not on the
    // file, so without this test a read-only file would be replaced. The mode is tested as well
    // because access() can succeed for root when no write bit is set.
    if ((status.permissions() & kWriteBits) == fs::perms::none || ::access(path.c_str(), W_OK) != 0) {
      return fail(services::csGetLangTextFilled(services::kTextFileReadOnly, {path.string()}));
    }
  }
  const atomicfile::WriteResult written = atomicfile::writeFile(path, services::byTextToBytes(buffer.text(), true));
  if (!written) return fail(services::writeFailureText(written, path));
  // Clears a reason left from an earlier failed save, so that the text agrees with the result 0.
  if (error) error->clear();
  return 0;
}

}  // namespace tev::datafile
