/*
 * Pins down the rules views share: where an id comes from, how wrappers are cached, how a view is
 * disposed and how it is copied. Each test puts a view on a fresh scene object, changes it and
 * reads the result back through the view or a reference to it. Disposal has two stages: the view
 * lets go of its subscriptions first, and its object disappears when a frame runs. That is why
 * tests run a frame before they expect a reference to be null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/engine_transform_wrappers.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_object.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"
#include "views/view_kinds.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Platform::Ref;
using Platform::SceneObject;

class IMetaGameMenu : public virtual IMenu {};

class StoreWindow final : public Platform::ComponentOf<StoreWindow, Window<StoreWindow>> {};
// Menu receives the interface as its type argument and StoreWindow passes itself to Window; the id
// follows that argument, which gives "IMetaGameMenu" here and "StoreWindow" there.
class MetaGameMenu final : public Platform::ComponentOf<MetaGameMenu, Menu<IMetaGameMenu>>,
                           public virtual IMetaGameMenu {};

class IItemFrame : public virtual IFrame<IItemFrame> {};
class ItemFrame final : public Platform::ComponentOf<ItemFrame, Frame<IItemFrame>>,
                        public virtual IItemFrame {};

// A view copyable as an interface its class does not implement.
class IUnrelatedFrame : public virtual IFrame<IUnrelatedFrame> {};
// This compiles because the interface is merely a type argument of View. The mismatch surfaces at
// run time, when CreateCopy looks for the interface on the new object.
class MisdeclaredFrame final : public Platform::ComponentOf<MisdeclaredFrame, View<IUnrelatedFrame>> {};

// Exposes the protected wrapper cache.
class CachingFrame final : public Platform::ComponentOf<CachingFrame, Frame<>> {
public:
    // Callers have to spell out T, since it cannot be deduced from a lambda passed as a
    // std::function.
    template <typename T>
    T Cached(std::function<T()> factory, Platform::String name) {
        return GetOrCreateWrapper<T>(factory, name);
    }
};

// Counts how often it was disposed, enabled or disabled.
class CountingSubscription final : public Korvel::Shared::ISubscription {
public:
    void Enable() override {}
    void Disable() override {}
    void Toggle(bool) override {}
    // Counts calls instead of setting a flag, so that a second disposal would show up as 2.
    void Dispose() override { ++disposed; }
    bool IsEnabled() const override { return disposed == 0; }
    bool IsDisposed() const override { return disposed != 0; }
    int disposed = 0;
};

// Counts the destructions of the object it sits on.
class DestroyCounter final : public Platform::ComponentOf<DestroyCounter> {
public:
    // Shared, so a test can keep its own pointer and read the count after the component is gone.
    std::shared_ptr<int> count = std::make_shared<int>(0);

protected:
    void OnDestroy() override { ++*count; }
};

class ViewTest : public Testing::SceneFixture {
protected:
    // Puts the view on a new object with a rect transform; with the default empty parent the
    // object is a root of the scene.
    template <typename T>
    Ref<T> Make(const std::string& name, Ref<Platform::Transform> parent = {}) {
        Ref<SceneObject> object = SceneObject::CreateWithRect(name, parent);
        return object->AddComponent<T>();
    }
    Testing::CapturingEngineLog engineLog;
    Testing::ScopedLoggerInstance keepLoggerInstance;
};

TEST_F(ViewTest, IdIsTheIdFieldElseTheObjectName) {
    struct Case {
        const char* what;
        Platform::String idField;
        const char* expected;
    };
    const Case cases[] = {
        {"null field", Platform::String(nullptr), "Panel"},
        {"empty field", Platform::String(""), "Panel"},
        {"set field", Platform::String("ChosenId"), "ChosenId"},
    };
    for (const Case& c : cases) {
        Ref<Frame<>> frame = Make<Frame<>>("Panel");
        frame->IdField = c.idField;
        EXPECT_EQ(frame->Id(), c.expected) << c.what;
    }
    Ref<Frame<>> frame = Make<Frame<>>("Panel");
    frame->SetId("Later");
    EXPECT_EQ(frame->Id(), "Later");
    EXPECT_EQ(frame->IdField, "Later");
}

TEST_F(ViewTest, WindowsAndMenusAreNamedAfterTheirTypeWhateverTheIdField) {
    Ref<StoreWindow> window = Make<StoreWindow>("SomeObject");
    window->IdField = "Other";
    EXPECT_EQ(window->Id(), "StoreWindow");
    window->SetId("Written");
    EXPECT_EQ(window->IdField, "Written") << "the setter writes the field the getter never reads";
    EXPECT_EQ(window->Id(), "StoreWindow");

    Ref<MetaGameMenu> menu = Make<MetaGameMenu>("MenuObject");
    EXPECT_EQ(menu->Id(), "IMetaGameMenu");
}

TEST_F(ViewTest, WrappersAreMadeOnceAndTheSceneObjectKeepsItsFirstId) {
    Ref<Frame<>> frame = Make<Frame<>>("Panel");
    frame->IdField = "First";
    // The first call builds the wrapper with the id of that moment, "First". The later SetId
    // changes the frame's own id, while the cached wrapper is neither rebuilt nor renamed.
    auto sceneObject = frame->SceneObject();
    EXPECT_EQ(sceneObject->Id(), "First");
    frame->SetId("Second");
    EXPECT_EQ(frame->SceneObject(), sceneObject);
    EXPECT_EQ(frame->SceneObject()->Id(), "First");

    auto rect = frame->RectTransform();
    EXPECT_EQ(frame->RectTransform(), rect);
    EXPECT_EQ(rect->SceneObject(), sceneObject) << "the rect wrapper shares the scene-object wrapper";
    EXPECT_EQ(frame->RealSceneObject(), frame->SceneObjectRef());
}

TEST_F(ViewTest, RectTransformOfAPlainTransformIsACastError) {
    // Create gives the object a plain transform, unlike CreateWithRect in Make, so the view can be
    // added but its rect accessor has nothing to cast to.
    Ref<SceneObject> object = SceneObject::Create("Plain");
    Ref<Frame<>> frame = object->AddComponent<Frame<>>();
    EXPECT_THROW(frame->RectTransform(), Platform::InvalidCastException);
}

TEST_F(ViewTest, WrapperCacheNeedsAName) {
    Ref<CachingFrame> frame = Make<CachingFrame>("Panel");
    int made = 0;
    // Returns the number of its own runs, so the values show when the cache was hit: asking for
    // "Count" twice gives 1 and 1, and "Other" then gives 2.
    auto factory = [&made] { return ++made; };
    EXPECT_EQ(frame->Cached<int>(factory, "Count"), 1);
    EXPECT_EQ(frame->Cached<int>(factory, "Count"), 1);
    EXPECT_EQ(frame->Cached<int>(factory, "Other"), 2);
    try {
        frame->Cached<int>(factory, Platform::String(nullptr));
        FAIL() << "expected ArgumentNullException";
    } catch (const Platform::ArgumentNullException& error) {
        EXPECT_EQ(error.ParamName(), "callingPropertyName");
    }
}

TEST_F(ViewTest, IsActiveIsTheObjectsOwnFlag) {
    Ref<SceneObject> parent = SceneObject::CreateWithRect("Parent");
    Ref<Frame<>> frame = Make<Frame<>>("Child", parent->TransformRef());
    // Deactivating the parent hides the child in the scene but leaves the child's own flag set,
    // and IsActive reports just that flag.
    parent->SetActive(false);
    EXPECT_TRUE(frame->IsActive());
    frame->GetSceneObject().SetActive(false);
    EXPECT_FALSE(frame->IsActive());
}

TEST_F(ViewTest, DisposingTwiceDisposesSubscriptionsAndDestroysTheObjectOnce) {
    Ref<Frame<>> frame = Make<Frame<>>("Panel");
    auto counter = frame->GetSceneObject().AddComponent<DestroyCounter>();
    // Taken before Dispose, because the counter component is destroyed together with the object.
    std::shared_ptr<int> destroyed = counter->count;
    auto subscription = std::make_shared<CountingSubscription>();
    frame->Subscriptions()["Record"] = subscription;

    frame->Dispose();
    EXPECT_TRUE(frame->IsDisposing());
    // Checked before any frame has run: the subscriptions are dropped inside Dispose itself, and
    // the object goes later.
    EXPECT_TRUE(frame->Subscriptions().empty());
    // This second call comes before the frame runs, while the reference can still be followed;
    // after RunFrames it is null.
    frame->Dispose();
    RunFrames(1);
    EXPECT_TRUE(frame.IsNull());
    EXPECT_EQ(subscription->disposed, 1);
    EXPECT_EQ(*destroyed, 1);
}

TEST_F(ViewTest, DestroyingAParentDisposesTheView) {
    Ref<SceneObject> parent = SceneObject::CreateWithRect("Parent");
    Ref<Frame<>> frame = Make<Frame<>>("Child", parent->TransformRef());
    auto subscription = std::make_shared<CountingSubscription>();
    frame->Subscriptions()["Record"] = subscription;
    // Dispose is not called on the view here. Destroying the parent takes the child along, and the
    // view has to release its subscriptions on that path as well.
    Platform::Destroy(parent);
    RunFrames(1);
    EXPECT_EQ(subscription->disposed, 1);
    EXPECT_TRUE(frame.IsNull());
}

TEST_F(ViewTest, CreateCopyUnderAParentKeepsLocalPlacement) {
    Ref<SceneObject> original = SceneObject::CreateWithRect("Item");
    original->GetTransform().SetLocalPosition({10, 20, 0});
    Ref<ItemFrame> frame = original->AddComponent<ItemFrame>();
    frame->IdField = "ItemId";
    Ref<SceneObject> parent = SceneObject::CreateWithRect("Parent");
    parent->GetTransform().SetLocalPosition({100, 100, 0});
    auto parentWrapper =
        std::make_shared<Korvel::Services::Engine::EngineTransformWrapper>(parent->TransformRef());

    ViewRef<IItemFrame> copy = frame->CreateCopy(parentWrapper);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.GetObject(), frame.Get());
    Ref<SceneObject> copyObject = copy->RealSceneObject();
    EXPECT_EQ(copyObject->GetTransform().Parent(), parent->TransformRef());
    // The local position is kept, not the world position. With the parent at (100, 100, 0) the
    // copy ends up at (110, 120, 0) in the world; keeping the original's place would have needed a
    // local position of (-90, -80, 0).
    EXPECT_EQ(copyObject->GetTransform().LocalPosition(), (Platform::Vector3{10, 20, 0}));
    EXPECT_EQ(copy->Id(), "ItemId") << "the serialised id travels with the copy";

    // Leaving the parent out asks for a copy at the scene's root. An explicit null parent is not
    // the same request and throws.
    ViewRef<IItemFrame> rootCopy = frame->CreateCopy();
    EXPECT_TRUE(rootCopy->RealSceneObject()->GetTransform().Parent().IsNull());
    EXPECT_THROW(frame->CreateCopy(nullptr), Platform::NullReferenceException);
}

TEST_F(ViewTest, ACopyStartsWithItsOwnStateButTheSerialisedFields) {
    Ref<Frame<>> frame = Make<Frame<>>("Panel");
    frame->OverrideId = true;
    frame->IdField = "Kept";
    auto subscription = std::make_shared<CountingSubscription>();
    frame->Subscriptions()["Record"] = subscription;
    (void)frame->SceneObject();
    // The original's wrapper was created just before this, so a copy that took over the cache
    // would return that same wrapper below.
    ViewRef<Frame<>> copy = frame->CreateCopy();
    EXPECT_TRUE(copy->OverrideId);
    EXPECT_EQ(copy->Id(), "Kept");
    EXPECT_TRUE(copy->Subscriptions().empty());
    EXPECT_NE(copy->SceneObject(), frame->SceneObject());
    copy->Dispose();
    RunFrames(1);
    EXPECT_EQ(subscription->disposed, 0) << "disposing the copy leaves the original's subscriptions";
    EXPECT_FALSE(frame.IsNull());
}

TEST_F(ViewTest, CopyWithoutTheInterfaceComponentFailsWithItsName) {
    Ref<MisdeclaredFrame> frame = Make<MisdeclaredFrame>("Odd");
    try {
        frame->CreateCopy();
        FAIL() << "expected an error";
    } catch (const Platform::GeneralException& error) {
        // The message is made of the scene object's name and the interface's name without its
        // namespace.
        EXPECT_EQ(error.Message(), "Unable to copy Odd because it does not have a IUnrelatedFrame component");
    }
}

TEST_F(ViewTest, AViewRefTestsNullOnceItsViewIsFreed) {
    Ref<ItemFrame> frame = Make<ItemFrame>("Item");
    ViewRef<IItemFrame> ref(frame);
    // Converting to a base interface still refers to the same view, so the two compare equal and
    // both turn null when it is freed.
    ViewRef<IView> asView = ref;
    EXPECT_TRUE(asView == ref);
    EXPECT_TRUE(ref.As<IFrame<>>());
    // Asking for an interface the view lacks gives an empty reference instead of throwing.
    EXPECT_FALSE(ref.As<IWindow>());
    frame->Dispose();
    RunFrames(1);
    EXPECT_TRUE(ref.IsNull());
    EXPECT_TRUE(asView == nullptr);
    // Following the reference after the view is freed raises an error that can be caught; it does
    // not reach into the freed object.
    EXPECT_THROW((void)ref->Id(), Platform::NullReferenceException);
}

}  // namespace
