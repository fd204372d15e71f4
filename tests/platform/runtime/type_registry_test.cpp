/*
 * Registers a small set of C++ types under stored type names and checks what the registry and
 * ObjectValue do with them. The structs come first, then the registration blocks that give each a
 * name, an assembly, members and interfaces, then the tests that query them. TypeOf leads from a
 * C++ type to its TypeInfo, and Find leads there from a name. ObjectValue relies on the same
 * information for its casts and interface checks. The order of the registration blocks matters,
 * since one test expects types back in that order.
 */
#include "platform/runtime/type_registry.h"

#include <gtest/gtest.h>

#include "platform/runtime/object_value.h"

namespace RegistryTest {

// None of the structs here inherits from these interfaces in C++. The relation exists only through
// the Implements calls in the registrations.
struct IModel {};
struct IPlayerDataModel {};
struct IOther {};

struct SemVer {
    int32_t Major = 0;
    int32_t Minor = 0;
    bool operator==(const SemVer&) const = default;
};

struct Outer {
    struct Nested {
        int32_t Value = 0;
        bool operator==(const Nested&) const = default;
    };
};

struct Player {
    Platform::String Name;
    int32_t Level = 0;
    SemVer Version;
    Platform::List<Outer::Nested> Friends;
    Platform::String Id() const { return "Player"; }
    // Registered below as the AfterRead hook; it raises a negative level to 0.
    void Fix() { Level = Level < 0 ? 0 : Level; }
    bool operator==(const Player&) const = default;
};


// Has no fields: its named values live only in the registration.
struct Constants {
    bool operator==(const Constants&) const = default;
};

// The gap before 2 lets a test tell a stored value from a position in the list.
enum class Colour { Red = 0, Green = 2 };

}  // namespace RegistryTest

KORVEL_INTERFACE(RegistryTest::IModel, "Korvel.Models.ITestModel", "Korvel.Models") {}
// The macro supplies type, and in the KORVEL_TYPE blocks also Self, to the body that follows.
KORVEL_INTERFACE(RegistryTest::IPlayerDataModel, "Korvel.Models.ITestPlayerDataModel", "Korvel.Models") {
    type.Implements<RegistryTest::IModel>();
}
KORVEL_INTERFACE(RegistryTest::IOther, "Korvel.Models.IOther", "Korvel.Models") {}

KORVEL_TYPE(RegistryTest::SemVer, "Korvel.Shared.TestVersion", "Korvel.Shared") {
    type.Field("Major", &Self::Major).Field("Minor", &Self::Minor);
}

// The assembly, given last, differs from the namespace in the name, so neither can be derived from
// the other. IModel is not listed because it follows from IPlayerDataModel.
KORVEL_TYPE(RegistryTest::Player, "Korvel.Models.TestPlayerModel", "Korvel.Views.Engine") {
    type.Implements<RegistryTest::IPlayerDataModel>()
        .Field("Name", &Self::Name)
        .Field("Level", &Self::Level)
        .Field("Version", &Self::Version)
        .Field("Friends", &Self::Friends)
        .Property("Id", &Self::Id)
        .AfterRead(&Self::Fix);
}

KORVEL_TYPE(RegistryTest::Outer::Nested, "Korvel.Services.Outer+Nested", "Korvel.Services") {
    type.Implements<RegistryTest::IModel>().Field("Value", &Self::Value);
}

KORVEL_TYPE(RegistryTest::Constants, "Korvel.Shared.Keys", "Korvel.Shared") {
    // The two values have different types, and each constant keeps its own: the literal is stored
    // as a String, the number as an int32_t.
    type.Constant("First", "one").Constant("Count", 2);
}

KORVEL_ENUM(RegistryTest::Colour, "Korvel.Shared.TestColour", "Korvel.Shared") {
    type.Value("Red", RegistryTest::Colour::Red).Value("Green", RegistryTest::Colour::Green);
}

using namespace Platform;
using namespace RegistryTest;

