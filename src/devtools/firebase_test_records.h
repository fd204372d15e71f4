/*
 * Holds two plain value records that are made with test values, converted to document maps and
 * read back through the type registry.
 */
#pragma once

#include <cstdint>

#include "data/model.h"
#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/dictionary.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/type_registry.h"

// The test records the document-store debug window writes and reads: one member of every kind the
// store holds.
namespace Korvel::Hacks {

// Sits in TestMergeItem directly, in a list and in a map, so one item takes the serializer through
// each way of nesting a record.
struct NestedField {
    int32_t Level = 0;
    Shared::SemanticVersion SemanticVersion;
    Platform::DateTime Time;
    bool operator==(const NestedField&) const = default;
};

struct TestMergeItem {
    Platform::String Id;
    int32_t Level = 0;
    NestedField Nested;
    Shared::SemanticVersion SemanticVersion;
    Platform::List<NestedField> NestedList;
    Platform::Dictionary<Platform::String, NestedField> NestedMap;
    Platform::Array<Platform::String> TestArray;
    bool TestBool = false;
    double TestDouble = 0;
    // Goes into a document widened to a double and is narrowed on reading, which gives back the
    // same float.
    float TestFloat = 0;
    Platform::List<Platform::String> TestList;
    int64_t TestLong = 0;
    Platform::Dictionary<Platform::String, Platform::String> TestMap;
    Platform::DateTime Time;
    bool operator==(const TestMergeItem&) const = default;
};

}  // namespace Korvel::Hacks

KORVEL_DECLARE_TYPE(Korvel::Hacks::NestedField);
KORVEL_DECLARE_TYPE(Korvel::Hacks::TestMergeItem);
