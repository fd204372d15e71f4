#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "foundation/i_korvel_logger.h"
#include "foundation/is_null_or_default.h"
#include "foundation/shared_extensions_command_line.h"
#include "platform/runtime/format.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object_value.h"
#include "platform/runtime/time_span.h"

// Typed command-line arguments ("-Name value") for automated and developer runs. Nothing in the
// game reads them.
namespace Korvel::Services {

namespace Detail {

// The invariant parses of the arguments; false for text that does not parse completely or whose
// number is out of range. Surrounding white space is allowed.
bool TryParseSingle(std::string_view text, float& result);
bool TryParseDouble(std::string_view text, double& result);
// "true" or "false" in any letter case.
bool TryParseBoolean(std::string_view text, bool& result);

template <typename T>
Platform::String ValueText(const T& value) {
    if constexpr (std::is_same_v<T, Platform::String>) {
        return value;
    } else {
        return Platform::String(Platform::FormatValue(value, ""));
    }
}

}  // namespace Detail

template <typename T = void>
class Argument;

// An argument of any type.
template <>
class Argument<void> {
public:
    virtual ~Argument() = default;
    virtual Platform::String Name() const = 0;
    virtual bool HasValue() const = 0;
    virtual Platform::ObjectValue GetValue() const = 0;
    virtual Platform::String GetValueAsString() const = 0;
};

// An argument with a value of type T and its text conversions.
template <typename T>
class Argument : public Argument<> {
public:
    using ValueType = T;

    virtual T DefaultValue() const = 0;
    virtual T Get() const = 0;
    // The value's own text form (invariant culture).
    virtual Platform::String ConvertValueToString(const T& value) const { return Detail::ValueText(value); }
    virtual T ConvertStringToValue(const Platform::String& strValue) const = 0;

    Platform::ObjectValue GetValue() const override { return Platform::ObjectValue(Get()); }
};

// An argument read from the process's argument list. The default makes the round trip through its
// text form, so a default and a given value pass the same parser.
template <typename T, typename TSelf>
class CommandLineArgument : public Argument<T> {
public:
    bool HasValue() const override { return Shared::SharedExtensions::HasCommandLineArgument(this->Name()); }
    T Get() const override { return this->ConvertStringToValue(GetValueAsString()); }
    Platform::String GetValueAsString() const override {
        return Shared::SharedExtensions::GetArgumentValueFromCommandLineOrDefault(
            this->Name(), this->ConvertValueToString(this->DefaultValue()));
    }

    static const TSelf& StaticInstance() {
        static const TSelf instance;
        return instance;
    }
    static bool HasValidValue() { return StaticInstance().HasValue(); }
    static T GetDefaultValue() { return StaticInstance().DefaultValue(); }
    static T GetOrDefaultValue() { return StaticInstance().Get(); }
    static Platform::String GetName() { return StaticInstance().Name(); }
};

class AnimationSpeedArgument final : public CommandLineArgument<float, AnimationSpeedArgument> {
public:
    Platform::String Name() const override { return "AnimationSpeed"; }
    float DefaultValue() const override { return 1.0f; }
    float ConvertStringToValue(const Platform::String& strValue) const override;
};

// Without the argument, a new random identifier on every read.
class DeveloperLoginIdArgument final
    : public CommandLineArgument<Platform::String, DeveloperLoginIdArgument> {
public:
    Platform::String Name() const override { return "DeveloperLoginId"; }
    Platform::String DefaultValue() const override;
    Platform::String ConvertStringToValue(const Platform::String& strValue) const override {
        return strValue;
    }
};

class GameEnvironmentFactoryNameArgument final
    : public CommandLineArgument<Platform::String, GameEnvironmentFactoryNameArgument> {
public:
    Platform::String Name() const override { return "GameEnvironmentFactoryName"; }
    Platform::String DefaultValue() const override { return "EditorGameEnvironmentFactory"; }
    Platform::String ConvertStringToValue(const Platform::String& strValue) const override {
        return strValue;
    }
};

class GameViewFactoryNameArgument final
    : public CommandLineArgument<Platform::String, GameViewFactoryNameArgument> {
public:
    Platform::String Name() const override { return "GameViewFactoryName"; }
    Platform::String DefaultValue() const override { return "EngineGameViewFactory"; }
    Platform::String ConvertStringToValue(const Platform::String& strValue) const override {
        return strValue;
    }
};

// The boolean arguments: "true"/"false" in any case; anything else gives the default.
template <typename TSelf>
class BooleanCommandLineArgument : public CommandLineArgument<bool, TSelf> {
public:
    bool ConvertStringToValue(const Platform::String& strValue) const override {
        bool value = false;
        return Detail::TryParseBoolean(strValue.Value(), value) ? value : this->DefaultValue();
    }
};

class PerformanceArgument final : public BooleanCommandLineArgument<PerformanceArgument> {
public:
    Platform::String Name() const override { return "Performance"; }
    bool DefaultValue() const override { return false; }
};

class SavePerformanceToFileArgument final : public BooleanCommandLineArgument<SavePerformanceToFileArgument> {
public:
    Platform::String Name() const override { return "SavePerformanceToFile"; }
    bool DefaultValue() const override { return false; }
};

class SaveTestFailScreenshotArgument final
    : public BooleanCommandLineArgument<SaveTestFailScreenshotArgument> {
public:
    Platform::String Name() const override { return "SaveTestFailScreenshot"; }
    bool DefaultValue() const override { return true; }
};

class UseBackendForServiceRequestsArgument final
    : public BooleanCommandLineArgument<UseBackendForServiceRequestsArgument> {
public:
    Platform::String Name() const override { return "UseBackendForServiceRequests"; }
    bool DefaultValue() const override { return false; }
};

// Seconds as a number; text that is no number, or a number no duration can hold, gives the default.
class TimeoutArgument final : public CommandLineArgument<Platform::TimeSpan, TimeoutArgument> {
public:
    Platform::String Name() const override { return "Timeout"; }
    Platform::TimeSpan DefaultValue() const override { return Platform::TimeSpan::FromSeconds(20); }
    Platform::TimeSpan ConvertStringToValue(const Platform::String& strValue) const override;
    Platform::String ConvertValueToString(const Platform::TimeSpan& value) const override;
};

// Copies argument values into a named text store of the concrete setter's choosing.
template <typename TSelf>
class ArgumentSetter {
public:
    virtual ~ArgumentSetter() = default;

