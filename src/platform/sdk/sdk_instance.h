#pragma once

#include <memory>

namespace Platform::Sdk {

// Where the code reaches an SDK stand-in: the one installed by the innermost Scope (tests), else the
// process-wide one the program installs, else a default one that keeps everything in memory.
template <typename T>
class SdkInstance {
public:
    static T& Current() {
        if (Scoped() != nullptr) {
            return *Scoped();
        }
        if (!ProcessWide()) {
            ProcessWide() = std::make_shared<T>();
        }
        return *ProcessWide();
    }
    static void InstallProcessWide(std::shared_ptr<T> sdk) { ProcessWide() = std::move(sdk); }

    class Scope {
    public:
        explicit Scope(T& sdk) : previous_(Scoped()) { Scoped() = &sdk; }
        ~Scope() { Scoped() = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        T* previous_;
    };

private:
    static T*& Scoped() {
        static T* scoped = nullptr;
        return scoped;
    }
    static std::shared_ptr<T>& ProcessWide() {
        static std::shared_ptr<T> sdk;
        return sdk;
    }
};

}  // namespace Platform::Sdk
