#include "tool/tables/program_entry_link.h"

#include "tool/shell/link/amp_wrappers.h"
#include "tool/services/model/value_tables.h"

namespace tev::tables {

std::int32_t ProgramEntryLink::readParam(std::int32_t no) {
  std::int16_t count = 0;
  std::int32_t format = 0;
  std::int32_t value = 0;
  model::ParamValue* entry = values_.valueFor(no);
  if (wrappers_.wAmpGetParamNoDoEvents(channel_, no, 0, count, format, value) == 0 && entry) entry->wValue = value;
  return entry ? entry->wValue : 0;
}

void ProgramEntryLink::refreshStatusReg1() { (void)wrappers_.GetStatusReg1(channel_); }

std::int32_t ProgramEntryLink::startUpload(ui::DriveReceiver& receiver) {
  return wrappers_.wAmpTableStart(receiver, channel_);
}

std::int32_t ProgramEntryLink::writeTable(std::int32_t no, std::int16_t hReg, std::int16_t hParam0,
                                          std::int32_t wParam1) {
  std::int32_t result = -1;
  (void)wrappers_.csAmpSetTable(channel_, no, hReg, hParam0, wParam1, result);
  return result;
}

}  // namespace tev::tables
