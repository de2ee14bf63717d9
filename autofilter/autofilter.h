/*
 * TEVH6_AutoFilter: filter computations over Bode curves.
 *
 * A plain shared library with six C exports. The tool program loads it by name
 * (TEVH6_AUTOFILTER_LIBRARY_NAME) at the first call and binds each export with
 * dlsym. The caller owns every record and array; the library reads the inputs,
 * writes `count` points into each output array and keeps no pointer after it
 * returns. Results are 0 for success and -1 for failure; after -1 the outputs
 * are left as they were (wOptimizeVelFreq alone resets rec->fVelFreq, see
 * there). Every value the functions read must be a finite number: a NaN or an
 * infinity in a curve (frequency, magnitude or phase), a filter set or the
 * settings fails the call with -1 before anything is written (the deflection
 * estimate writes -1.0). So does every value they compute from finite input:
 * a result that would not be a finite float (a frequency so high that its
 * square overflows, a torque so large that the deflection does) fails the
 * call the same way, with nothing written.
 *
 * The records are part of the interface between the library and its callers:
 * fixed-width fields, no gaps, in the order below (checked at compile time).
 * A filter whose frequency is -1.0 is off.
 *
 * The library keeps no state between or during calls; callers still treat it
 * as one call at a time, from one thread.
 */
#ifndef TEVH6_AUTOFILTER_AUTOFILTER_H
#define TEVH6_AUTOFILTER_AUTOFILTER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TEVH6_AUTOFILTER_BUILD)
#define TEVH6_AUTOFILTER_API __attribute__((visibility("default")))
#else
#define TEVH6_AUTOFILTER_API
#endif

#define TEVH6_AUTOFILTER_LIBRARY_NAME "libTEVH6_AutoFilter.so"

/* One point of a Bode curve. Curves are arrays in rising frequency. */
typedef struct BodePoint {
  float fFreq;  /* Hz */
  float fMag;   /* dB */
  float fPhase; /* degrees */
} BodePoint;

/* The drive's filters and its velocity loop. -1.0 in a frequency: filter off. */
typedef struct FilterSet {
  float fNotch1Freq; /* notch 1 centre, Hz */
  float fNotch1Q;    /* notch 1 quality factor */
  float fNotch2Freq; /* notch 2 centre, Hz */
  float fNotch2Q;    /* notch 2 quality factor */
  float fLowFreq;    /* lower corner of the phase-lag compensation pair, Hz */
  float fHighFreq;   /* upper corner of that pair, Hz */
  float fFbFreq;     /* corner of the first-order feedback low-pass, Hz */
  float fVelFreq;    /* velocity-loop frequency, Hz */
} FilterSet;

/* Settings of the automatic filter choice; defaults in the comments. */
typedef struct AutoFilterSettings {
  int32_t wMA_Factor;                /* 15: half-width of the lag-pair / reference-level smoothing */
  int32_t wMA_Factor_atFindNotch;    /* 7: half-width of the smoothing inside the notch search */
  float fVelFreqMin;                 /* 1.0: lower end of the velocity-loop search, Hz */
  float fVelFreqMax;                 /* 200.0: upper end of that search, Hz */
  float fLagCompFreqHigh;            /* 1000.0: upper corner of a proposed lag pair, Hz */
  float fPhaseMargin;                /* 10.0: search region starts below -180 + this, degrees */
  float fTargetGainMargin;           /* 10.0: gain margin the velocity search aims at, dB */
  int32_t boIsEnableLagComp;         /* 1: non-zero looks for a lag pair */
  int32_t boIsEnableOptimizeVelFreq; /* 1: non-zero adjusts the velocity-loop frequency */
} AutoFilterSettings;

/* The defaults above, as an initializer: AutoFilterSettings s = TEVH6_AUTOFILTER_DEFAULT_SETTINGS; */
#define TEVH6_AUTOFILTER_DEFAULT_SETTINGS {15, 7, 1.0f, 200.0f, 1000.0f, 10.0f, 10.0f, 1, 1}

/* Inputs of the deflection estimate before a sweep. */
typedef struct DeflectionInput {
  float fLoadInartia;   /* load inertia */
  float fSelfInartia;   /* motor inertia, same unit */
  float fFRAAmp_at1Hz;  /* excitation amplitude at 1 Hz */
  float fFRAAmp_at1kHz; /* excitation amplitude at 1 kHz */
  float fPosFreq;       /* position-loop frequency, Hz */
  float fVelFreq;       /* velocity-loop frequency, Hz */
  float fTorq;          /* rated torque */
} DeflectionInput;

