/*
 * Checks two helpers: ReflectionSetter, which writes one field of an object through its type
 * description, and IStaticallyCreatable, which hands out a factory registered by the type's own
 * StaticConstructor. The sample types are described by the KORVEL_TYPE blocks, and the setter
 * tests look their fields up there by name before binding them to an instance.
 */
#include <gtest/gtest.h>

#include "foundation/i_statically_creatable.h"
#include "foundation/reflection_setter.h"

using namespace Korvel::Shared;

namespace ReflectionTest {

struct PointerModule {
    float DragThreshold = 0;
    int Clicks = 0;
    bool operator==(const PointerModule&) const = default;
};

struct Other {
    float Scale = 0;
    bool operator==(const Other&) const = default;
};

// The base asks for a factory taking two ints, and StaticConstructor supplies one that stores
// their product. The static counter records how often that registration has run.
struct Widget : IStaticallyCreatable<Widget, int, int> {
    static void StaticConstructor() {
        ++constructorRuns;
        SetFactory([](int width, int height) { return Widget{width * height}; });
    }
    explicit Widget(int area = 0) : Area(area) {}
    int Area;
    static inline int constructorRuns = 0;
};

// Compiles without registering a factory, so the omission first shows when Factory is called.
struct Forgetful : IStaticallyCreatable<Forgetful, int> {
    static void StaticConstructor() {}
};

}  // namespace ReflectionTest

// FindMember looks fields up by these strings, so renaming one here makes the lookups in the tests
// below fail.
KORVEL_TYPE(ReflectionTest::PointerModule, "Korvel.HelperTests.PointerModule", "Korvel.Shared") {
    type.Field("DragThreshold", &Self::DragThreshold).Field("Clicks", &Self::Clicks);
}
KORVEL_TYPE(ReflectionTest::Other, "Korvel.HelperTests.Other", "Korvel.Shared") {
    type.Field("Scale", &Self::Scale);
}

using namespace ReflectionTest;

TEST(ReflectionSetter, SetsTheDescribedFieldOfTheInstance) {
    PointerModule module;
    const Platform::MemberInfo& field = *Platform::TypeOf<PointerModule>().FindMember("DragThreshold");
    ReflectionSetter<float> setter(module, field);
    setter.Set(12.5f);
    EXPECT_EQ(module.DragThreshold, 12.5f);
    // The neighbouring field stays at 0, so the write reached the described field alone.
    EXPECT_EQ(module.Clicks, 0);
}

TEST(ReflectionSetter, RefusesAForeignFieldOrAnotherValueType) {
    PointerModule module;
    // Scale is a float as well, so the mismatch lies in the owning type alone. Clicks further down
    // has the right owner but the wrong value type, and that raises a different exception. Both
    // are refused on construction, before a Set could happen.
    const Platform::MemberInfo& foreign = *Platform::TypeOf<Other>().FindMember("Scale");
    EXPECT_THROW(ReflectionSetter<float>(module, foreign), Platform::ArgumentException);
    const Platform::MemberInfo& clicks = *Platform::TypeOf<PointerModule>().FindMember("Clicks");
    EXPECT_THROW(ReflectionSetter<float>(module, clicks), Platform::InvalidCastException);
}

TEST(IStaticallyCreatable, FactoryComesFromTheStaticConstructorOnce) {
    EXPECT_EQ(Widget::Factory()(3, 4).Area, 12);
    EXPECT_EQ(Widget::Factory()(2, 2).Area, 4);
    // Two requests for the factory led to a single run of StaticConstructor.
    EXPECT_EQ(Widget::constructorRuns, 1);
}

TEST(IStaticallyCreatable, AMissingFactoryFailsLoudly) {
    try {
        Forgetful::Factory();
        ADD_FAILURE();
    } catch (const Platform::Exception& error) {
        EXPECT_EQ(
            error.Message(),
            "Factory was not set in Forgetful static ctor - please add it see comment for example code");
    }
}
