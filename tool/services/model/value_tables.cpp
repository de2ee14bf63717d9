/*
 * Looks numbers up in two arrays of equal size; the lookups that hand out a writable entry count a
 * number out of range in one shared counter, while the const reads leave it alone.
 */
#include "tool/services/model/value_tables.h"

namespace tev::model {

ParamValue* ValueTables::valueFor(std::int32_t number) {
  if (!inRange(number)) {
    ++wDroppedValues;
    return nullptr;
  }
  return &udParamValues[static_cast<std::size_t>(number)];
}

ParamValue* ValueTables::driveValueFor(std::int32_t number) {
  if (!inRange(number)) {
    ++wDroppedValues;
    return nullptr;
  }
  return &udDriveValues[static_cast<std::size_t>(number)];
}

const ParamValue* ValueTables::value(std::int32_t number) const {
  return inRange(number) ? &udParamValues[static_cast<std::size_t>(number)] : nullptr;
}

std::int32_t ValueTables::valueOf(std::int32_t number) const {
  const ParamValue* entry = value(number);
  // A 0 can also be a stored value; value() tells the two apart.
  return entry ? entry->wValue : 0;
}

}  // namespace tev::model
