#pragma once

#include <cstdint>

namespace Platform {

// The .NET runtime's seeded pseudo-random generator (Knuth's subtractive method), reproduced bit for
// bit: stored seeds and identifiers made from them depend on every draw being identical.
class Random {
public:
    // Seeded from an unpredictable per-thread source.
    Random();
    explicit Random(int32_t seed);

    // 0 to 2147483646.
    int32_t Next();
    // minValue (inclusive) to maxValue (exclusive); equal bounds give that bound. Throws
    // ArgumentOutOfRangeException when minValue exceeds maxValue.
    int32_t Next(int32_t minValue, int32_t maxValue);
    // 0 (inclusive) to maxValue (exclusive); a negative maxValue throws ArgumentOutOfRangeException.
    int32_t Next(int32_t maxValue);
    // 0.0 (inclusive) to 1.0 (exclusive).
    double NextDouble();

private:
    int32_t InternalSample();
    double Sample();
    double SampleForLargeRange();

    int32_t seedArray_[56] = {};
    int inext_ = 0;
    int inextp_ = 21;
};

}  // namespace Platform
