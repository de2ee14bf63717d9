#pragma once
// Responses of the drive's filters at one frequency. Frequencies are in Hz; the
// arithmetic runs in double and each result is rounded to a float, with the
// intermediate roundings the drive-side model has (noted per routine). A
// result that is no finite float (a frequency so high that its square
// overflows) throws NonFiniteResult (finite_results.h).

namespace tev::autofilter {

// Two pi as the filter model has it: a single-precision constant a little
// below the float nearest 2*pi. Every angular frequency is kTwoPi * f.
inline constexpr float kTwoPi = 6.283184f;
// Degrees per radian (180 / 3.141592): lets the extremes of an angle reach
// +-180.00036 degrees.
inline constexpr double kDegPerRad = 57.29579096338471;
// Gain of a notch exactly at its centre, where its magnitude is 0.
inline constexpr float kNotchCentreGainDb = -100.0f;
// Upper bound of the correction steps of the phase fold.
inline constexpr int kFoldStepLimit = 102;

// |(a + jb) / (c + jd)|.
float fCalcMagRatio(double a, double b, double c, double d);
// arg((a + jb) / (c + jd)) in degrees.
float fCalcPhaseRatio(double a, double b, double c, double d);
// 20 log10 m.
float fToDecibel(double m);

// Notch with centre fc and quality q: H = R / (R + jI), R = wn^2 - w^2 and
// I = w*wn/q, both rounded to single precision. Gain in dB (-100 where the
// magnitude is exactly 0) and phase in degrees.
float fNotchGainDB(float f, float fc, float q);
float fNotchPhase(float f, float fc, float q);

// Phase-lag compensation pair (1 + jf/high) / (1 + jf/low): magnitude (not dB)
// and phase in degrees.
float fLagCompMag(float f, float low, float high);
float fLagCompPhase(float f, float low, float high);

// First-order low-pass 1 / (1 + jf/fc): magnitude (not dB) and phase in degrees.
float fLowPassMag(float f, float fc);
float fLowPassPhase(float f, float fc);

// p folded into -180 .. 180 (both ends kept), giving up after kFoldStepLimit
// corrections.
float fWrapPhase(float p);

}  // namespace tev::autofilter
