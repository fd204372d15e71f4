#pragma once

#include "platform/runtime/nullable.h"

// The command-line lookups of SharedExtensions, over the process's argument list.
namespace Korvel::Shared::SharedExtensions {

// "-" + name.
Platform::String ToCommandLineArgumentName(const Platform::String& name);
// True when an element equals "-" + name exactly (case-sensitive).
bool HasCommandLineArgument(const Platform::String& name);
// The element after the first "-" + name; `defaultValue` when the name is missing or last.
Platform::String GetArgumentValueFromCommandLineOrDefault(const Platform::String& name,
                                                          const Platform::String& defaultValue);

}  // namespace Korvel::Shared::SharedExtensions
