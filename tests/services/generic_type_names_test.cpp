/*
 * Checks that the type names written into JSON for generic types have one exact form and lead back
 * to the same type. The first test compares a table of C++ types with their expected names and
 * looks each name up again. The second walks the whole type registry and, for the generic types it
 * can create, writes an instance as JSON, reads it back and writes it again.
 */
#include <gtest/gtest.h>

#include <regex>

#include "data/data_envelopes.h"
#include "data/store_models.h"
#include "foundation/option_type.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_writer.h"
#include "services/result.h"

namespace {

using Korvel::Models::ResourceModel;
using Platform::TypeInfo;
using Platform::TypeOf;

// Every generic registered type writes and reads the name the other runtime gives it: one arity
// mark, then the bracketed arguments.
TEST(GenericTypeNames, AreWrittenAsTheRuntimeNamesThemAndReadBack) {
    // Holds the type by reference, because the lookup below compares addresses and not contents.
    struct Case {
        const TypeInfo& type;
        const char* name;
    };
    // Arguments nest: the last row puts the complete name of the list, with its own argument and
    // assembly, inside the brackets of Result. The array row has no arity mark, as it is named
    // after its element type with square brackets added.
    const Case cases[] = {
        {TypeOf<Korvel::Services::Result<ResourceModel>>(),
         "Korvel.Services.Result`1[[Korvel.Models.ResourceModel, Korvel.Models]], Korvel.Services"},
        {TypeOf<Korvel::Shared::Option<ResourceModel>>(),
         "Korvel.Shared.Option`1[[Korvel.Models.ResourceModel, Korvel.Models]], Korvel.Shared"},
        {TypeOf<Platform::List<ResourceModel>>(),
         "System.Collections.Generic.List`1[[Korvel.Models.ResourceModel, Korvel.Models]], mscorlib"},
        {TypeOf<Platform::Array<ResourceModel>>(), "Korvel.Models.ResourceModel[], Korvel.Models"},
        {TypeOf<Platform::Dictionary<Platform::String, int32_t>>(),
         "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Int32, mscorlib]], "
         "mscorlib"},
        {TypeOf<std::optional<int32_t>>(), "System.Nullable`1[[System.Int32, mscorlib]], mscorlib"},
        {TypeOf<Korvel::Models::ModelCollectionDTO<Korvel::Shared::IPlayerDataModel>>(),
         "Korvel.Models.ModelCollectionDTO`1[[Korvel.Shared.IPlayerDataModel, Korvel.Shared]], "
         "Korvel.Models"},
        {TypeOf<Korvel::Services::Result<Platform::List<ResourceModel>>>(),
         "Korvel.Services.Result`1[[System.Collections.Generic.List`1[[Korvel.Models.ResourceModel, "
         "Korvel.Models]], mscorlib]], Korvel.Services"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.TypeName(), c.name);
        // The registry must return the identical type object, so a second registration under the
        // same name would fail here.
        EXPECT_EQ(Platform::TypeRegistry::Instance().Find(c.name), &c.type) << c.name;
    }
    // The short name drops namespace, arguments and assembly but keeps the arity mark.
    EXPECT_EQ(TypeOf<Korvel::Services::Result<ResourceModel>>().Name(), "Result`1");
}

TEST(GenericTypeNames, EveryRegisteredGenericTypeHasOneArityMarkAndRoundTripsItsText) {
    // Matches a backtick, digits and another backtick, which is what an arity mark added twice
    // looks like.
    const std::regex doubled("`[0-9]+`");
    int generic = 0;
    for (const TypeInfo* type : Platform::TypeRegistry::Instance().Types()) {
        const std::string& name = type->TypeName();
        if (name.find('`') == std::string::npos) {
            continue;
        }
        ++generic;
        EXPECT_FALSE(std::regex_search(name, doubled)) << name;
        EXPECT_EQ(Platform::CanonicalTypeName(name), name);
        // Types that are not indexed are left out of the lookup by name, but the other checks
        // still apply to them.
        if (type->IsIndexed()) {
            EXPECT_EQ(Platform::TypeRegistry::Instance().Find(name), type) << name;
        }
        // Types that cannot be created, or are neither record, list nor dictionary, have only
        // their name checked.
        if (!type->CanCreate() ||
            (type->Kind() != Platform::TypeKind::Record && type->Kind() != Platform::TypeKind::List &&
             type->Kind() != Platform::TypeKind::Dictionary)) {
            continue;
        }
        Platform::ObjectValue value = Platform::ObjectValue::Adopt(*type, type->Create());
        // A newly created list or dictionary is made present before it is written, since the text
        // is expected to carry its type name.
        if (type->Kind() == Platform::TypeKind::List) {
            type->List().MakePresent(value.Data());
        } else if (type->Kind() == Platform::TypeKind::Dictionary) {
            type->Dictionary().MakePresent(value.Data());
        }
        const std::string text = Platform::WriteJson(*type, value.Data());
        EXPECT_NE(text.find("\"$type\": \"" + name + "\""), std::string::npos) << text;
        const Platform::ObjectValue read = Platform::ReadJsonObject(text);
        EXPECT_EQ(read.Type(), type) << name;
        // Comparing the two texts works for every kind of type here without needing an equality
        // for each.
        EXPECT_EQ(Platform::WriteJson(*read.Type(), read.Data()), text);
    }
    // Keeps the test from passing with nothing checked if the registry were empty or nearly so.
    EXPECT_GT(generic, 5);
}

}  // namespace
