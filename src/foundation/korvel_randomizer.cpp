/*
 * Draws pseudo-random numbers without keeping a generator between calls. The only state is the
 * seed: a draw builds a generator from it, takes the result, then stores the generator's next
 * number as the new seed. The unseeded range draw starts from an unpredictable seed and follows
 * the same path.
 */
#include "foundation/korvel_randomizer.h"

#include <string>
#include <utility>

#include "foundation/i_korvel_logger.h"
#include "platform/runtime/random.h"

namespace Korvel::Shared {

std::shared_ptr<IKorvelLogger> KorvelRandomizer::Logger() {
    return IKorvelLogger::Instance();
}

int32_t KorvelRandomizer::GetNext(int32_t& currentSeed) {
    Platform::Random random(currentSeed);
    const int32_t result = random.Next();
    // Must stay the second draw: exchanging the two would change every sequence replayed from a
    // stored seed.
    currentSeed = random.Next();
    return result;
}

int32_t KorvelRandomizer::GetNext(int32_t& currentSeed, int32_t inclusiveMin, int32_t exclusiveMax) {
    // Bounds of 10 and 5 become 5 and 10, so the result lies in 5 to 9.
    if (exclusiveMax < inclusiveMin) {
        if (const std::shared_ptr<IKorvelLogger> logger = Logger()) {
            logger->Log(LoggingLevel::Error,
                        "inclusiveMin (" + std::to_string(inclusiveMin) +
                            ") must be less or equal to exclusiveMax (" + std::to_string(exclusiveMax) +
                            ") - flipping values",
                        "GetNext");
        }
        std::swap(inclusiveMin, exclusiveMax);
    }
    Platform::Random random(currentSeed);
    const int32_t result = random.Next(inclusiveMin, exclusiveMax);
    // Drawn without bounds, so a narrow range does not shrink the set of later seeds.
    currentSeed = random.Next();
    return result;
}

float KorvelRandomizer::GetNextNormalized(int32_t& currentSeed) {
    Platform::Random random(currentSeed);
    const auto result = static_cast<float>(random.NextDouble());
    currentSeed = random.Next();
    return result;
}

int32_t KorvelRandomizer::GetRandom(int32_t seed) {
    return GetNext(seed);
}

int32_t KorvelRandomizer::GetRandom(int32_t seed, int32_t inclusiveMin, int32_t exclusiveMax) {
    return GetNext(seed, inclusiveMin, exclusiveMax);
}

float KorvelRandomizer::GetRandomNormalized(int32_t seed) {
    return GetNextNormalized(seed);
}

int32_t KorvelRandomizer::GetRandom() {
    return Platform::Random().Next();
}

int32_t KorvelRandomizer::GetRange(int32_t inclusiveMin, int32_t exclusiveMax) {
    // The advanced seed is dropped with this local.
    int32_t seed = GetRandom();
    return GetNext(seed, inclusiveMin, exclusiveMax);
}

}  // namespace Korvel::Shared