TEST(TypeRegistry, NamesFollowTheStoredForm) {
    struct Case {
        const TypeInfo& type;
        std::string typeName;
        std::string name;
    };
    // An array keeps the assembly of its element type, while a generic list belongs to mscorlib
    // and names the element's assembly inside the brackets. The short name drops the namespace,
    // the enclosing type and the generic arguments, so Outer+Nested becomes Nested.
    const Case cases[] = {
        {TypeOf<int32_t>(), "System.Int32, mscorlib", "Int32"},
        {TypeOf<String>(), "System.String, mscorlib", "String"},
        {TypeOf<DateTime>(), "System.DateTime, mscorlib", "DateTime"},
        {TypeOf<Array<uint8_t>>(), "System.Byte[], mscorlib", "Byte[]"},
        {TypeOf<Player>(), "Korvel.Models.TestPlayerModel, Korvel.Views.Engine", "TestPlayerModel"},
        {TypeOf<Outer::Nested>(), "Korvel.Services.Outer+Nested, Korvel.Services", "Nested"},
        {TypeOf<List<Outer::Nested>>(),
         "System.Collections.Generic.List`1[[Korvel.Services.Outer+Nested, Korvel.Services]], mscorlib", "List`1"},
        {TypeOf<Array<SemVer>>(), "Korvel.Shared.TestVersion[], Korvel.Shared", "TestVersion[]"},
        {TypeOf<List<List<int32_t>>>(),
         "System.Collections.Generic.List`1[[System.Collections.Generic.List`1[[System.Int32, mscorlib]], "
         "mscorlib]], mscorlib",
         "List`1"},
        {TypeOf<Dictionary<String, double>>(),
         "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[System.Double, mscorlib]], mscorlib",
         "Dictionary`2"},
        {TypeOf<std::optional<int64_t>>(), "System.Nullable`1[[System.Int64, mscorlib]], mscorlib", "Nullable`1"},
        {TypeOf<ObjectValue>(), "System.Object, mscorlib", "Object"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type.TypeName(), c.typeName);
        EXPECT_EQ(c.type.Name(), c.name) << c.typeName;
    }
}

