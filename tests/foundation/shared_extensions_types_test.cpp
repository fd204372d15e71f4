#include "foundation/shared_extensions_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel::Shared;
using Platform::String;
using Platform::TypeOf;

namespace HelperTypesTest {

struct IShape {};
struct IRound {};

struct ShapeBase {
    virtual ~ShapeBase() = default;
    virtual int Corners() const = 0;
};

struct Circle {
    double Radius = 0;
    bool operator==(const Circle&) const = default;
};

struct Square {
    double Side = 0;
    bool operator==(const Square&) const = default;
};

struct Unrelated {
    bool operator==(const Unrelated&) const = default;
};

struct Keys {
    bool operator==(const Keys&) const = default;
};
struct MoreKeys {
    bool operator==(const MoreKeys&) const = default;
};
struct MixedKeys {
    bool operator==(const MixedKeys&) const = default;
};

struct Filled {
    String Name;
    int Count = 0;
    bool Enabled = false;
    Platform::List<int> Values;
    bool operator==(const Filled&) const = default;
};

template <typename T>
struct IFlattenable {};

struct Chain {
    bool operator==(const Chain&) const = default;
};

}  // namespace HelperTypesTest

template <typename T>
struct Platform::TypeDescriptor<HelperTypesTest::IFlattenable<T>> {
    static void Build(TypeInfo& info) {
        TypeBuilder<HelperTypesTest::IFlattenable<T>>(
            info, TypeKind::Interface, GenericTypeName("Korvel.HelperTests.IFlattenable", {&TypeOf<T>}),
            "Korvel.Shared");
    }
};

using namespace HelperTypesTest;

KORVEL_INTERFACE(HelperTypesTest::IShape, "Korvel.HelperTests.IShape", "Korvel.Shared") {}
KORVEL_INTERFACE(HelperTypesTest::IRound, "Korvel.HelperTests.IRound", "Korvel.Shared") {
    type.Implements<HelperTypesTest::IShape>();
}
KORVEL_TYPE(HelperTypesTest::ShapeBase, "Korvel.HelperTests.ShapeBase", "Korvel.Shared") {
    type.Implements<HelperTypesTest::IShape>();
}
KORVEL_TYPE(HelperTypesTest::Circle, "Korvel.HelperTests.Circle", "Korvel.Shared") {
    type.Implements<HelperTypesTest::IRound>().Field("Radius", &Self::Radius);
}
KORVEL_TYPE(HelperTypesTest::Square, "Korvel.HelperTests.Square", "Korvel.Shared") {
    type.Implements<HelperTypesTest::IShape>().Field("Side", &Self::Side);
}
KORVEL_TYPE(HelperTypesTest::Unrelated, "Korvel.HelperTests.Unrelated", "Korvel.Shared") {}
KORVEL_TYPE(HelperTypesTest::Keys, "Korvel.HelperTests.Keys", "Korvel.Shared") {
    type.Constant("First", "one").Constant("Second", "two");
}
KORVEL_TYPE(HelperTypesTest::MoreKeys, "Korvel.HelperTests.MoreKeys", "Korvel.Shared") {
    type.Base<HelperTypesTest::Keys>().Implements<HelperTypesTest::IShape>().Constant("Third", "three");
}
KORVEL_TYPE(HelperTypesTest::MixedKeys, "Korvel.HelperTests.MixedKeys", "Korvel.Shared") {
    type.Constant("First", "one").Constant("Second", "two").Constant("Count", 3);
}
KORVEL_TYPE(HelperTypesTest::Filled, "Korvel.HelperTests.Filled", "Korvel.Shared") {
    type.Field("Name", &Self::Name)
        .Field("Count", &Self::Count)
        .Field("Enabled", &Self::Enabled)
        .Field("Values", &Self::Values);
}

KORVEL_TYPE(HelperTypesTest::Chain, "Korvel.HelperTests.Chain", "Korvel.Shared") {
    type.Implements<HelperTypesTest::IRound>()
        .Implements<HelperTypesTest::IFlattenable<HelperTypesTest::Chain>>();
}

namespace {

std::vector<std::string> Names(const std::vector<const Platform::TypeInfo*>& types) {
    std::vector<std::string> names;
    for (const Platform::TypeInfo* type : types) {
        names.push_back(type->Name());
    }
    return names;
}

}  // namespace

TEST(SharedExtensions, GetAllTypesWhichDeriveIncludesTheTypeAndEveryImplementer) {
    EXPECT_EQ(
        Names(SharedExtensions::GetAllTypesWhichDerive(TypeOf<IShape>())),
        (std::vector<std::string>{"IShape", "IRound", "ShapeBase", "Circle", "Square", "MoreKeys", "Chain"}));
    EXPECT_EQ(Names(SharedExtensions::GetAllTypesWhichDerive(TypeOf<IRound>())),
              (std::vector<std::string>{"IRound", "Circle", "Chain"}));
    EXPECT_EQ(Names(SharedExtensions::GetAllTypesWhichDerive(TypeOf<Unrelated>())),
              (std::vector<std::string>{"Unrelated"}));
}

