#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The engine's frame profiler as its counters' readers see it: a recorder per counter, valid only
// where the platform offers that counter. The counters come from the process's own figures.
namespace Platform {

enum class ProfilerCategory { Memory, Render, Internal };

class ProfilerRecorder {
public:
    // Counters offered here: "Total Reserved Memory" and "Total Used Memory" (resident bytes of the
    // process), "Main Thread" (the last frame's time in nanoseconds) and "Object Count" (scene
    // objects of the current scene). Others, such as texture or mesh memory or draw calls, exist
    // only once something registered them; a recorder started before that stays invalid.
    static ProfilerRecorder StartNew(ProfilerCategory category, std::string counterName, int capacity = 1);

    using Counter = std::function<int64_t()>;
    // Offers a counter (the presenter's draw calls, say); replaces one of the same name.
    static void RegisterCounter(const std::string& counterName, Counter counter);
    static void UnregisterCounter(const std::string& counterName);

    ProfilerRecorder() = default;

    bool Valid() const { return static_cast<bool>(counter_); }
    const std::string& CounterName() const { return name_; }
    // The counter's current figure; 0 for an invalid recorder.
    int64_t LastValue() const { return counter_ ? counter_() : 0; }

private:
    std::string name_;
    Counter counter_;
};

}  // namespace Platform
