/*
 * Keeps one table of named counter functions for the process and starts recorders from it. A
 * recorder copies the function it finds when it starts, so registering or removing a name later
 * does not reach recorders already running. Nothing is sampled in the background: reading a value
 * calls the function at that moment.
 */
#include "platform/engine/profiler_recorder.h"

#include <unistd.h>

#include <fstream>
#include <map>

#include "platform/engine/engine_time.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"

namespace Platform {

namespace {

// The second figure in statm is resident memory in pages, hence the page size: 2,560 pages of
// 4,096 bytes give 10,485,760. A failed read gives 0.
int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0;
    int64_t resident = 0;
    if (!(statm >> size >> resident)) {
        return 0;
    }
    return resident * static_cast<int64_t>(::sysconf(_SC_PAGESIZE));
}

// Counts the object itself plus its whole subtree, so a root with two childless children gives 3.
int64_t CountObjects(const SceneObject& object) {
    int64_t count = 1;
    for (const auto& child : object.Children()) {
        count += CountObjects(*child);
    }
    return count;
}

std::map<std::string, ProfilerRecorder::Counter>& Counters() {
    static std::map<std::string, ProfilerRecorder::Counter> counters{
        {"Total Reserved Memory", ResidentBytes},
        {"Total Used Memory", ResidentBytes},
        {"Main Thread",
         [] { return static_cast<int64_t>(static_cast<double>(EngineTime::UnscaledDeltaTime()) * 1e9); }},
        {"Object Count",
         [] {
             // Checked first because Scene::Current() throws when no scene is installed.
             if (!Scene::HasCurrent()) {
                 return int64_t{0};
             }
             int64_t count = 0;
             for (const auto& root : Scene::Current().Roots()) {
                 count += CountObjects(*root);
             }
             return count;
         }},
    };
    return counters;
}

}  // namespace

ProfilerRecorder ProfilerRecorder::StartNew(ProfilerCategory, std::string counterName, int) {
    ProfilerRecorder recorder;
    const auto found = Counters().find(counterName);
    if (found != Counters().end()) {
        recorder.counter_ = found->second;
    }
    recorder.name_ = std::move(counterName);
    return recorder;
}

void ProfilerRecorder::RegisterCounter(const std::string& counterName, Counter counter) {
    Counters()[counterName] = std::move(counter);
}

void ProfilerRecorder::UnregisterCounter(const std::string& counterName) {
    Counters().erase(counterName);
}

}  // namespace Platform
