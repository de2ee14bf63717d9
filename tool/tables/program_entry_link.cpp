/*
 * Takes the table entry work of the entry editor and the list window to the drive through the
 * context's link wrappers, on the channel that is active at the moment of each call. Parameter
 * reads pass through the value table, so the caller gets the last stored value when the drive
 * gives none.
 */
#include "tool/tables/program_entry_link.h"

#include "tool/services/lang/text_fill.h"
#include "tool/services/model/value_tables.h"
#include "tool/shell/context/program_context.h"
#include "tool/shell/link/amp_wrappers.h"

namespace tev::tables {

std::int32_t ProgramEntryLink::channel() const { return context_.settings.wActiveCh; }

std::int32_t ProgramEntryLink::readParam(std::int32_t no) {
  std::int16_t count = 0;
  std::int32_t format = 0;
  std::int32_t value = 0;
  model::ParamValue* entry = context_.driveModel().values.valueFor(no);
  // The drive is asked even when the number has no entry, but then nothing is stored and the
  // result is 0.
  if (context_.wrappers.wAmpGetParamNoDoEvents(channel(), no, 0, count, format, value) == 0 && entry) {
    entry->wValue = value;
  }
  return entry ? entry->wValue : 0;
}

void ProgramEntryLink::refreshStatusReg1() { (void)context_.wrappers.GetStatusReg1(channel()); }

std::int32_t ProgramEntryLink::startUpload(ui::DriveReceiver& receiver) {
  return context_.wrappers.wAmpTableStart(receiver, channel());
}

shell::WriteOutcome ProgramEntryLink::writeTable(std::int32_t no, std::int16_t hReg, std::int16_t hParam0,
                                                 std::int32_t wParam1) {
  // Stays -1 unless the wrapper sets it; the wrapper's own return value is not used.
  std::int32_t result = -1;
  (void)context_.wrappers.csAmpSetTable(channel(), no, hReg, hParam0, wParam1, result);
  return shell::writeOutcome(result, shell::linkDown(context_.connection, context_.registers),
                             shell::driveAnswered(context_.registers));
}

shell::JobRegistry::Job ProgramEntryLink::holdDrive(std::int32_t no) {
  return context_.jobs.begin(services::csGetLangTextFilled(kTextWorkTableWrite, {std::to_string(no)}), owner_);
}

}  // namespace tev::tables
