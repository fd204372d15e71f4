/*
 * Supplies the records that the JSON tests share, with the registrations that tie them to type
 * names and member names in the text. The structs hold plain data, and the blocks at the end tell
 * reader and writer which members exist, which interface a type implements and what runs after a
 * read. Names and member order are part of the expected texts in the tests, so a change here has
 * to be made there too.
 */
#pragma once

// Records shaped like the stored ones, for the JSON tests.

#include <map>
#include <optional>

#include "platform/runtime/object_value.h"
#include "platform/runtime/type_registry.h"

namespace JsonTest {

// An empty marker for typed slots. Resource and Everything are registered as implementing it and
// SemVer is not, which gives the tests a known type that such a slot must refuse.
struct IModel {};

struct SemVer {
    int32_t Major = 0;
    int32_t Minor = 0;
    int32_t Patch = 0;
    bool operator==(const SemVer&) const = default;
};

struct Resource {
    Platform::String ID;
    int32_t Amount = 0;
    bool Negative = false;
    // Normalises a negative amount into magnitude and sign, as the currency record does.
    void OnDeserialized() {
        // The sign is flipped, not set: -3 with Negative already true becomes 3 with false. An
        // amount of zero or more is left alone, so running the hook on a normalised record changes
        // nothing.
        if (Amount < 0) {
            Amount = -Amount;
            Negative = !Negative;
        }
    }
    bool operator==(const Resource&) const = default;
};

// Green is 2, not 1, so a mix-up of position and value shows. A member is written as the number, a
// dictionary key as the name.
enum class Colour : int32_t { Red = 0, Green = 2 };

struct Everything {
    SemVer Version;
    Platform::List<Resource> Resources;
    Platform::Array<int32_t> Numbers;
    Platform::List<Platform::List<int32_t>> Grid;
    Platform::Dictionary<Platform::String, int64_t> Counts;
    Platform::Dictionary<Colour, bool> Flags;
    double Ratio = 0;
    float Scale = 0;
    double Whole = 0;
    Platform::DateTime Utc;
    Platform::DateTime Local;
    Platform::DateTime Unspecified;
    Platform::TimeSpan Short;
    Platform::TimeSpan Long;
    Platform::TimeSpan Negative;
    Platform::Guid Id;
    // Left unset by the sample records, so it stays null, while Empty is given a list without
    // elements.
    Platform::List<int32_t> Missing;
    Platform::List<int32_t> Empty;
    Platform::String Name;
    Colour Tint = Colour::Red;
    std::optional<int32_t> Maybe;
    Platform::Array<uint8_t> Bytes;
    Platform::ObjectValue Boxed;

    // Computed from Numbers on each call and never stored. A null array adds nothing, so a default
    // record gives 0.
    int32_t Total() const {
        int32_t total = 0;
        for (int32_t n : Numbers) {
            total += n;
        }
        return total;
    }
    bool operator==(const Everything&) const = default;
};

}  // namespace JsonTest

KORVEL_INTERFACE(JsonTest::IModel, "Korvel.Models.IModel", "Korvel.Models") {}

KORVEL_TYPE(JsonTest::SemVer, "Korvel.Shared.TestSemanticVersion", "Korvel.Shared") {
    type.Field("Major", &Self::Major).Field("Minor", &Self::Minor).Field("Patch", &Self::Patch);
}

KORVEL_TYPE(JsonTest::Resource, "Korvel.Models.TestResourceModel", "Korvel.Models") {
    type.Implements<JsonTest::IModel>()
        .Field("ID", &Self::ID)
        .Field("Amount", &Self::Amount)
        .Field("Negative", &Self::Negative)
        .AfterRead(&Self::OnDeserialized);
}

KORVEL_ENUM(JsonTest::Colour, "Korvel.Shared.Colour", "Korvel.Shared") {
    type.Value("Red", JsonTest::Colour::Red).Value("Green", JsonTest::Colour::Green);
}

// Members are written in the order registered here. Total is a Property, not a Field: it is
// written, but a value for it in the text is ignored.
KORVEL_TYPE(JsonTest::Everything, "Korvel.Models.Everything", "Korvel.Models") {
    type.Implements<JsonTest::IModel>()
        .Field("Version", &Self::Version)
        .Field("Resources", &Self::Resources)
        .Field("Numbers", &Self::Numbers)
        .Field("Grid", &Self::Grid)
        .Field("Counts", &Self::Counts)
        .Field("Flags", &Self::Flags)
        .Field("Ratio", &Self::Ratio)
        .Field("Scale", &Self::Scale)
        .Field("Whole", &Self::Whole)
        .Field("Utc", &Self::Utc)
        .Field("Local", &Self::Local)
        .Field("Unspecified", &Self::Unspecified)
        .Field("Short", &Self::Short)
        .Field("Long", &Self::Long)
        .Field("Negative", &Self::Negative)
        .Field("Id", &Self::Id)
        .Field("Missing", &Self::Missing)
        .Field("Empty", &Self::Empty)
        .Field("Name", &Self::Name)
        .Field("Tint", &Self::Tint)
        .Field("Maybe", &Self::Maybe)
        .Field("Bytes", &Self::Bytes)
        .Field("Boxed", &Self::Boxed)
        .Property("Total", &Self::Total);
}
