/*
 * Pins down how named process arguments are found, parsed and turned back into text, and how an
 * ArgumentSetter moves those texts into a store. Tests that need a certain command line build it
 * with Arguments() and hold the returned scope in a local while they read. The argument types are
 * then queried through static calls, which see that list. The setter tests share one MapSetter
 * instance, so each clears it before use.
 */
#include "foundation/command_line_arguments.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/shared_extensions_command_line.h"
#include "platform/runtime/command_line.h"

using namespace Korvel::Services;
using Korvel::Shared::SharedExtensions::GetArgumentValueFromCommandLineOrDefault;
using Korvel::Shared::SharedExtensions::HasCommandLineArgument;
using Korvel::Shared::SharedExtensions::ToCommandLineArgumentName;
using Platform::CommandLine;
using Platform::String;
using Platform::TimeSpan;

namespace {

// Puts a program name in front, as in argv, so the given texts start at index 1. The result must
// be kept in a named local: a discarded scope would be destroyed at the end of its statement,
// before any lookup ran.
CommandLine::Scope Arguments(std::vector<std::string> rest) {
    rest.insert(rest.begin(), "quellmark");
    return CommandLine::Scope(std::move(rest));
}

// A setter keeping text values by name, as a concrete setter would.
class MapSetter : public ArgumentSetter<MapSetter> {
public:
    std::shared_ptr<Korvel::Shared::IKorvelLogger> Logger() const override { return nullptr; }
    void SetValue(const String& name, const String& value) override { values[name.Value()] = value; }
    // A name that was not stored gives a null String, not an empty one. ReadsWithDefaults takes
    // this path when it expects the fallback values.
    String GetValueOrDefault(const String& name) const override {
        const auto found = values.find(name.Value());
        return found == values.end() ? String(nullptr) : found->second;
    }
    std::map<std::string, String> values;
};

using Setter = ArgumentSetter<MapSetter>;

}  // namespace

// The lookup adds the hyphen itself, so "5" is not found although it stands in the list as a
// value. "-performance" does not answer for "Performance" because case counts. "-Last" is present
// but has nothing after it, so its value is the caller's default "d".
TEST(SharedExtensions, CommandLineLookupsMatchHyphenatedNamesExactly) {
    auto scope = Arguments({"-Timeout", "5", "-performance", "true", "-Last"});
    EXPECT_EQ(ToCommandLineArgumentName("Timeout"), String("-Timeout"));
    EXPECT_TRUE(HasCommandLineArgument("Timeout"));
    EXPECT_FALSE(HasCommandLineArgument("Performance"));
    EXPECT_FALSE(HasCommandLineArgument("5"));
    EXPECT_EQ(GetArgumentValueFromCommandLineOrDefault("Timeout", "d"), String("5"));
    EXPECT_EQ(GetArgumentValueFromCommandLineOrDefault("Performance", "d"), String("d"));
    EXPECT_EQ(GetArgumentValueFromCommandLineOrDefault("Last", "d"), String("d"));
    EXPECT_TRUE(HasCommandLineArgument("Last"));
}

TEST(SharedExtensions, TheFirstOccurrenceOfANameWins) {
    auto scope = Arguments({"-Timeout", "5", "-Timeout", "9"});
    EXPECT_EQ(GetArgumentValueFromCommandLineOrDefault("Timeout", "d"), String("5"));
}

TEST(CommandLineArgument, DefaultsWithoutArguments) {
    auto scope = Arguments({});
    EXPECT_EQ(TimeoutArgument::GetOrDefaultValue(), TimeSpan::FromSeconds(20));
    // The text form of a duration is its plain number of seconds, "20" here, the same form that is
    // accepted on the command line.
    EXPECT_EQ(TimeoutArgument::StaticInstance().GetValueAsString(), String("20"));
    EXPECT_FALSE(TimeoutArgument::HasValidValue());
    EXPECT_EQ(AnimationSpeedArgument::GetOrDefaultValue(), 1.0f);
    EXPECT_EQ(AnimationSpeedArgument::StaticInstance().GetValueAsString(), String("1"));
    EXPECT_EQ(GameEnvironmentFactoryNameArgument::GetOrDefaultValue(),
              String("EditorGameEnvironmentFactory"));
    EXPECT_EQ(GameViewFactoryNameArgument::GetOrDefaultValue(), String("EngineGameViewFactory"));
    EXPECT_FALSE(PerformanceArgument::GetOrDefaultValue());
    EXPECT_EQ(PerformanceArgument::StaticInstance().GetValueAsString(), String("False"));
    EXPECT_FALSE(SavePerformanceToFileArgument::GetOrDefaultValue());
    EXPECT_TRUE(SaveTestFailScreenshotArgument::GetOrDefaultValue());
    EXPECT_FALSE(UseBackendForServiceRequestsArgument::GetOrDefaultValue());
}

