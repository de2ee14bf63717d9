/*
 * Turns the drive model's tables into numbered rows and looks up single entries by number. load()
 * must run before rows() or items() hold anything, while choose() and valueLineOf() work from the
 * number alone. The settings link one use to the next: choose() stores the number that a later
 * load() looks for.
 */
#include "tool/terminal/reference_list_model.h"

#include "tool/services/eval/script_eval.h"
#include "tool/terminal/reference_text.h"

namespace tev::terminal {

void ReferenceListModel::load() {
  // Cleared first, so that a repeated load neither doubles entries nor keeps an old preselection.
  rows_.clear();
  items_.clear();
  preselected_ = -1;
  const model::DriveModel& model = sources_.model;
  if (kind_ == ReferenceKind::Commands) {
    rows_ = commandReferenceRows(model.commands);
  } else {
    std::uint32_t word = 0;
    link_.readStatusWord1(word);
    const auto status = static_cast<std::int32_t>(word);
    switch (kind_) {
      case ReferenceKind::Parameters: rows_ = parameterReferenceRows(model.params, status); break;
      case ReferenceKind::Monitors: rows_ = monitorReferenceRows(model.monitors, status); break;
      // The list view only feeds the remembered number: it preselects nothing.
      case ReferenceKind::ParameterView: items_ = parameterReferenceItems(model.params, status); return;
      case ReferenceKind::Commands: break;
    }
  }
  const services::AppSettings& settings = sources_.settings;
  // The list view has already returned above, so the last branch stands for the command list.
  const std::int32_t last = kind_ == ReferenceKind::Parameters ? settings.wLastParamNo
                            : kind_ == ReferenceKind::Monitors ? settings.wLastMonNo
                                                               : settings.wLastComNo;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const std::int32_t number = rows_[i].number;
    // Extended monitors are never preselected.
    if (number == last && (kind_ == ReferenceKind::Commands || number < kFirstExtMonitor)) {
      preselected_ = static_cast<std::int32_t>(i);
      break;
    }
  }
}

std::optional<ReferenceInfo> ReferenceListModel::choose(std::int32_t number) {
  const model::DriveModel& model = sources_.model;
  services::AppSettings& settings = sources_.settings;
  if (kind_ == ReferenceKind::Commands) {
    const auto memo = commandMemo(model.commands, number);
    if (!memo) return std::nullopt;
    settings.wLastComNo = number;
    return ReferenceInfo{{}, {}, {}, *memo};
  }
  // Both parameter kinds share one remembered number, so a choice in the list view is preselected
  // when the parameter list next loads.
  const auto info = parameters() ? parameterInfo(model.params, model.values, number)
                                 : monitorInfo(model.monitors, number, sources_.drive.wDriveKindValue);
  if (!info) return std::nullopt;
  if (parameters()) {
    settings.wLastParamNo = number;
  } else if (number < kFirstExtMonitor) {
    settings.wLastMonNo = number;
  }
  return info;
}

std::string ReferenceListModel::valueLineOf(std::int32_t number) {
  if (kind_ == ReferenceKind::Commands) return {};
  if (kind_ == ReferenceKind::Monitors && number >= kFirstExtMonitor) {
    return services::csEvalExtMonitor(number, sources_.drive.wDriveKindValue);
  }
  std::int32_t format = 0;
  std::int32_t value = 0;
  // Starts as a failure, so only a result the link sets to 0 shows a value.
  std::int32_t result = -1;
  const std::string prompt = link_.readValue(number, format, value, result);
  return result == 0 ? valueLine(prompt, format, value) : failedValueLine(prompt);
}

}  // namespace tev::terminal
