/*
 * Keeps the argument list in one function-local static, which Set replaces and Scope swaps out and
 * back.
 */
#include "platform/runtime/command_line.h"

#include <utility>

namespace Platform {
namespace {

std::vector<std::string>& Storage() {
    static std::vector<std::string> args;
    return args;
}

}  // namespace

const std::vector<std::string>& CommandLine::GetCommandLineArgs() {
    return Storage();
}

void CommandLine::Set(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        // A null entry becomes an empty string, so later arguments keep their index.
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    Set(std::move(args));
}

void CommandLine::Set(std::vector<std::string> args) {
    Storage() = std::move(args);
}

// The old list is moved out before the body overwrites the storage.
CommandLine::Scope::Scope(std::vector<std::string> args) : previous_(std::move(Storage())) {
    Storage() = std::move(args);
}

CommandLine::Scope::~Scope() {
    Storage() = std::move(previous_);
}

}  // namespace Platform