// Runs without a scope, since only declared names and defaults are read. DeveloperLoginId has its
// name checked but not its default, which differs at each read.
TEST(CommandLineArgument, NamesAndDefaultsAreTheDeclaredOnes) {
    EXPECT_EQ(AnimationSpeedArgument::GetName(), String("AnimationSpeed"));
    EXPECT_EQ(DeveloperLoginIdArgument::GetName(), String("DeveloperLoginId"));
    EXPECT_EQ(GameEnvironmentFactoryNameArgument::GetName(), String("GameEnvironmentFactoryName"));
    EXPECT_EQ(GameViewFactoryNameArgument::GetName(), String("GameViewFactoryName"));
    EXPECT_EQ(PerformanceArgument::GetName(), String("Performance"));
    EXPECT_EQ(SavePerformanceToFileArgument::GetName(), String("SavePerformanceToFile"));
    EXPECT_EQ(SaveTestFailScreenshotArgument::GetName(), String("SaveTestFailScreenshot"));
    EXPECT_EQ(TimeoutArgument::GetName(), String("Timeout"));
    EXPECT_EQ(UseBackendForServiceRequestsArgument::GetName(), String("UseBackendForServiceRequests"));
    EXPECT_TRUE(SaveTestFailScreenshotArgument::GetDefaultValue());
    EXPECT_EQ(TimeoutArgument::GetDefaultValue(), TimeSpan::FromSeconds(20));
}

TEST(CommandLineArgument, GivenValuesAreParsed) {
    // Spaces around numbers and flags are ignored, and so is the case of a flag: " 2.5 " reads as
    // 2.5 and " TRUE " as true.
    auto scope = Arguments({"-Timeout", "7.5", "-AnimationSpeed", " 2.5 ", "-Performance", " TRUE ",
                            "-GameViewFactoryName", "HeadlessGameViewFactory", "-DeveloperLoginId", "dev-1"});
    EXPECT_EQ(TimeoutArgument::GetOrDefaultValue(), TimeSpan::FromSeconds(7.5));
    EXPECT_EQ(AnimationSpeedArgument::GetOrDefaultValue(), 2.5f);
    EXPECT_TRUE(PerformanceArgument::GetOrDefaultValue());
    EXPECT_TRUE(PerformanceArgument::HasValidValue());
    EXPECT_EQ(GameViewFactoryNameArgument::GetOrDefaultValue(), String("HeadlessGameViewFactory"));
    EXPECT_EQ(DeveloperLoginIdArgument::GetOrDefaultValue(), String("dev-1"));
}

TEST(CommandLineArgument, UnparsableValuesGiveTheDefault) {
    // One command line with the value expected from all three arguments. A row sets a single
    // argument, so the other two columns also show that a bad text for one does not disturb the
    // rest.
    struct Case {
        std::vector<std::string> args;
        float animationSpeed;
        TimeSpan timeout;
        bool saveScreenshot;
    };
    const TimeSpan twenty = TimeSpan::FromSeconds(20);
    // Not every odd text falls back: "-3" parses, so the timeout becomes minus three seconds,
    // while "ten", "NaN" and "1e300" give the default of twenty.
    const std::vector<Case> cases = {
        {{"-AnimationSpeed", "abc"}, 1.0f, twenty, true},
        {{"-AnimationSpeed", "1,5"}, 15.0f, twenty, true},  // "," is the invariant group separator
        {{"-Timeout", "ten"}, 1.0f, twenty, true},
        {{"-Timeout", "1e300"}, 1.0f, twenty, true},  // no duration holds it
        {{"-Timeout", "NaN"}, 1.0f, twenty, true},
        {{"-Timeout", "-3"}, 1.0f, TimeSpan::FromSeconds(-3), true},
        {{"-SaveTestFailScreenshot", "yes"}, 1.0f, twenty, true},
        {{"-SaveTestFailScreenshot", "false"}, 1.0f, twenty, false},
    };
    for (const Case& c : cases) {
        auto scope = Arguments(c.args);
        // The failure message prints args[1], the value text, so each row needs both a name and a
        // value.
        EXPECT_EQ(AnimationSpeedArgument::GetOrDefaultValue(), c.animationSpeed) << c.args[1];
        EXPECT_EQ(TimeoutArgument::GetOrDefaultValue(), c.timeout) << c.args[1];
        EXPECT_EQ(SaveTestFailScreenshotArgument::GetOrDefaultValue(), c.saveScreenshot) << c.args[1];
    }
}

// HasValidValue is true as soon as the name is present, even with no value behind it. The text
// then comes from the default, "False", so a bare "-Performance" does not switch the flag on.
TEST(CommandLineArgument, ANameAsTheLastElementHasTheDefaultText) {
    auto scope = Arguments({"-Performance"});
    EXPECT_TRUE(PerformanceArgument::HasValidValue());
    EXPECT_EQ(PerformanceArgument::StaticInstance().GetValueAsString(), String("False"));
    EXPECT_FALSE(PerformanceArgument::GetOrDefaultValue());
}

