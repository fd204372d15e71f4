#include "platform/runtime/random.h"

#include <limits>
#include <mutex>
#include <random>
#include <string>

#include "platform/runtime/exception.h"

namespace Platform {
namespace {

constexpr int32_t MBIG = std::numeric_limits<int32_t>::max();
constexpr int32_t MSEED = 161803398;
// The runtime multiplies by the double nearest 1 / MBIG rather than dividing; the two can differ.
constexpr double InverseMBIG = 1.0 / MBIG;
static_assert(InverseMBIG == 4.656612875245797e-10);

// The runtime computes in wrapping 32-bit arithmetic; unsigned arithmetic keeps that defined here.
constexpr int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// One process-wide generator seeded from the operating system, handing seeds to one generator per
// thread, so that unseeded generators created together still differ.
int32_t UnpredictableSeed() {
    static std::mutex globalMutex;
    static Random global(static_cast<int32_t>(std::random_device{}()));
    thread_local Random perThread = [] {
        std::lock_guard lock(globalMutex);
        return Random(global.Next());
    }();
    return perThread.Next();
}

}  // namespace

Random::Random() : Random(UnpredictableSeed()) {}

Random::Random(int32_t seed) {
    // Abs(int.MinValue) does not exist; the runtime substitutes int.MaxValue.
    const int32_t subtraction =
        seed == std::numeric_limits<int32_t>::min() ? MBIG : (seed < 0 ? -seed : seed);
    int32_t mj = WrapSub(MSEED, subtraction);
    seedArray_[55] = mj;
    int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
        const int ii = (21 * i) % 55;
        seedArray_[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) {
            mk = WrapAdd(mk, MBIG);
        }
        mj = seedArray_[ii];
    }
    for (int k = 1; k < 5; ++k) {
        for (int i = 1; i < 56; ++i) {
            seedArray_[i] = WrapSub(seedArray_[i], seedArray_[1 + (i + 30) % 55]);
            if (seedArray_[i] < 0) {
                seedArray_[i] = WrapAdd(seedArray_[i], MBIG);
            }
        }
    }
    inext_ = 0;
    inextp_ = 21;
}

int32_t Random::InternalSample() {
    if (++inext_ >= 56) {
        inext_ = 1;
    }
    if (++inextp_ >= 56) {
        inextp_ = 1;
    }
    int32_t result = WrapSub(seedArray_[inext_], seedArray_[inextp_]);
    if (result == MBIG) {
        --result;
    }
    if (result < 0) {
        result = WrapAdd(result, MBIG);
    }
    seedArray_[inext_] = result;
    return result;
}

double Random::Sample() {
    return InternalSample() * InverseMBIG;
}

double Random::SampleForLargeRange() {
    int32_t result = InternalSample();
    const bool negative = InternalSample() % 2 == 0;
    if (negative) {
        result = -result;  // never MIN: a sample is at most MBIG - 1
    }
    double d = result;
    d += MBIG - 1;
    d /= 2.0 * static_cast<uint32_t>(MBIG) - 1;
    return d;
}

int32_t Random::Next() {
    return InternalSample();
}

int32_t Random::Next(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue) {
        throw ArgumentOutOfRangeException("minValue", std::to_string(minValue),
                                          "'minValue' cannot be greater than maxValue.");
    }
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    if (range <= MBIG) {
        return static_cast<int32_t>(static_cast<int64_t>(Sample() * static_cast<double>(range)) + minValue);
    }
    // d is in [0, 1), so the product stays below 2^32 and the sum inside the 32-bit range.
    return static_cast<int32_t>(static_cast<int64_t>(SampleForLargeRange() * static_cast<double>(range)) +
                                minValue);
}

int32_t Random::Next(int32_t maxValue) {
    if (maxValue < 0) {
        throw ArgumentOutOfRangeException("maxValue", std::to_string(maxValue),
                                          "'maxValue' must be greater than zero.");
    }
    return static_cast<int32_t>(Sample() * maxValue);
}

double Random::NextDouble() {
    return Sample();
}

}  // namespace Platform