    virtual std::shared_ptr<Shared::IKorvelLogger> Logger() const = 0;
    // Stores `value` under `name`.
    virtual void SetValue(const Platform::String& name, const Platform::String& value) = 0;
    // The text stored under `name`, or null.
    virtual Platform::String GetValueOrDefault(const Platform::String& name) const = 0;

    static TSelf& StaticInstance() {
        static TSelf instance;
        return instance;
    }

    template <typename TArg>
    static void SetIfArgumentHasValue() {
        const TArg argument;
        if (argument.HasValue()) {
            StaticInstance().SetValue(argument.Name(), argument.GetValueAsString());
        }
    }

    template <typename TArg>
    static void SetToArgumentValue() {
        const TArg argument;
        StaticInstance().SetValue(argument.Name(), argument.GetValueAsString());
    }

    template <typename TArg>
    static void SetToDefault() {
        const TArg argument;
        StaticInstance().SetValue(argument.Name(), argument.ConvertValueToString(argument.DefaultValue()));
    }

    template <typename TArg>
    static void SetValue(const Platform::String& value) {
        const TArg argument;
        StaticInstance().SetValue(argument.Name(), value);
    }

    template <typename TArg, typename T = typename TArg::ValueType>
    requires(!std::is_same_v<T, Platform::String>) static void SetValue(const T& value) {
        const TArg argument;
        StaticInstance().SetValue(argument.Name(), argument.ConvertValueToString(value));
    }

    template <typename TArg, typename T = typename TArg::ValueType>
    static Platform::String ConvertValueToString(const T& value) {
        return TArg().ConvertValueToString(value);
    }

    template <typename TArg, typename T = typename TArg::ValueType>
    static T ConvertStringToValue(const Platform::String& str) {
        return TArg().ConvertStringToValue(str);
    }

    // The stored value; without one, `defaultValue` when present, else the argument's default.
    template <typename TArg, typename T = typename TArg::ValueType>
    static T GetValueOrDefault(const T& defaultValue) {
        const TArg argument;
        const Platform::String stored = StaticInstance().GetValueOrDefault(argument.Name());
        if (!stored.IsNull()) {
            return argument.ConvertStringToValue(stored);
        }
        if (!Shared::SharedExtensions::IsNullOrDefault(defaultValue)) {
            return defaultValue;
        }
        return argument.ConvertStringToValue(argument.ConvertValueToString(argument.DefaultValue()));
    }

    // The stored value; without one, stores the argument's default first.
    template <typename TArg, typename T = typename TArg::ValueType>
    static T GetValueOrSetDefault() {
        const TArg argument;
        const Platform::String stored = StaticInstance().GetValueOrDefault(argument.Name());
        if (!stored.IsNull()) {
            return argument.ConvertStringToValue(stored);
        }
        const Platform::String defaultText = argument.ConvertValueToString(argument.DefaultValue());
        StaticInstance().SetValue(argument.Name(), defaultText);
        return argument.ConvertStringToValue(defaultText);
    }

protected:
    static void LogGetValue(const Argument<>&, const Platform::String&) {}
    static void LogSetValue(const Argument<>&) {}
    static void LogSetValue(const Argument<>&, const Platform::String&) {}
};

}  // namespace Korvel::Services