#ifdef __cplusplus
#define TEVH6_AUTOFILTER_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define TEVH6_AUTOFILTER_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
TEVH6_AUTOFILTER_ASSERT(sizeof(float) == 4, "float must be a 32-bit IEEE single");
TEVH6_AUTOFILTER_ASSERT(sizeof(BodePoint) == 12, "BodePoint is 12 bytes");
TEVH6_AUTOFILTER_ASSERT(offsetof(BodePoint, fPhase) == 8, "BodePoint layout");
TEVH6_AUTOFILTER_ASSERT(sizeof(FilterSet) == 32, "FilterSet is 32 bytes");
TEVH6_AUTOFILTER_ASSERT(offsetof(FilterSet, fLowFreq) == 16, "FilterSet layout");
TEVH6_AUTOFILTER_ASSERT(offsetof(FilterSet, fVelFreq) == 28, "FilterSet layout");
TEVH6_AUTOFILTER_ASSERT(sizeof(AutoFilterSettings) == 36, "AutoFilterSettings is 36 bytes");
TEVH6_AUTOFILTER_ASSERT(offsetof(AutoFilterSettings, fVelFreqMin) == 8, "AutoFilterSettings layout");
TEVH6_AUTOFILTER_ASSERT(offsetof(AutoFilterSettings, boIsEnableLagComp) == 28, "AutoFilterSettings layout");
TEVH6_AUTOFILTER_ASSERT(sizeof(DeflectionInput) == 28, "DeflectionInput is 28 bytes");
TEVH6_AUTOFILTER_ASSERT(offsetof(DeflectionInput, fTorq) == 24, "DeflectionInput layout");
#undef TEVH6_AUTOFILTER_ASSERT

/* out = in with every filter of `now` that is on (both values above 0) taken
 * out. count <= 0: writes nothing, returns 0. -1 for a null array or a
 * frequency <= 0 in `in`. */
TEVH6_AUTOFILTER_API int32_t wCalcRawBodeData(const FilterSet* now, const BodePoint* in, int32_t count,
                                              BodePoint* out);

/* out = in with every filter of `filters` that is on (first value above 0) put
 * in. count <= 0: writes nothing, returns 0. -1 for a null array, a frequency
 * <= 0 in `in`, a notch with Q 0 or a pair with upper corner 0. */
TEVH6_AUTOFILTER_API int32_t wCalcAppliedFilter(const FilterSet* filters, const BodePoint* in, int32_t count,
                                                BodePoint* out);

/* out = the curve predicted for `next` from `in` measured with `now`.
 * count <= 0: writes nothing, returns 0. -1 when the work array cannot be had,
 * for the faults of the two functions above, or a velocity-loop frequency <= 0
 * in either set. */
TEVH6_AUTOFILTER_API int32_t wAdjustPrameter(const FilterSet* now, const FilterSet* next, const BodePoint* in,
                                             int32_t count, BodePoint* out);

/* Sets rec->fVelFreq so that `io` keeps the target gain margin and shifts the
 * magnitudes of `io` by the same amount. -1 when no solution is found (then
 * rec->fVelFreq = now->fVelFreq and io is unchanged), or for bad input or a
 * result that is not a finite number (then nothing is written). */
TEVH6_AUTOFILTER_API int32_t wOptimizeVelFreq(const FilterSet* now, FilterSet* rec,
                                              const AutoFilterSettings* settings, BodePoint* io, int32_t count);

/* Proposes notches, a lag pair and the velocity-loop frequency for `in`
 * measured with `now`; writes the set into rec and the predicted curve into
 * out. Note: the count comes last. -1 on any failure, with rec and out
 * unchanged. */
TEVH6_AUTOFILTER_API int32_t wExecAutoFilter(const FilterSet* now, FilterSet* rec,
                                             const AutoFilterSettings* settings, const BodePoint* in,
                                             BodePoint* out, int32_t count);

/* Writes the largest deflection expected during a sweep into *out; -1.0 when
 * the total inertia or a loop frequency is not above 0, or an input or a value
 * of the estimate is not a finite number. */
TEVH6_AUTOFILTER_API void vCalcFRADeflection(const DeflectionInput* in, float* out);

/* Pointer types for binding the exports by name. */
typedef int32_t (*wCalcRawBodeDataFn)(const FilterSet*, const BodePoint*, int32_t, BodePoint*);
typedef int32_t (*wCalcAppliedFilterFn)(const FilterSet*, const BodePoint*, int32_t, BodePoint*);
typedef int32_t (*wAdjustPrameterFn)(const FilterSet*, const FilterSet*, const BodePoint*, int32_t, BodePoint*);
typedef int32_t (*wOptimizeVelFreqFn)(const FilterSet*, FilterSet*, const AutoFilterSettings*, BodePoint*, int32_t);
typedef int32_t (*wExecAutoFilterFn)(const FilterSet*, FilterSet*, const AutoFilterSettings*, const BodePoint*,
                                     BodePoint*, int32_t);
typedef void (*vCalcFRADeflectionFn)(const DeflectionInput*, float*);

#ifdef __cplusplus
}
#endif

#endif /* TEVH6_AUTOFILTER_AUTOFILTER_H */
