/*
 * Reads and writes single drive parameters for the tuning links, and keeps the program's value
 * table in step with successful reads.
 */
#include "tool/tuning/program_params.h"

#include "tool/shell/context/program_context.h"

namespace tev::tuning {

std::int32_t readProgramParam(shell::ProgramContext& context, std::int32_t ch, std::int32_t no, std::int32_t& value) {
  std::int16_t count = 0;
  std::int32_t format = 0;
  std::int32_t read = 0;
  const std::int32_t result = context.wrappers.wAmpGetParam(ch, no, 0, count, format, read);
  if (result == 0) {
    // A failed read touches neither the caller's value nor the table.
    value = read;
    // The table may have no entry for this number; the caller still gets the value.
    if (model::ParamValue* entry = context.driveModel().values.valueFor(no)) entry->wValue = read;
  }
  return result;
}

std::int32_t writeProgramParam(shell::ProgramContext& context, std::int32_t ch, std::int32_t no, std::int32_t value) {
  std::int32_t result = -1;
  context.wrappers.csAmpSetParam(ch, no, value, 1, 0, 0, result);
  return result;
}

}  // namespace tev::tuning
