// The loop magnitude and phase of a point, the walks over the buffer, and the
// buffer's clearing and storing.
#include <gtest/gtest.h>

#include <cmath>

#include "tool/tuning/fra_calc.h"
#include "tool/tuning/fra_record.h"

namespace tev::tuning {
namespace {

// Fills in just the converted fields; the raw ones keep their defaults, because the calculation
// works from the d fields. dF is not zero, since a zero frequency marks the end of the points for
// the walks.
FraRecord vectors(double reRef, double imRef, double reTest, double imTest) {
  FraRecord r;
  r.dF = 100;
  r.dReRef = reRef;
  r.dImRef = imRef;
  r.dReTest = reTest;
  r.dImTest = imTest;
  return r;
}

// The two magnitudes are plain vector lengths, mag is their ratio in decibels, and the phases are
// in degrees.
struct CalcCase {
  const char* name;
  FraRecord in;
  double refMag, refPhase, testMag, testPhase, mag, phase;
};

// In the worked example the reference (3, -3) has length sqrt(18) and phase 45, because the phase
// is the negated angle of the vector. The test vector gives 1 and 180. The loop magnitude is
// 20*log10(1/sqrt(18)) = -12.55, and the loop phase 180 + 180 - 45 = 315 is brought into range as
// -45.
TEST(FraCalc, MagnitudeAndPhaseOfOnePoint) {
  const double s = std::sqrt(2.0);
  const CalcCase cases[] = {
      {"the worked example", vectors(3, -3, -1, 0), std::sqrt(18.0), 45, 1, 180, -12.552725051, -45},
      {"equal vectors", vectors(2, 1, 2, 1), std::sqrt(5.0), -std::atan(0.5) * 360 / kTwoPi, std::sqrt(5.0),
       -std::atan(0.5) * 360 / kTwoPi, 0, 180},
      {"difference of 180 degrees", vectors(1, 0, -1, 0), 1, 0, 1, 180, 0, 0},
      {"difference of +90 degrees", vectors(1, 1, 1, -1), s, -45, s, 45, 0, -90},
      {"difference of -90 degrees", vectors(1, -1, 1, 1), s, 45, s, -45, 0, 90},
      {"test ten times the reference", vectors(-1, 0, 10, 0), 1, 180, 10, 0, 20, 0},
  };
  for (const CalcCase& c : cases) {
    FraRecord r = c.in;
    EXPECT_EQ(calcFraRecord(r), 7) << c.name;
    EXPECT_NEAR(r.dRefMag, c.refMag, 1e-6) << c.name;
    EXPECT_NEAR(r.dRefPhase, c.refPhase, 1e-6) << c.name;
    EXPECT_NEAR(r.dTestMag, c.testMag, 1e-6) << c.name;
    EXPECT_NEAR(r.dTestPhase, c.testPhase, 1e-6) << c.name;
    EXPECT_NEAR(r.dMag, c.mag, 1e-6) << c.name;
    EXPECT_NEAR(r.dPhase, c.phase, 1e-6) << c.name;
    // The range is open at -180 and closed at 180, so equal vectors must give 180 and not -180.
    EXPECT_GT(r.dPhase, -180) << c.name;
    EXPECT_LE(r.dPhase, 180) << c.name;
  }
}

TEST(FraCalc, AStepThatCannotBeTakenEndsTheRecordAndKeepsTheLaterFields) {
  struct Case {
    const char* name;
    FraRecord in;
    int steps;
  };
  const Case cases[] = {
      {"reference real part 0", vectors(0, 1, 1, 0), 1},
      {"test real part 0", vectors(1, 0, 0, 1), 3},
      {"test vector 0", vectors(1, 0, 0, 0), 3},
  };
  for (const Case& c : cases) {
    FraRecord r = c.in;
    // 7.5 is a value none of these cases computes, so a field that still holds it was not written,
    // which a 0 could not show.
    r.dRefPhase = r.dTestMag = r.dTestPhase = r.dMag = r.dPhase = 7.5;  // earlier values
    EXPECT_EQ(calcFraRecord(r), c.steps) << c.name;
    EXPECT_EQ(r.dRefMag, std::hypot(c.in.dReRef, c.in.dImRef)) << c.name;
    EXPECT_EQ(r.dMag, 7.5) << c.name;
    EXPECT_EQ(r.dPhase, 7.5) << c.name;
    // The count tells how far the record got: 1 stops at the reference phase, before the test
    // magnitude, while 3 stops at the test phase, with the test magnitude already written.
    const double testMag = c.steps == 1 ? 7.5 : std::hypot(c.in.dReTest, c.in.dImTest);
    EXPECT_EQ(r.dTestMag, testMag) << c.name;
    EXPECT_EQ(r.dTestPhase, 7.5) << c.name;
  }
}

TEST(FraCalc, TheWalkSkipsAFailingRecordAndStopsAtTheFirstZeroFrequency) {
  FraData data;
  data.vClearFraData();
  // Raw values carry 16 fractional bits, so 10 << 16 is stored as 10.0.
  ASSERT_TRUE(data.storePoint(10 << 16, 3 << 16, -3 << 16, -1 << 16, 0));
  ASSERT_TRUE(data.storePoint(20 << 16, 1 << 16, 0, 0, 1 << 16));  // dReTest 0
  ASSERT_TRUE(data.storePoint(30 << 16, 1 << 16, 0, -1 << 16, 0));
  ASSERT_TRUE(data.storePoint(0, 1 << 16, 0, -1 << 16, 0));  // ends every walk
  ASSERT_TRUE(data.storePoint(50 << 16, 1 << 16, 0, -1 << 16, 0));
  vCalcFraPoints(data, false);
  EXPECT_NEAR(data[0].dMag, -12.552725051, 1e-6);
  EXPECT_EQ(data[1].dMag, 0) << "the value it had after the START";
  EXPECT_EQ(data[1].dPhase, 0);
  EXPECT_EQ(data[1].dRefMag, 1) << "the steps before the failing one are written";
  EXPECT_NEAR(data[2].dPhase, 0, 1e-9) << "the records after it are computed";
  EXPECT_EQ(data[2].dTestMag, 1);
  EXPECT_EQ(data[4].dTestMag, 0) << "nothing after the first zero frequency";
}

TEST(FraCalc, TheLiveWalkComputesOnlyTheRecordsNotYetDrawn) {
  FraData data;
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(data.storePoint(i << 16, 1 << 16, 0, -2 << 16, 0));
  // The live walk starts at the drawn count, here index 2, where a walk with false starts at
  // record 0.
  data.wDrawnCount = 2;
  vCalcFraPoints(data, true);
  EXPECT_EQ(data[0].dTestMag, 0);
  EXPECT_EQ(data[1].dTestMag, 0);
  EXPECT_EQ(data[2].dTestMag, 2);
}

TEST(FraData, ClearingEmptiesTheComputedFieldsAndKeepsTheRawOnes) {
  FraData data;
  ASSERT_TRUE(data.storePoint(5 << 16, 1, 2, 3, 4));
  // Gives the computed fields values first, so that the zeros expected below come from the
  // clearing.
  calcFraRecord(data[0]);
  data.wDrawnCount = 1;
  data.vClearFraData();
  EXPECT_EQ(data.wFraCount, 0);
  EXPECT_EQ(data.wDrawnCount, 0);
  EXPECT_EQ(data.wLastRawF, 0);
  EXPECT_EQ(data[0].wRawF, 5 << 16);
  EXPECT_EQ(data[0].wRawImTest, 4);
  EXPECT_EQ(data[0].dF, 0);
  EXPECT_EQ(data[0].dRefMag, 0);
  EXPECT_EQ(data[0].dPhase, 0);
}

TEST(FraData, StoresExactlyOneThousandPoints) {
  FraData data;
  for (int i = 1; i <= kFraRecords; ++i) ASSERT_TRUE(data.storePoint(i, 0, 0, 0, 0));
  EXPECT_TRUE(data.full());
  EXPECT_FALSE(data.storePoint(kFraRecords + 1, 0, 0, 0, 0));
  EXPECT_EQ(data.wFraCount, kFraRecords);
  EXPECT_EQ(data.wLastRawF, kFraRecords);
  // Division by 65536 is exact in a double, so the last record can be compared without a
  // tolerance.
  EXPECT_EQ(data[kFraRecords - 1].dF, kFraRecords / 65536.0);
}

}  // namespace
}  // namespace tev::tuning
