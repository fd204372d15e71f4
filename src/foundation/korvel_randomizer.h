#pragma once

#include <cstdint>
#include <memory>

namespace Korvel::Shared {

class IKorvelLogger;

// Seed-chained draws: every seeded draw builds a fresh generator from the seed and replaces the
// seed with the generator's next value, so a replay from a stored seed gives the same values.
class KorvelRandomizer {
public:
    explicit KorvelRandomizer(int32_t seed) : Seed(seed) {}

    int32_t Seed;

    // The process-wide logger (IKorvelLogger::Instance); may be null.
    static std::shared_ptr<IKorvelLogger> Logger();

    // The first draw of a generator seeded with `currentSeed`; the seed becomes the second draw.
    static int32_t GetNext(int32_t& currentSeed);
    // A bounded draw; reversed bounds are swapped and logged. Equal bounds give that bound.
    static int32_t GetNext(int32_t& currentSeed, int32_t inclusiveMin, int32_t exclusiveMax);
    static float GetNextNormalized(int32_t& currentSeed);

    // The seeded draws on a copy of `seed`: the caller's seed stays as it is.
    static int32_t GetRandom(int32_t seed);
    static int32_t GetRandom(int32_t seed, int32_t inclusiveMin, int32_t exclusiveMax);
    static float GetRandomNormalized(int32_t seed);

    // Unpredictable: 0 to 2147483646.
    static int32_t GetRandom();
    static int32_t GetRange(int32_t inclusiveMin, int32_t exclusiveMax);

    int32_t GetNext() { return GetNext(Seed); }
    int32_t GetNext(int32_t inclusiveMin, int32_t exclusiveMax) {
        return GetNext(Seed, inclusiveMin, exclusiveMax);
    }
    float GetNextNormalized() { return GetNextNormalized(Seed); }
};

}  // namespace Korvel::Shared
