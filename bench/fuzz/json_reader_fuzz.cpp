// libFuzzer target for the typed JSON reader: any input either reads or ends in JsonException, and
// whatever reads writes back to text that reads to the same text again.

#include <cstdlib>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "foundation/option_type.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"

namespace Fuzz {

// Empty on purpose: it gives Board's Model field an interface type, which Item and Board both
// declare to implement below.
struct IModel {};

struct Position {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const Position&) const = default;
};

// The values jump from 1 to 5, so numbers such as 3 fit the underlying type but have no name, a
// case the reader and writer both have to handle.
enum class Kind : int32_t { None = 0, Wood = 1, Stone = 5 };

// Mixes signed and unsigned integers of several widths with both floating-point sizes, so range
// limits and number formatting are exercised for each.
struct Item {
    Platform::String Id;
    int32_t Level = 0;
    Position Position;
    Kind Kind = Kind::None;
    double Progress = 0;
    float Scale = 0;
    uint8_t Small = 0;
    int64_t Big = 0;
    uint64_t Unsigned = 0;
    bool Locked = false;
    // Registered as the step after reading: a Level of -3 becomes 0, and 4 stays 4. Running it
    // again changes nothing, which the round-trip check depends on, since the written text is read
    // and clamped a second time.
    void Clamp() { Level = Level < 0 ? 0 : Level; }
    bool operator==(const Item&) const = default;
};

// Covers the container shapes: nested lists, arrays, optional values, untyped and interface-typed
// values, and maps whose keys are strings, enum values, integers or Guids and so must be turned
// into member names and back.
struct Board {
    Platform::String Name;
    Platform::List<Item> Items;
    Platform::Array<Position> Corners;
    Platform::List<Platform::List<int16_t>> Grid;
    std::map<Platform::String, int32_t> Counts;
    std::map<Kind, Platform::String> Names;
    std::map<int64_t, double> Weights;
    std::map<Platform::Guid, bool> Seen;
    Platform::DateTime Created;
    Platform::TimeSpan Cooldown;
    Platform::Guid Owner;
    Platform::Array<uint8_t> Bytes;
    std::optional<int32_t> Maybe;
    Korvel::Shared::Option<Position> Anchor;
    Platform::ObjectValue Anything;
    Platform::ObjectOf<IModel> Model;
    Platform::List<bool> Flags;
    // Computed from Items and registered as a property, not a field, so there is no stored value
    // that could disagree with the list.
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    bool operator==(const Board&) const = default;
};

}  // namespace Fuzz

// The registrations stand outside the Fuzz namespace and name their types in full. The strings are
// the names used for the types in place of the C++ ones, so changing one changes the text that
// typed JSON carries.
KORVEL_INTERFACE(Fuzz::IModel, "Korvel.Models.IModel", "Korvel.Models") {}
KORVEL_TYPE(Fuzz::Position, "Korvel.Services.BoardPosition", "Korvel.Models") {
    type.Field("X", &Self::X).Field("Y", &Self::Y);
}
KORVEL_ENUM(Fuzz::Kind, "Korvel.Models.Kind", "Korvel.Models") {
    type.Value("None", Fuzz::Kind::None).Value("Wood", Fuzz::Kind::Wood).Value("Stone", Fuzz::Kind::Stone);
}
// Each member has to be listed here to take part in the round trip; one added to the struct alone
// would go untested.
KORVEL_TYPE(Fuzz::Item, "Korvel.Models.MergeItemModel", "Korvel.Models") {
    type.Implements<Fuzz::IModel>()
        .Field("Id", &Self::Id)
        .Field("Level", &Self::Level)
        .Field("Position", &Self::Position)
        .Field("Kind", &Self::Kind)
        .Field("Progress", &Self::Progress)
        .Field("Scale", &Self::Scale)
        .Field("Small", &Self::Small)
        .Field("Big", &Self::Big)
        .Field("Unsigned", &Self::Unsigned)
        .Field("Locked", &Self::Locked)
        .AfterRead(&Self::Clamp);
}
// Count is registered through Property because it is a member function without storage.
KORVEL_TYPE(Fuzz::Board, "Korvel.Models.MergeBoardModel", "Korvel.Models") {
    type.Implements<Fuzz::IModel>()
        .Field("Name", &Self::Name)
        .Field("Items", &Self::Items)
        .Field("Corners", &Self::Corners)
        .Field("Grid", &Self::Grid)
        .Field("Counts", &Self::Counts)
        .Field("Names", &Self::Names)
        .Field("Weights", &Self::Weights)
        .Field("Seen", &Self::Seen)
        .Field("Created", &Self::Created)
        .Field("Cooldown", &Self::Cooldown)
        .Field("Owner", &Self::Owner)
        .Field("Bytes", &Self::Bytes)
        .Field("Maybe", &Self::Maybe)
        .Field("Anchor", &Self::Anchor)
        .Field("Anything", &Self::Anything)
        .Field("Model", &Self::Model)
        .Field("Flags", &Self::Flags)
        .Property("Count", &Self::Count);
}

namespace {

// libFuzzer treats an abort as a crash and saves the input that caused it; the message on stderr
// tells which check failed. Marked noreturn because control does not come back to Check.
[[noreturn]] void Crash(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// Reads, then checks that the written text is a fixed point of write(read(.)).
template <typename Read>
void Check(std::string_view input, Platform::JsonReadOptions read, const Read& reader) {
    // Declared outside the try block because the second pass reads it again.
    std::string first;
    try {
        first = reader(input, read);
    } catch (const Platform::JsonException&) {
        // Rejecting malformed input this way is a correct outcome, so the input is simply done.
        // Handlers are tried in order, so this one has to stand before the general one.
        return;
    } catch (const std::exception& error) {
        Crash("reading raised something other than JsonException:", error.what());
    }
    // Compares first with second, not with the input, because the first pass may rightly change
    // spacing or values. For an item list, a Level of -3 is written as 0 in first, and 0 must then
    // come out again in second. From here on any exception is a failure, since the text came from
    // the writer itself.
    try {
        const std::string second = reader(first, read);
        if (second != first) {
            Crash("text changed on a second round trip:", first + "\n---\n" + second);
        }
    } catch (const std::exception& error) {
        Crash("written text did not read back:", first + "\n---\n" + error.what());
    }
}

}  // namespace

// The bytes carry no terminating zero, so the view is built from pointer and size. A size of 0
// gives an empty view, which goes through the same checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Reading and writing switch together, so text written with type names is also read with them
    // honoured. Each input therefore goes through six checks: three root shapes, twice.
    for (const bool typed : {true, false}) {
        const Platform::JsonWriteOptions write{typed, typed};
        const Platform::JsonReadOptions read{typed};
        Check(input, read, [write](std::string_view text, Platform::JsonReadOptions options) {
            return Platform::WriteJson(Platform::ReadJson<Fuzz::Board>(text, options), write);
        });
        // A list as the root lets short inputs reach Item directly, without a board around them.
        Check(input, read, [write](std::string_view text, Platform::JsonReadOptions options) {
            return Platform::WriteJson(Platform::ReadJson<Platform::List<Fuzz::Item>>(text, options), write);
        });
        // No target type is given beyond ObjectValue, so the text alone decides what is built.
        Check(input, read, [write](std::string_view text, Platform::JsonReadOptions options) {
            const Platform::ObjectValue value = Platform::ReadJsonObject(text, Platform::TypeOf<Platform::ObjectValue>(), options);
            return Platform::WriteJson(value, write);
        });
    }
    // libFuzzer expects 0 from a target that has handled its input.
    return 0;
}
