/*
 * Clears, fills and walks the sweep's point buffer. storePoint() appends at wFraCount and converts
 * the raw values on the way, while walkEnd() stops at the first zero frequency, so a stored point
 * of raw frequency 0 ends a walk there.
 */
#include "tool/tuning/fra_record.h"

#include <algorithm>

#include "tool/services/util/value_utils.h"

namespace tev::tuning {

FraData::FraData() : records_(std::make_unique<std::array<FraRecord, kFraRecords>>()) {}

void FraData::vClearFraData() {
  for (FraRecord& r : *records_) {
    r.dF = r.dReRef = r.dImRef = r.dReTest = r.dImTest = 0;
    r.dRefMag = r.dRefPhase = r.dTestMag = r.dTestPhase = r.dMag = r.dPhase = 0;
  }
  wFraCount = 0;
  wDrawnCount = 0;
  wLastRawF = 0;
}

bool FraData::storePoint(std::int32_t rawF, std::int32_t reRef, std::int32_t imRef, std::int32_t reTest,
                         std::int32_t imTest) {
  if (full()) return false;
  FraRecord& r = (*this)[wFraCount];
  r.wRawF = rawF;
  r.wRawReRef = reRef;
  r.wRawImRef = imRef;
  r.wRawReTest = reTest;
  r.wRawImTest = imTest;
  r.dF = services::dScaleByBits(rawF, 16);
  r.dReRef = services::dScaleByBits(reRef, 16);
  r.dImRef = services::dScaleByBits(imRef, 16);
  r.dReTest = services::dScaleByBits(reTest, 16);
  r.dImTest = services::dScaleByBits(imTest, 16);
  wLastRawF = rawF;
  ++wFraCount;
  return true;
}

int FraData::walkEnd(int from, int end) const {
  end = std::clamp(end, 0, kFraRecords);
  // A negative start becomes 0; a start at or past the clamped end skips the loop, so walkEnd(5,
  // 3) returns 3.
  for (int i = std::max(from, 0); i < end; ++i) {
    if ((*this)[i].dF == 0) return i;
  }
  return end;
}

}  // namespace tev::tuning
