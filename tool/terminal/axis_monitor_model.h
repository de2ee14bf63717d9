#pragma once
// The axis monitor's behaviour without widgets: its three status words
// (status_words_model.h), the stream that follows them, and the lamps.
//
// The stream samples drive values 320, 321, 322 and 320 (status words 1, 2
// and 3, then word 1 again, which is not used). Each lamp's state is kept as
// last drawn, and a draw asks only for the lamps whose state changed, so that
// only those are repainted; the hidden lamps 13 and 14 of word 1 change
// their state as well. Word 1 bit 4 has no lamp.

#include <array>
#include <cstdint>
#include <vector>

#include "tool/terminal/status_words_model.h"

namespace tev::terminal {

// A lamp whose state changed.
struct AxisLampChange {
  FieldControl lamp;  // picReg1(i) / picReg2(i)
  bool lit = false;
};

class AxisMonitorModel : public StatusWordsModel {
 public:
  // The stream's four sources: status words 1, 2 and 3, and word 1 again.
  static constexpr StreamSources kSources = {320, 321, 322, 320};

  using StatusWordsModel::StatusWordsModel;

  // START: the stream's start; 0 when it runs.
  std::int32_t start() { return link_.startStream(kSources); }
  // STOP: the stream's stop; 0 when it stopped.
  std::int32_t stop() { return link_.stopStream(); }
  // A stop refused at close: the program's stop keeper takes the stream over.
  void keepRefusedStop() { link_.keepRefusedStop(); }
  // The link ended the stream: the program's stop keeper stops it.
  void stopEndedStream(const std::string& job) { link_.stopEndedStream(job); }
  // A drawn record: its first three values are the words.
  void takeRecord(std::int32_t wD1, std::int32_t wD2, std::int32_t wD3);

  // The lamps whose state differs from the state last drawn, in the table's
  // order; each new state is stored.
  std::vector<AxisLampChange> lampChanges();
  // Whether lamp `index` of word 1 or 2 is lit as last drawn.
  bool lampLit(std::int32_t word, std::int32_t index) const;

 private:
  // boLamp1(0..16) and boLamp2(0..16).
  std::array<bool, 17> lamps1_{};
  std::array<bool, 17> lamps2_{};
};

}  // namespace tev::terminal
