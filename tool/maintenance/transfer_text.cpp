/*
 * Builds the text shown after an upload and the parameter list a restore works through.
 * uploadedText first copies the live model into the viewer tables and sets their identity, then
 * lets the writer append header, date and the sections of the scope to one buffer. The snapshots
 * therefore replace what the viewer tables held for that scope.
 */
#include "tool/maintenance/transfer_text.h"

#include <algorithm>

#include "tool/services/datafile/data_file_writer.h"
#include "tool/services/datafile/text_buffer.h"
#include "tool/services/datafile/viewer_tables.h"
#include "tool/services/model/drive_model.h"

namespace tev::maintenance {

std::u16string uploadedText(const datafile::DataFileContext& files, TransferScope scope) {
  datafile::ViewerTables& viewer = files.viewer;
  // The snapshots must come before the writer runs, because the sections below are written from
  // the viewer's copy. Tables outside the scope are left as they are.
  if (scopeHasParams(scope)) viewer.vSnapParamValues(files.model.values, model::kFlagOff);
  if (scopeHasTables(scope)) viewer.vSnapTableEntries(files.model.tables);
  if (scopeHasIo(scope)) viewer.vSnapIoTables(files.model.io);
  // The viewer's tables now hold the connected drive's set.
  viewer.udViewIdentity = datafile::driveIdentity(files.globals);
  // The text is built whole, then shown.
  datafile::StringTextBuffer text;
  datafile::DataFileWriter writer(files);
  writer.vWriteBackupHeader(text);
  writer.vWriteBackupDate(text);
  if (scopeHasParams(scope)) writer.vWriteViewerParamSection(text);
  if (scopeHasTables(scope)) writer.vWriteTableSection(text);
  if (scopeHasIo(scope)) {
    const datafile::IoTables& io = viewer.io;
    // These arguments refer to viewer.io, which the snapshot above has just filled.
    writer.vWriteIoSection(text, io.hInBitCount, io.hOutBitCount, io.udIoAssignIn, io.udIoAssignOut, io.wIoMap1,
                           io.wIoMap2);
  }
  return text.text();
}

std::vector<ListedParam> listedParams(const model::ParamList& list) {
  std::vector<ListedParam> params;
  // A negative count becomes 0 and gives an empty result; one above kDefSlots is cut to it, so the
  // index stays within the slots.
  const std::int32_t count = std::clamp(list.wParamCount, 0, model::kDefSlots);
  for (std::int32_t i = 0; i < count; ++i) {
    const model::ParamDef& def = list.udParams[static_cast<std::size_t>(i)];
    params.push_back({def.wNo, def.csName});
  }
  return params;
}

}  // namespace tev::maintenance