TEST(TypeRegistry, MembersInDeclarationOrderWithComputedPropertiesReadOnly) {
    const TypeInfo& type = TypeOf<Player>();
    std::vector<std::string> names;
    for (const auto& member : type.Members()) {
        names.push_back(member.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Level", "Version", "Friends", "Id"}));
    EXPECT_TRUE(type.FindMember("Level")->CanWrite());
    EXPECT_FALSE(type.FindMember("Id")->CanWrite());
    // Member lookup ignores case and yields the same member object; an unknown name gives null.
    EXPECT_EQ(type.FindMember("level"), type.FindMember("Level"));
    EXPECT_EQ(type.FindMember("Missing"), nullptr);

    Player player;
    player.Level = 7;
    EXPECT_EQ(type.FindMember("Level")->GetAs<int32_t>(&player), 7);
    EXPECT_EQ(type.FindMember("Id")->GetAs<String>(&player), "Player");
    // The requested type must match the field: a number is not converted to text.
    EXPECT_THROW(type.FindMember("Level")->GetAs<String>(&player), InvalidCastException);
}

TEST(TypeRegistry, AssignabilityAndDerivedTypesInRegistrationOrder) {
    EXPECT_TRUE(TypeOf<Player>().Implements<IPlayerDataModel>());
    EXPECT_TRUE(TypeOf<Player>().Implements<IModel>());
    EXPECT_FALSE(TypeOf<Player>().Implements<IOther>());
    EXPECT_FALSE(TypeOf<SemVer>().Implements<IModel>());
    // A type registered without interfaces is still assignable to the object type.
    EXPECT_TRUE(TypeOf<SemVer>().IsAssignableTo(TypeOf<ObjectValue>()));

    std::vector<std::string> models;
    for (const TypeInfo* type : TypeRegistry::Instance().TypesAssignableTo(TypeOf<IModel>())) {
        models.push_back(type->FullName());
    }
    // The interface itself is part of the result, and so are types that reach it through another
    // interface. Moving a registration block above changes this list.
    EXPECT_EQ(models, (std::vector<std::string>{"Korvel.Models.ITestModel", "Korvel.Models.ITestPlayerDataModel",
                                                "Korvel.Models.TestPlayerModel", "Korvel.Services.Outer+Nested"}));
}

TEST(TypeRegistry, FindsTypesByTheNamesOtherRuntimesWrite) {
    auto& registry = TypeRegistry::Instance();
    const TypeInfo& list = TypeOf<List<Outer::Nested>>();
    // Addresses are compared, because each type has a single TypeInfo.
    EXPECT_EQ(registry.Find("Korvel.Models.TestPlayerModel, Korvel.Views.Engine"), &TypeOf<Player>());
    EXPECT_EQ(registry.Find("Korvel.Models.TestPlayerModel, Korvel.Views.Engine, Version=1.0.0.0, Culture=neutral, "
                            "PublicKeyToken=null"),
              &TypeOf<Player>());
    // Version, culture and key token are ignored even inside generic arguments, and
    // System.Private.CoreLib is accepted in place of mscorlib.
    EXPECT_EQ(registry.Find("System.Collections.Generic.List`1[[Korvel.Services.Outer+Nested, Korvel.Services, "
                            "Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]], System.Private.CoreLib"),
              &list);
    EXPECT_EQ(registry.Find("System.Int32, System.Private.CoreLib, Version=4.0.0.0, Culture=neutral, "
                            "PublicKeyToken=7cec85d7bea7798e"),
              &TypeOf<int32_t>());
    // A wrong or absent assembly, an unregistered type and unbalanced brackets all give null
    // rather than an exception.
    for (const char* unknown : {"Korvel.Models.TestPlayerModel, Korvel.Models", "Korvel.Models.TestPlayerModel", "",
                                "System.Diagnostics.Process, System", "A`1[[B, C]", "A`1[[B, C]], ", "[[", ",",
                                "System.Int32, mscorlib]"}) {
        EXPECT_EQ(registry.Find(unknown), nullptr) << unknown;
    }
    // Runs after the malformed names, so a lookup that left bad state behind would show up here.
    EXPECT_EQ(registry.Find("Korvel.Shared.TestVersion, Korvel.Shared"), &TypeOf<SemVer>());
}

TEST(TypeRegistry, ValueOperationsCopyCompareAndDetectDefaults) {
    const TypeInfo& type = TypeOf<Player>();
    Player player;
    EXPECT_TRUE(type.IsDefault(&player));
    player.Friends.push_back(Outer::Nested{3});
    EXPECT_FALSE(type.IsDefault(&player));

    // The clone is an untyped pointer owned by the caller, which has to hand it back to Destroy on
    // the same TypeInfo.
    void* copy = type.Clone(&player);
    EXPECT_TRUE(type.Equals(copy, &player));
    // If the clone shared its list with the original, both would now hold 4 and still compare
    // equal.
    static_cast<Player*>(copy)->Friends[0].Value = 4;
    EXPECT_FALSE(type.Equals(copy, &player));
    type.Destroy(copy);

    Player read;
    read.Level = -5;
    type.AfterRead(&read);
    EXPECT_EQ(read.Level, 0);
    // An interface has no value to build, so creating one throws.
    EXPECT_THROW(TypeOf<IModel>().Create(), InvalidOperationException);
}

TEST(TypeRegistry, ConstantsAndEnumerationNames) {
    const auto& constants = TypeOf<Constants>().Constants();
    ASSERT_EQ(constants.size(), 2U);
    EXPECT_EQ(constants[0].Name, "First");
    EXPECT_EQ(&constants[0].Type(), &TypeOf<String>());
    // The value is stored without its static type; the cast relies on the type checked just above.
    EXPECT_EQ(*static_cast<const String*>(constants[0].Value.get()), "one");
    EXPECT_EQ(&constants[1].Type(), &TypeOf<int32_t>());

    const auto& names = TypeOf<Colour>().Enum().Names;
    ASSERT_EQ(names.size(), 2U);
    EXPECT_EQ(names[1].first, "Green");
    EXPECT_EQ(names[1].second, 2);
}

TEST(ObjectValue, HoldsDeepCopiesAndChecksCasts) {
    Player player;
    player.Name = "Ann";
    ObjectValue boxed(player);
    ObjectValue copy = boxed;
    // As returns a reference into the box, so this changes the copy in place and must not reach
    // the original.
    copy.As<Player>().Name = "Bob";
    EXPECT_EQ(boxed.As<Player>().Name, "Ann");
    EXPECT_NE(boxed, copy);
    copy.As<Player>().Name = "Ann";
    EXPECT_EQ(boxed, copy);

    EXPECT_TRUE(boxed.Is<Player>());
    EXPECT_TRUE(boxed.IsAssignableTo<IPlayerDataModel>());
    // TryAs reports a mismatch with null where As throws.
    EXPECT_EQ(boxed.TryAs<SemVer>(), nullptr);
    EXPECT_THROW(boxed.As<SemVer>(), InvalidCastException);
    EXPECT_THROW(ObjectValue().As<Player>(), InvalidCastException);
    EXPECT_EQ(ObjectValue(), ObjectValue(nullptr));
    EXPECT_NE(ObjectValue(), boxed);
    // Equality includes the held type, so an int32_t 1 and an int64_t 1 differ.
    EXPECT_NE(ObjectValue(1), ObjectValue(int64_t{1}));

    // ObjectOf takes any held value whose type is registered with the interface, and the check
    // happens on construction: a Player passes, a SemVer throws.
    ObjectOf<IPlayerDataModel> slot = boxed;
    EXPECT_TRUE(slot.Is<Player>());
    EXPECT_THROW(ObjectOf<IPlayerDataModel>(ObjectValue(SemVer{})), InvalidCastException);
}
