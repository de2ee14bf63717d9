#pragma once
// A Bode curve in a heap block of exactly `count` points, so that a read or
// write past its end lands in AddressSanitizer's red zone.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "autofilter/autofilter.h"

namespace tev::autofilter::testing {

class ExactCurve {
 public:
  explicit ExactCurve(std::size_t count) : count_(count), points_(std::make_unique<BodePoint[]>(count)) {}
  explicit ExactCurve(const std::vector<BodePoint>& from) : ExactCurve(from.size()) {
    std::copy(from.begin(), from.end(), points_.get());
  }
  // A curve every byte of which is `pattern`: an output whose change shows.
  static ExactCurve filled(std::size_t count, unsigned char pattern = 0xA5) {
    ExactCurve curve(count);
    std::memset(static_cast<void*>(curve.points_.get()), pattern, count * sizeof(BodePoint));
    return curve;
  }

  BodePoint* data() { return points_.get(); }
  const BodePoint* data() const { return points_.get(); }
  int32_t count() const { return static_cast<int32_t>(count_); }
  std::size_t size() const { return count_; }
  BodePoint& operator[](std::size_t i) { return points_[i]; }
  const BodePoint& operator[](std::size_t i) const { return points_[i]; }
  std::span<BodePoint> span() { return {points_.get(), count_}; }
  std::span<const BodePoint> span() const { return {points_.get(), count_}; }
  std::vector<BodePoint> copy() const { return {points_.get(), points_.get() + count_}; }
  bool sameBytes(const ExactCurve& other) const {
    return count_ == other.count_ && std::memcmp(points_.get(), other.points_.get(), count_ * sizeof(BodePoint)) == 0;
  }

 private:
  std::size_t count_;
  std::unique_ptr<BodePoint[]> points_;
};

// Angular distance of two phases in degrees, 0 .. 180.
inline double phaseDistance(double a, double b) {
  double d = a - b;
  while (d > 180.0) d -= 360.0;
  while (d < -180.0) d += 360.0;
  return d < 0 ? -d : d;
}

inline FilterSet allOff(float velFreq = 50.0f) { return {-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f, velFreq}; }

inline AutoFilterSettings defaultSettings() { return TEVH6_AUTOFILTER_DEFAULT_SETTINGS; }

}  // namespace tev::autofilter::testing