// The element after a name is its value even when it looks like a name itself. "-Timeout" is no
// boolean, so Performance falls back to false, yet the element is not used up: the search for
// Timeout still finds it and reads 5.
TEST(CommandLineArgument, AFollowingNameIsTakenAsTheValue) {
    auto scope = Arguments({"-Performance", "-Timeout", "5"});
    EXPECT_EQ(PerformanceArgument::StaticInstance().GetValueAsString(), String("-Timeout"));
    EXPECT_FALSE(PerformanceArgument::GetOrDefaultValue());
    EXPECT_EQ(TimeoutArgument::GetOrDefaultValue(), TimeSpan::FromSeconds(5));
}

TEST(CommandLineArgument, NamesAreCaseSensitive) {
    auto scope = Arguments({"-performance", "true"});
    EXPECT_FALSE(PerformanceArgument::HasValidValue());
    EXPECT_FALSE(PerformanceArgument::GetOrDefaultValue());
}

// A caller that needs one stable id must keep the first result, because a second read makes
// another. The 36 characters are 32 hexadecimal digits and four hyphens.
TEST(CommandLineArgument, DeveloperLoginIdDefaultIsNewOnEveryRead) {
    auto scope = Arguments({});
    const String first = DeveloperLoginIdArgument::GetOrDefaultValue();
    const String second = DeveloperLoginIdArgument::GetOrDefaultValue();
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 36u);
    EXPECT_TRUE(Platform::Guid::TryParse(first.Value()).has_value());
}

TEST(CommandLineArgument, GetValueHoldsTheTypedValue) {
    auto scope = Arguments({"-Timeout", "3"});
    // Read through the untyped base, the value arrives as an ObjectValue holding a TimeSpan, not
    // the text "3".
    const Argument<>& argument = TimeoutArgument::StaticInstance();
    const Platform::ObjectValue value = argument.GetValue();
    EXPECT_EQ(value.As<TimeSpan>(), TimeSpan::FromSeconds(3));
}

TEST(ArgumentSetter, CopiesArgumentTextsIntoItsStore) {
    auto scope = Arguments({"-Timeout", "4"});
    // This is the same object that the static Setter calls below write to. It outlives the test,
    // so entries left by another test must be cleared first.
    MapSetter& store = Setter::StaticInstance();
    store.values.clear();

    // Performance is not on the command line, so nothing is stored; Timeout is, and its text "4"
    // is copied.
    Setter::SetIfArgumentHasValue<PerformanceArgument>();
    EXPECT_EQ(store.values.count("Performance"), 0u);
    Setter::SetIfArgumentHasValue<TimeoutArgument>();
    EXPECT_EQ(store.values.at("Timeout"), String("4"));

    // Unlike SetIfArgumentHasValue, this writes even when the argument is absent, and stores the
    // default text.
    Setter::SetToArgumentValue<PerformanceArgument>();
    EXPECT_EQ(store.values.at("Performance"), String("False"));
    // The declared default is written although the command line says 4, replacing the "4" stored
    // above.
    Setter::SetToDefault<TimeoutArgument>();
    EXPECT_EQ(store.values.at("Timeout"), String("20"));
    // A typed value is converted to text before it is stored, 1.5 seconds as "1.5"; the String
    // overload below stores its text as given.
    Setter::SetValue<TimeoutArgument>(TimeSpan::FromSeconds(1.5));
    EXPECT_EQ(store.values.at("Timeout"), String("1.5"));
    Setter::SetValue<TimeoutArgument>(String("9"));
    EXPECT_EQ(store.values.at("Timeout"), String("9"));
    EXPECT_EQ(Setter::ConvertStringToValue<TimeoutArgument>("2"), TimeSpan::FromSeconds(2));
    EXPECT_EQ(Setter::ConvertValueToString<SaveTestFailScreenshotArgument>(true), String("True"));
}

TEST(ArgumentSetter, ReadsWithDefaults) {
    MapSetter& store = Setter::StaticInstance();
    store.values.clear();

    // With nothing stored, the caller's fallback is used. A default-constructed TimeSpan counts as
    // no fallback and gives the declared 20 seconds, so it cannot be requested as a result this
    // way.
    EXPECT_EQ(Setter::GetValueOrDefault<TimeoutArgument>(TimeSpan::FromSeconds(3)), TimeSpan::FromSeconds(3));
    EXPECT_EQ(Setter::GetValueOrDefault<TimeoutArgument>(TimeSpan()), TimeSpan::FromSeconds(20));
    EXPECT_TRUE(store.values.empty());

    // GetValueOrSetDefault also writes the default it returns, whereas the two GetValueOrDefault
    // reads above left the store empty.
    EXPECT_EQ(Setter::GetValueOrSetDefault<TimeoutArgument>(), TimeSpan::FromSeconds(20));
    EXPECT_EQ(store.values.at("Timeout"), String("20"));

    // Once a text is stored it wins over both the caller's fallback of 3 and the declared default
    // of 20.
    store.values["Timeout"] = "6";
    EXPECT_EQ(Setter::GetValueOrDefault<TimeoutArgument>(TimeSpan::FromSeconds(3)), TimeSpan::FromSeconds(6));
    EXPECT_EQ(Setter::GetValueOrSetDefault<TimeoutArgument>(), TimeSpan::FromSeconds(6));
}