TEST(SharedExtensions, GetAllTypesWhichDeriveAnswersFromItsCache) {
    const auto& first = SharedExtensions::GetAllTypesWhichDerive(TypeOf<IShape>());
    const auto& second = SharedExtensions::GetAllTypesWhichDerive(TypeOf<IShape>());
    EXPECT_EQ(&first, &second);
}

TEST(SharedExtensions, ConstructableTypesLeaveOutInterfacesAndAbstractClasses) {
    std::vector<std::string> names;
    for (const Platform::TypeInfo* type :
         SharedExtensions::GetAllConstructableTypesWhichDerive(TypeOf<IShape>())) {
        names.push_back(type->Name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Circle", "Square", "MoreKeys", "Chain"}));
}

TEST(SharedExtensions, GetAllTypesWhichDeriveAsStringsGivesSimpleNames) {
    EXPECT_EQ(SharedExtensions::GetAllTypesWhichDeriveAsStrings(TypeOf<IRound>()).ToList(),
              (std::vector<String>{"IRound", "Circle", "Chain"}));
}

TEST(SharedTypeExtensions, GetAllConstantsReadsStringConstantsOwnFirst) {
    EXPECT_EQ(SharedTypeExtensions::GetAllConstants<Keys>(), Platform::List<String>({"one", "two"}));
    EXPECT_EQ(SharedTypeExtensions::GetAllConstants<MoreKeys>(),
              Platform::List<String>({"three", "one", "two"}));
    EXPECT_EQ(SharedTypeExtensions::GetAllConstants<Unrelated>(), Platform::List<String>::Empty());
}

TEST(SharedTypeExtensions, GetAllConstantsIsEmptyWhenOneConstantIsNotAString) {
    const Platform::List<String> constants = SharedTypeExtensions::GetAllConstants<MixedKeys>();
    EXPECT_FALSE(constants.IsNull());
    EXPECT_TRUE(constants.empty());
}

TEST(SharedExtensions, HasNullOrEmptyFieldLooksAtEveryField) {
    struct Case {
        Filled target;
        bool any;
        bool excludingBoolean;
    };
    const std::vector<Case> cases = {
        {{"n", 1, true, Platform::List<int>::Empty()}, false, false},
        {{"n", 1, false, Platform::List<int>::Empty()}, true, false},  // only the false boolean is empty
        {{"", 1, true, Platform::List<int>::Empty()}, true, true},
        {{nullptr, 1, true, Platform::List<int>::Empty()}, true, true},
        {{"n", 0, true, Platform::List<int>::Empty()}, true, true},
        {{"n", 1, true, nullptr}, true, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(SharedExtensions::HasNullOrEmptyField(cases[i].target), cases[i].any) << i;
        EXPECT_EQ(SharedExtensions::HasNullOrEmptyFieldExcludeBoolean(cases[i].target),
                  cases[i].excludingBoolean)
            << i;
    }
}

TEST(SharedExtensions, IsOfGenericTypeFindsTheInstanceAmongInterfacesAndBases) {
    const Platform::TypeInfo* concrete = nullptr;
    EXPECT_TRUE(
        SharedExtensions::IsOfGenericType(&TypeOf<Chain>(), "Korvel.HelperTests.IFlattenable`1", concrete));
    EXPECT_EQ(concrete, &TypeOf<IFlattenable<Chain>>());
    EXPECT_TRUE(SharedExtensions::IsOfGenericType(&TypeOf<Platform::List<int>>(),
                                                  "System.Collections.Generic.List`1", concrete));
    EXPECT_EQ(concrete, &TypeOf<Platform::List<int>>());

    EXPECT_FALSE(
        SharedExtensions::IsOfGenericType(&TypeOf<Circle>(), "Korvel.HelperTests.IFlattenable`1", concrete));
    EXPECT_EQ(concrete, nullptr);
    EXPECT_FALSE(SharedExtensions::IsOfGenericType(nullptr, "Korvel.HelperTests.IFlattenable`1"));
    // A longer definition name sharing the prefix is another definition.
    EXPECT_FALSE(SharedExtensions::IsOfGenericType(&TypeOf<Chain>(), "Korvel.HelperTests.IFlattenable`12"));
}

TEST(SharedExtensions, IsOfGenericTypeNeedsAGenericDefinition) {
    EXPECT_THROW(SharedExtensions::IsOfGenericType(&TypeOf<Chain>(), nullptr),
                 Platform::ArgumentNullException);
    for (const char* notADefinition :
         {"Korvel.HelperTests.Chain", "System.Collections.Generic.List`1[[System.Int32, mscorlib]]",
          "List`"}) {
        try {
            SharedExtensions::IsOfGenericType(&TypeOf<Chain>(), notADefinition);
            ADD_FAILURE() << notADefinition;
        } catch (const Platform::ArgumentNamedException& error) {
            EXPECT_EQ(error.ParamName(), "genericType");
            EXPECT_EQ(error.Message().rfind("The definition needs to be a GenericTypeDefinition", 0), 0u);
        }
    }
}
