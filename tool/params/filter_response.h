#pragma once
// The filter response plot's computation, without widgets: the gain and phase
// of the filter page's filters over a fixed sweep from 1 Hz to 10 kHz, in the
// table `udFilterResponse` of 7 columns by 100 slots, and the total of notch 1,
// notch 2, the low/high pair and the Fb filter.
//
// The formulas are kept exactly as the drive's filters are described to the
// user, constants included (2 pi as 6.283185308, 180 / 3.141592654, dLog10 as
// ln / ln 10), so that the plot shows the same numbers everywhere. Inputs that
// make a formula undefined (a Q of 0, a corner of 0 Hz, a notch centre on a
// sweep frequency) give slots whose gain or phase is not finite; nothing here
// traps, and the plot leaves such slots out.

#include <array>
#include <cstdint>

namespace tev::params {

inline constexpr int kResponseSlots = 100;
inline constexpr int kResponseColumns = 7;

// Columns of the table; the same numbers are the plot's `hMode`.
inline constexpr int kNotch1Column = 0;
inline constexpr int kNotch2Column = 1;
inline constexpr int kLowHighColumn = 2;
inline constexpr int kFbFilterColumn = 3;
inline constexpr int kCorner26Column = 4;  // the filter of #26
inline constexpr int kCorner28Column = 5;  // the filter of #28
inline constexpr int kTotalColumn = 6;

// The constants as the formulas use them.
inline constexpr double kTwoPi = 6.283185308;
inline constexpr double kDegreesPerRadian = 180.0 / 3.141592654;

// The sweep: slot 0 at 1 Hz, each next slot 1.1 times the one before, the
// first frequency at or above 10000 replaced by 10000 and computed last.
inline constexpr double kSweepStart = 1.0;
inline constexpr double kSweepFactor = 1.1;
inline constexpr double kSweepEnd = 10000.0;

struct FilterResponsePoint {
  double dFreq = 0.0;   // Hz; 0 ends the column
  double dOmega = 0.0;  // 6.283185308 x dFreq
  double dGain = 0.0;   // dB
  double dPhase = 0.0;  // degrees
  friend bool operator==(const FilterResponsePoint&, const FilterResponsePoint&) = default;
};

using FilterResponseColumn = std::array<FilterResponsePoint, kResponseSlots>;
using FilterResponseTable = std::array<FilterResponseColumn, kResponseColumns>;

// What the filter page hands over (its edited values and enable boxes).
struct FilterInputs {
  std::int32_t hMode = 0;  // column to plot: 0 to 6
  bool boMode1 = false;    // notch 1 on
  std::int32_t wFm1 = 0;   // notch 1 centre, Hz (#20)
  std::int32_t wQ1 = 0;    // notch 1 Q x 100 (#21)
  bool boMode2 = false;    // notch 2 on
  std::int32_t wFm2 = 0;   // #22
  std::int32_t wQ2 = 0;    // #23
  bool boMode3 = false;    // low/high pair on
  std::int32_t wFl = 0;    // low corner, Hz (#24)
  std::int32_t wFh = 0;    // high corner, Hz (#25)
  bool boMode4 = false;    // Fb filter on
  std::int32_t wFo1 = 0;   // its corner, Hz (#27)
  bool boMode5 = false;    // filter of #26 on (the page always passes true)
  std::int32_t wFo2 = 0;   // its corner, Hz (#26)
  bool boMode6 = false;    // filter of #28 on
  std::int32_t wFo3 = 0;   // its corner, Hz (#28)
};

// The sweep's frequencies, slot by slot; 0 after the last computed slot.
const std::array<double, kResponseSlots>& sweepFrequencies();

class FilterResponse {
 public:
  // Every field of every slot starts at 0, as in a newly opened window.
  FilterResponse() = default;

  const FilterResponseTable& table() const { return udFilterResponse; }
  const FilterResponseColumn& column(int column) const { return udFilterResponse.at(static_cast<std::size_t>(column)); }

  // Sets all four fields of all slots of `column` (0 to 6) to 0.
  void vClearFilterResponse(int column);
  // Notch 1 (wFm1, wQ1) into column 0, or notch 2 (wFm2, wQ2) into column 1.
  void vCalcNotchResponse(int notch, const FilterInputs& inputs);
  // The low/high pair (wFl, wFh) into column 2.
  void vCalcLowHighResponse(const FilterInputs& inputs);
  // One-corner low pass 1 (wFo1, column 3), 2 (wFo2, column 4) or 3 (wFo3, column 5).
  void vCalcLowPassResponse(int filter, const FilterInputs& inputs);
  // Column 6: the sums of the gains and phases of columns 0 to 3, at the
  // frequencies of the first of notch 1, notch 2, low/high pair and Fb filter
  // that is on; with none on, the frequencies stay as they were.
  void vCalcTotalResponse(const FilterInputs& inputs);

  // Each filter's column computed when it is on and cleared when it is off,
  // then the total: what the plot's first activation does.
  void computeAll(const FilterInputs& inputs);

 private:
  // Fills the frequencies of `column` and each slot's gain and phase from
  // `response(omega)`.
  template <class Response>
  void sweep(int column, Response response);

  FilterResponseTable udFilterResponse{};
};

}  // namespace tev::params
