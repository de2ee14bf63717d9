/*
 * Carries the four source numbers from the stored file to a running stream and back. Call load
 * before fillLists, which resolves the loaded numbers against the drive. choose then edits the
 * working numbers and start fixes their formats. The loaded set changes only in load, so save can
 * still merge it with the working one.
 */
#include "tool/terminal/param_monitor_model.h"

#include "tool/services/model/drive_model.h"
#include "tool/terminal/reference_text.h"

namespace tev::terminal {

ParamMonitorModel::ParamMonitorModel(MonitorLink& link, const model::DriveModel& drive,
                                     std::function<bool()> closing)
    : link_(link), drive_(drive), closing_(std::move(closing)) {}

void ParamMonitorModel::load(const std::filesystem::path& folder) {
  stored_ = loadSourceNumbers(folder).value_or(kDefaultSources);
  sources_ = stored_;
}

void ParamMonitorModel::save(const std::filesystem::path& folder) const {
  // The choices are a convenience, not data.
  (void)saveSourceNumbers(folder, numbersToStore(sources_, stored_, standIn_));
}

bool ParamMonitorModel::fillLists() {
  std::uint32_t word = 0;
  (void)link_.readStatusWord1(word);
  if (closing_()) return false;
  const auto status = static_cast<std::int32_t>(word);
  // A number this drive lacks gives way to one it has, so that no list is blank.
  sources_ = startingSources(drive_, stored_, status, standIn_);
  for (std::size_t i = 0; i < kSources; ++i) rows_[i] = sourceRows(drive_, sources_[i], status);
  return true;
}

void ParamMonitorModel::choose(std::size_t list, std::int32_t number) {
  if (number != sources_[list]) standIn_[list] = false;
  sources_[list] = number;
}

std::optional<std::size_t> ParamMonitorModel::typeDigit(std::size_t list, char digit) {
  // The digit is kept even when no row matches, so further digits keep missing until startTyping
  // clears the text.
  typed_[list].push_back(digit);
  return typedRow(rows_[list], typed_[list]);
}

std::int32_t ParamMonitorModel::start() {
  // Taken once here because valueTexts gets bare integers and must format them for the numbers the
  // stream was started with.
  for (std::size_t i = 0; i < kSources; ++i) formats_[i] = sourceFormat(drive_.values, sources_[i]);
  return link_.startStream({sources_[0], sources_[1], sources_[2], sources_[3]});
}

std::array<std::string, ParamMonitorModel::kSources> ParamMonitorModel::valueTexts(
    const std::array<std::int32_t, kSources>& values) const {
  std::array<std::string, kSources> texts;
  for (std::size_t i = 0; i < kSources; ++i) texts[i] = formattedValue(values[i], formats_[i]);
  return texts;
}

}  // namespace tev::terminal
