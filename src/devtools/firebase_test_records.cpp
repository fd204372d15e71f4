/*
 * Registers the fields of both test records with the type registry, under names that become the
 * keys in a stored document, because the serializer walks registered members instead of the C++
 * struct.
 */
#include "devtools/firebase_test_records.h"

KORVEL_DEFINE_TYPE(Korvel::Hacks::NestedField, "Korvel.Hacks.FirebaseFirestoreWindow+NestedField", "Korvel.Hacks") {
    type.Field("Level", &Self::Level).Field("SemanticVersion", &Self::SemanticVersion).Field("Time", &Self::Time);
}

KORVEL_DEFINE_TYPE(Korvel::Hacks::TestMergeItem, "Korvel.Hacks.FirebaseFirestoreWindow+TestMergeItem",
                   "Korvel.Hacks") {
    // A field missing from this chain would still count in operator== but would be neither written
    // to a document nor read back.
    type.Field("Id", &Self::Id)
        .Field("Level", &Self::Level)
        .Field("Nested", &Self::Nested)
        .Field("SemanticVersion", &Self::SemanticVersion)
        .Field("NestedList", &Self::NestedList)
        .Field("NestedMap", &Self::NestedMap)
        .Field("TestArray", &Self::TestArray)
        .Field("TestBool", &Self::TestBool)
        .Field("TestDouble", &Self::TestDouble)
        .Field("TestFloat", &Self::TestFloat)
        .Field("TestList", &Self::TestList)
        .Field("TestLong", &Self::TestLong)
        .Field("TestMap", &Self::TestMap)
        .Field("Time", &Self::Time);
}
