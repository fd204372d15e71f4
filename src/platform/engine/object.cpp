#include "platform/engine/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

#include "platform/engine/scene_change_stamp.h"

namespace Platform {

namespace {

int NextInstanceId() {
    // Identity only: ids never repeat within a process, whichever scene makes the object.
    static std::atomic<int> next{1};
    return next.fetch_add(1);
}

}  // namespace

void Object::MarkFreed() {
    freed_ = true;
    // Whoever takes a freed object out of a scene marks where it was.
    SceneChangeStamp::BumpPlaced();
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Strip template arguments, then the namespaces.
    if (const size_t angle = name.find('<'); angle != std::string::npos) {
        name.erase(angle);
    }
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) {
        name.erase(0, colon + 2);
    }
    return name;
}

Object::Object() : instanceId_(NextInstanceId()) {}
Object::Object(const Object&) : std::enable_shared_from_this<Object>(), instanceId_(NextInstanceId()) {}
Object::~Object() = default;

}  // namespace Platform
