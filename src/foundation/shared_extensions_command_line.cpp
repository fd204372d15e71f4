#include "foundation/shared_extensions_command_line.h"

#include <string>
#include <vector>

#include "platform/runtime/command_line.h"

namespace Korvel::Shared::SharedExtensions {

Platform::String ToCommandLineArgumentName(const Platform::String& name) {
    return Platform::String("-") + name;
}

bool HasCommandLineArgument(const Platform::String& name) {
    const std::string argumentName = ToCommandLineArgumentName(name).Value();
    for (const std::string& element : Platform::CommandLine::GetCommandLineArgs()) {
        if (element == argumentName) {
            return true;
        }
    }
    return false;
}

Platform::String GetArgumentValueFromCommandLineOrDefault(const Platform::String& name,
                                                          const Platform::String& defaultValue) {
    const std::string argumentName = ToCommandLineArgumentName(name).Value();
    const std::vector<std::string>& args = Platform::CommandLine::GetCommandLineArgs();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == argumentName) {
            return i + 1 < args.size() ? Platform::String(args[i + 1]) : defaultValue;
        }
    }
    return defaultValue;
}

}  // namespace Korvel::Shared::SharedExtensions
