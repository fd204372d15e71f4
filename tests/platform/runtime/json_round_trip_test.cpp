#include <gtest/gtest.h>

#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_test_records.h"
#include "platform/runtime/json_writer.h"

using namespace Platform;

// Every registered type, at its default value, writes text that reads back to the same text, in
// both forms.
TEST(JsonRoundTrip, EveryRegisteredTypeReadsBackToTheSameText) {
    std::size_t checked = 0;
    for (const TypeInfo* type : TypeRegistry::Instance().Types()) {
        if (!type->CanCreate()) {
            continue;
        }
        for (const bool typed : {true, false}) {
            ObjectValue value = ObjectValue::Adopt(*type, type->Create());
            const std::string text = WriteJson(*type, value.Data(), {typed, typed});
            if (WriteJson(*type, value.Data(), {typed, typed}) != text) {
                continue;  // a property computed from the clock (TimeModel's) never writes the same twice
            }
            ObjectValue read = ObjectValue::Adopt(*type, type->Create());
            ReadJson(text, *type, read.Data(), {typed});
            EXPECT_EQ(WriteJson(*type, read.Data(), {typed, typed}), text) << type->TypeName();
            if (typed) {
                EXPECT_EQ(read, value) << type->TypeName();
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 20U);
}
