/*
 * Converts the source numbers between file bytes, list rows and the set a given drive can show. On
 * the way in, decoding replaces out-of-range numbers, then startingSources replaces monitors the
 * drive lacks and marks their slots. On the way out, numbersToStore uses those marks to bring the
 * stored numbers back before encoding. Nothing is remembered here, so the caller must hold the
 * stored set and the marks in between.
 */
#include "tool/terminal/param_monitor_sources.h"

#include <vector>

#include "tool/services/model/definition_list.h"
#include "tool/services/model/value_tables.h"
#include "tool/services/text/data_files.h"

namespace tev::terminal {

SourceNumbers decodeSourceNumbers(std::string_view bytes) {
  if (bytes.size() < kSourceFileBytes) return kDefaultSources;
  SourceNumbers numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::uint32_t word = 0;
    // Combines the lowest byte first whatever the host's byte order. The unsigned char cast keeps
    // bytes from 0x80 up from being sign-extended into the higher bits. Bytes 54 01 00 00 (hex)
    // give 0x154, which is 340.
    for (std::size_t b = 0; b < 4; ++b) word |= std::uint32_t{static_cast<unsigned char>(bytes[i * 4 + b])} << (8 * b);
    numbers[i] = static_cast<std::int32_t>(word);
  }
  // A number no parameter or standard monitor can have gives its slot's default.
  for (std::size_t i = 0; i < 4; ++i) {
    // Only slots 0 to 3 are checked; the fifth value keeps whatever the file holds. 999 stays,
    // while 1000 or -1 becomes the slot's default.
    if (numbers[i] < 0 || numbers[i] > kLastSourceNumber) numbers[i] = kDefaultSources[i];
  }
  return numbers;
}

std::string encodeSourceNumbers(const SourceNumbers& numbers) {
  std::string bytes;
  bytes.reserve(kSourceFileBytes);
  for (const std::int32_t number : numbers) {
    const auto word = static_cast<std::uint32_t>(number);
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xFFu));
  }
  return bytes;
}

std::optional<SourceNumbers> loadSourceNumbers(const std::filesystem::path& folder) {
  const auto bytes = services::readDataFile(folder / kSourceFileName, kSourceFileBytes);
  if (!bytes) return std::nullopt;
  return decodeSourceNumbers(*bytes);
}

std::int32_t saveSourceNumbers(const std::filesystem::path& folder, const SourceNumbers& numbers) {
  return services::writeDataFile(folder, kSourceFileName, encodeSourceNumbers(numbers));
}

model::ListRows sourceRows(const model::DriveModel& model, std::int32_t select, std::int32_t statusReg1) {
  model::ListRows rows = model::parameterRows(model, select, statusReg1);
  const model::ListRows monitors = model::monitorRows(model, select, statusReg1);
  // The monitors go below the parameters, so their selected index is shifted by the parameter
  // count: with 50 parameters, monitor row 3 becomes row 53. This has to precede the insert, which
  // changes that count. A selected parameter wins over a selected monitor.
  if (rows.selected < 0 && monitors.selected >= 0) {
    rows.selected = static_cast<std::int32_t>(rows.rows.size()) + monitors.selected;
  }
  rows.rows.insert(rows.rows.end(), monitors.rows.begin(), monitors.rows.end());
  return rows;
}

SourceNumbers startingSources(const model::DriveModel& model, const SourceNumbers& stored, std::int32_t statusReg1,
                              std::array<bool, 4>& standIn) {
  SourceNumbers numbers = stored;
  standIn.fill(false);
  // A parameter number stays: a hidden one may be missing from the drive's
  // list while it keeps it closed, and is streamed all the same.
  const auto has = [&model](std::int32_t no) {
    // Only numbers in the standard monitor range are looked up; those below or above it count as
    // present.
    return no < model::kFirstMonitorNo || no >= model::kFirstExtMonitorNo || model.monitors.findMonitor(no) != nullptr;
  };
  // The candidates: the listed standard monitors, then every listed entry.
  const model::ListRows monitors = model::monitorRows(model, -1, statusReg1);
  const model::ListRows all = sourceRows(model, -1, statusReg1);
  std::vector<std::int32_t> candidates;
  for (const model::ListRow& row : monitors.rows) candidates.push_back(row.number);
  for (const model::ListRow& row : all.rows) candidates.push_back(row.number);
  for (std::size_t i = 0; i < standIn.size(); ++i) {
    if (has(numbers[i])) continue;
    // A later slot counts only if the drive has its number, since otherwise it will be replaced
    // too. Say 340, 342, 370 and 371 are stored, the drive lacks the first two, and its candidates
    // begin 341, 370, 372. Slot 0 takes 341; slot 1 passes over 341 and 370 and takes 372.
    const auto taken = [&](std::int32_t no) {
      for (std::size_t j = 0; j < standIn.size(); ++j) {
        // A list starts with its own number, or with its stand-in once chosen.
        if (j != i && (j < i || has(numbers[j])) && numbers[j] == no) return true;
      }
      return false;
    };
    if (candidates.empty()) continue;  // nothing listed: the number stays
    std::int32_t chosen = candidates.front();  // with every entry in use, the first again
    for (const std::int32_t no : candidates) {
      if (!taken(no)) {
        chosen = no;
        break;
      }
    }
    numbers[i] = chosen;
    standIn[i] = true;
  }
  return numbers;
}

SourceNumbers numbersToStore(const SourceNumbers& chosen, const SourceNumbers& stored,
                             const std::array<bool, 4>& standIn) {
  SourceNumbers numbers = chosen;
  for (std::size_t i = 0; i < standIn.size(); ++i) {
    // If 341 stands in for a stored 340, 340 is written back. The fifth value has no mark and
    // comes from the chosen set.
    if (standIn[i]) numbers[i] = stored[i];
  }
  return numbers;
}

std::optional<std::size_t> typedRow(const model::ListRows& rows, std::string_view typed) {
  // Every number begins with the empty text, so without this test the first row would match.
  if (typed.empty()) return std::nullopt;
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    // "34" matches both 34 and 340, and the one higher in the list wins.
    if (std::to_string(rows.rows[i].number).starts_with(typed)) return i;
  }
  return std::nullopt;
}

std::int32_t sourceFormat(const model::ValueTables& values, std::int32_t number) {
  // The null result also covers a number in range that has no table entry.
  const model::ParamValue* value = model::ValueTables::inRange(number) ? values.value(number) : nullptr;
  return value ? value->wDataExp : model::DATA_DEC;
}

}  // namespace tev::terminal
