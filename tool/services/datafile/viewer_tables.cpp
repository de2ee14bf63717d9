/*
 * Copies the I/O, parameter value and operation tables between the live model and separate
 * records. liveIoTables and storeLiveIoTables mirror each other, so a field added to one belongs
 * in the other too. The vSnap methods go one way, from the model into the viewer's members.
 */
#include "tool/services/datafile/viewer_tables.h"

#include <utility>

#include "tool/services/model/io_model.h"
#include "tool/services/model/table_model.h"
#include "tool/services/model/value_tables.h"

namespace tev::datafile {

IoTables liveIoTables(const model::IoModel& io) {
  IoTables t;
  t.hInBitCount = io.hInBitCount;
  t.hOutBitCount = io.hOutBitCount;
  t.hInRegCount = io.hInRegCount;
  t.hOutRegCount = io.hOutRegCount;
  t.udIoAssignIn = io.udIoAssignIn;
  t.udIoAssignOut = io.udIoAssignOut;
  t.udRegAssignIn = io.udRegAssignIn;
  t.udRegAssignOut = io.udRegAssignOut;
  t.wIoMap1 = io.wIoInitMap1;
  t.wIoMap2 = io.wIoInitMap2;
  return t;
}

void storeLiveIoTables(model::IoModel& io, const IoTables& t) {
  io.hInBitCount = t.hInBitCount;
  io.hOutBitCount = t.hOutBitCount;
  io.hInRegCount = t.hInRegCount;
  io.hOutRegCount = t.hOutRegCount;
  io.udIoAssignIn = t.udIoAssignIn;
  io.udIoAssignOut = t.udIoAssignOut;
  io.udRegAssignIn = t.udRegAssignIn;
  io.udRegAssignOut = t.udRegAssignOut;
  io.wIoInitMap1 = t.wIoMap1;
  io.wIoInitMap2 = t.wIoMap2;
}

void ViewerTables::vSnapParamValues(const model::ValueTables& values, std::uint8_t flag) {
  udViewParamValues = values.udParamValues;
  // The assignment above brings the source's viewer bytes along, so the flag has to be set after
  // it.
  for (model::ParamValue& entry : udViewParamValues) entry.boViewer = flag;
}

void ViewerTables::vSnapIoTables(const model::IoModel& live) {
  io.hInBitCount = live.hInBitCount;
  io.hOutBitCount = live.hOutBitCount;
  io.hInRegCount = live.hInRegCount;
  io.hOutRegCount = live.hOutRegCount;
  // The block limit also bounds the bits. Cells beyond it keep their earlier content, unlike in
  // liveIoTables, which copies whole tables.
  for (std::int32_t block = 0; block < model::kIoBlocksInUse; ++block) {
    for (std::int32_t bit = 0; bit < model::kIoBlocksInUse; ++bit) {
      io.udIoAssignIn.at(block, bit) = live.udIoAssignIn.at(block, bit);
      io.udIoAssignOut.at(block, bit) = live.udIoAssignOut.at(block, bit);
    }
  }
  io.udRegAssignIn = live.udRegAssignIn;
  io.udRegAssignOut = live.udRegAssignOut;
  io.wIoMap1 = live.wIoInitMap1;
  io.wIoMap2 = live.wIoInitMap2;
  ioLoaded = IoLoaded::everything();
}

void ViewerTables::vSnapTableEntries(const model::TableModel& tables) {
  udViewTableEntries = tables.udTableEntries;
  // wViewTableMax and udViewDecodedTable are not updated here.
  boViewTableLoaded.fill(model::kFlagOn);
}

}  // namespace tev::datafile
