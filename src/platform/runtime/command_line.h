#pragma once

#include <string>
#include <vector>

namespace Platform {

// The process's argument list, the program itself first. main sets it once; tests replace it for a
// scope. Empty until set.
class CommandLine {
public:
    static const std::vector<std::string>& GetCommandLineArgs();
    static void Set(int argc, const char* const* argv);
    static void Set(std::vector<std::string> args);

    // Installs an argument list until destroyed, then restores the previous one.
    class Scope {
    public:
        explicit Scope(std::vector<std::string> args);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::vector<std::string> previous_;
    };
};

}  // namespace Platform
