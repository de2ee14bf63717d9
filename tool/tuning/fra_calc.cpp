/*
 * Computes magnitudes and phases inside each record, where later steps read the fields that
 * earlier steps wrote, so their order matters.
 */
#include "tool/tuning/fra_calc.h"

#include <cmath>

#include "tool/services/util/value_utils.h"

namespace tev::tuning {

int calcFraRecord(FraRecord& r) {
  constexpr double kDegrees = 360.0 / kTwoPi;
  r.dRefMag = std::sqrt(r.dReRef * r.dReRef + r.dImRef * r.dImRef);
  if (r.dReRef == 0) return 1;
  r.dRefPhase = -std::atan(r.dImRef / r.dReRef) * kDegrees + (r.dReRef < 0 ? 180.0 : 0.0);
  r.dTestMag = std::sqrt(r.dReTest * r.dReTest + r.dImTest * r.dImTest);
  if (r.dReTest == 0) return 3;
  r.dTestPhase = -std::atan(r.dImTest / r.dReTest) * kDegrees + (r.dReTest < 0 ? 180.0 : 0.0);
  if (r.dRefMag == 0 || r.dTestMag == 0) return 4;
  r.dMag = 20.0 * services::dLog10(r.dTestMag / r.dRefMag);
  // Both phases lie between -90 and 270, so one turn is enough to fold the difference. Test 225
  // and reference -45 give 270, folded to -90; then f is -270 and dPhase becomes 90.
  double d = r.dTestPhase - r.dRefPhase;
  if (d >= 180) {
    d -= 360;
  } else if (d < -180) {
    d += 360;
  }
  const double f = d - 180;
  r.dPhase = f > -180 ? f : f + 360;
  return 7;
}

void vCalcFraPoints(FraData& data, bool boLive) {
  const int from = boLive ? data.wDrawnCount : 0;
  const int end = data.walkEnd(from, boLive ? data.wFraCount : kFraRecords);
  for (int i = from; i < end; ++i) calcFraRecord(data[i]);
}

}  // namespace tev::tuning
