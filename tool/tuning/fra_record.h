#pragma once
// The points of one frequency-response sweep: FraRecord, one point as the
// drive sends it (five 16.16 fixed-point values) with its conversions and the
// computed loop magnitude and phase, and FraData, the buffer udFraData of
// exactly 1000 records that each frequency-response window owns.
//
// Invariants of the buffer:
//   - the measured points are records 0 .. wFraCount - 1 (wFraCount <= 1000);
//   - the first record whose dF is 0 ends the list for every reader that walks
//     it (computation, drawing, the CSV writer, the raw curve);
//   - vClearFraData sets the eleven double fields of all 1000 records to 0,
//     leaves the raw fields, and sets wFraCount, wDrawnCount and wLastRawF to 0.
// The records are allocated once, with the buffer; storing a point never
// allocates. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace tev::tuning {

inline constexpr int kFraRecords = 1000;
// The command code of the sweep's stream records (FFTLogStart, 0x1400).
inline constexpr std::int32_t kFraCommand = 5120;

struct FraRecord {
  std::int32_t wRawF = 0;       // frequency, 16.16 fixed point
  std::int32_t wRawReRef = 0;   // reference signal, real part
  std::int32_t wRawImRef = 0;   // reference signal, imaginary part
  std::int32_t wRawReTest = 0;  // test signal, real part
  std::int32_t wRawImTest = 0;  // test signal, imaginary part
  double dF = 0;                // Hz: wRawF / 65536
  double dReRef = 0;
  double dImRef = 0;
  double dReTest = 0;
  double dImTest = 0;
  double dRefMag = 0;
  double dRefPhase = 0;   // degrees
  double dTestMag = 0;
  double dTestPhase = 0;  // degrees
  double dMag = 0;        // loop magnitude, dB
  double dPhase = 0;      // loop phase, degrees, in (-180, 180]
};

class FraData {
 public:
  FraData();
  FraData(const FraData&) = delete;
  FraData& operator=(const FraData&) = delete;

  std::span<FraRecord, kFraRecords> records() { return std::span<FraRecord, kFraRecords>(*records_); }
  std::span<const FraRecord, kFraRecords> records() const {
    return std::span<const FraRecord, kFraRecords>(*records_);
  }
  FraRecord& operator[](int index) { return (*records_)[static_cast<std::size_t>(index)]; }
  const FraRecord& operator[](int index) const { return (*records_)[static_cast<std::size_t>(index)]; }

  void vClearFraData();
  // Whether every record has been stored.
  bool full() const { return wFraCount >= kFraRecords; }
  // Stores the five raw values as record wFraCount with their conversions,
  // sets wLastRawF and counts the record. False (nothing stored) when full.
  bool storePoint(std::int32_t rawF, std::int32_t reRef, std::int32_t imRef, std::int32_t reTest,
                  std::int32_t imTest);
  // The index of the first record from `from` (below `end`) whose dF is 0,
  // else `end`: where a walk of records from .. end - 1 stops.
  int walkEnd(int from, int end) const;

  std::int32_t wFraCount = 0;    // stored points
  std::int32_t wDrawnCount = 0;  // points computed and drawn live
  std::int32_t wLastRawF = 0;    // wRawF of the last stored point; 0 after clearing

 private:
  std::unique_ptr<std::array<FraRecord, kFraRecords>> records_;
};

}  // namespace tev::tuning
