/*
 * Compares the current status words with the lamp states last handed out and answers what is lit,
 * so that a window repaints only differences.
 */
#include "tool/terminal/axis_monitor_model.h"

namespace tev::terminal {

void AxisMonitorModel::takeRecord(std::int32_t wD1, std::int32_t wD2, std::int32_t wD3) {
  take({static_cast<std::uint32_t>(wD1), static_cast<std::uint32_t>(wD2), static_cast<std::uint32_t>(wD3)});
}

std::vector<AxisLampChange> AxisMonitorModel::lampChanges() {
  std::vector<AxisLampChange> changes;
  for (const StatusField& f : kStatusFields) {
    if (f.kind != FieldKind::Flag || !f.axisMonitor.shown()) continue;
    auto& lamps = f.word == 1 ? lamps1_ : lamps2_;
    bool& state = lamps[static_cast<std::size_t>(f.axisMonitor.index)];
    const bool lit = fieldValue(f, words()) != 0;
    if (state == lit) continue;
    // Stored as soon as it is reported, so a second call on the same words returns an empty list.
    state = lit;
    changes.push_back({f.axisMonitor, lit});
  }
  return changes;
}

// An index outside the array reads as unlit; any word other than 1 selects the second array.
bool AxisMonitorModel::lampLit(std::int32_t word, std::int32_t index) const {
  const auto& lamps = word == 1 ? lamps1_ : lamps2_;
  return index >= 0 && index < static_cast<std::int32_t>(lamps.size()) && lamps[static_cast<std::size_t>(index)];
}

}  // namespace tev::terminal
