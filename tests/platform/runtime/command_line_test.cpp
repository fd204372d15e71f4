/*
 * Checks that a scope swaps the process-wide command line for its own arguments and puts the
 * former ones back when it ends.
 */
#include "platform/runtime/command_line.h"

#include <gtest/gtest.h>

using Platform::CommandLine;

TEST(CommandLine, ScopeReplacesTheArgumentsAndRestoresThem) {
    const char* argv[] = {"quellmark", "-Timeout", "5"};
    CommandLine::Set(3, argv);
    {
        CommandLine::Scope scope({"test"});
        EXPECT_EQ(CommandLine::GetCommandLineArgs(), (std::vector<std::string>{"test"}));
    }
    EXPECT_EQ(CommandLine::GetCommandLineArgs(), (std::vector<std::string>{"quellmark", "-Timeout", "5"}));
    // The arguments outlive the test, so they are emptied for whichever test runs next.
    CommandLine::Set({});
}
