#include "platform/engine/input.h"

namespace Platform {

namespace {

Input*& InstalledInput() {
    static Input* installed = nullptr;
    return installed;
}

}  // namespace

Input& Input::Current() {
    if (Input* input = InstalledInput()) {
        return *input;
    }
    // No device attached: nothing is touched. Kept per thread so nobody shares writes.
    thread_local Input none;
    none = Input();
    return none;
}

Input::Scope::Scope(Input& input) : previous_(InstalledInput()) {
    InstalledInput() = &input;
}
Input::Scope::~Scope() {
    InstalledInput() = previous_;
}

}  // namespace Platform
