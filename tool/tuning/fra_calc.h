#pragma once
// The loop magnitude and phase of the measured points (vCalcFraPoints).
//
// Per record, with the factor 360 / 6.283185308 for degrees:
//   1. dRefMag    = |reference|
//   2. dRefPhase  = -atan(dImRef / dReRef) in degrees, + 180 when dReRef < 0
//   3. dTestMag   = |test|
//   4. dTestPhase = -atan(dImTest / dReTest) in degrees, + 180 when dReTest < 0
//   5. dMag       = 20 log10(dTestMag / dRefMag)
//   6. d = dTestPhase - dRefPhase, folded into [-180, 180)
//   7. dPhase     = d - 180, folded into (-180, 180]
// A step that would divide by zero (dReRef or dReTest 0) or take the
// logarithm of 0 ends that record's computation: the fields of the steps
// before it are written, the others keep their values, and the walk goes on
// with the next record.

#include "tool/tuning/fra_record.h"

namespace tev::tuning {

// The factor's constant: not 2 pi to full precision.
inline constexpr double kTwoPi = 6.283185308;

// Computes one record; returns the number of steps done (7: all of them).
int calcFraRecord(FraRecord& record);

// The live call walks records wDrawnCount .. wFraCount - 1, the full call
// records 0 .. 999; both stop at the first record whose dF is 0.
void vCalcFraPoints(FraData& data, bool boLive);

}  // namespace tev::tuning
