/*
 * Checks the wrappers around scene objects, transforms and components, and how they stay tied to
 * the engine object they wrap. Wrappers hold a reference, so several can share one object: a
 * change through one shows in the others, and destroying the object makes them null together. Two
 * kinds of copy must be kept apart: InstantiateCopy makes a new engine object, while CreateCopy
 * and CreateRectCopy make only a new wrapper and may re-parent the shared object.
 */
#include <gtest/gtest.h>

#include "content/component_wrappers.h"
#include "content/engine_scene_object_wrapper.h"
#include "content/engine_transform_wrappers.h"
#include "platform/engine/input.h"
#include "support/scene_fixture.h"

namespace {

using namespace Korvel::Services::Engine;
using Platform::Ref;
using Platform::SceneObject;

class EngineSceneObjectWrapperTest : public Testing::SceneFixture {};

TEST_F(EngineSceneObjectWrapperTest, IdIsTheExplicitIdElseTheLiveName) {
    struct Case {
        const char* what;
        std::optional<Platform::String> id;
        const char* before;
        const char* afterRename;
    };
    const Case cases[] = {
        {"no id", std::nullopt, "Panel", "Renamed"},
        {"empty id", Platform::String(""), "Panel", "Renamed"},
        {"null id", Platform::String(nullptr), "Panel", "Renamed"},
        {"explicit id", Platform::String("MetaWindow"), "MetaWindow", "MetaWindow"},
    };
    for (const Case& c : cases) {
        Ref<SceneObject> object = SceneObject::Create("Panel");
        // Only the first row takes the one-argument constructor. The others go through the
        // two-argument one, so the fallback to the live name has to work there too.
        EngineSceneObjectWrapper wrapper =
            c.id ? EngineSceneObjectWrapper(object, *c.id) : EngineSceneObjectWrapper(object);
        EXPECT_EQ(wrapper.Id(), c.before) << c.what;
        object->SetName("Renamed");
        EXPECT_EQ(wrapper.Id(), c.afterRename) << c.what;
        EXPECT_EQ(wrapper.Name(), "Renamed") << c.what;
        // The wrapper is copied into the transform, so an explicit id has to survive the copy.
        EngineTransformWrapper transform(object->TransformRef(),
                                         std::make_shared<EngineSceneObjectWrapper>(wrapper));
        EXPECT_EQ(transform.Id(), c.afterRename) << "a transform's id is its scene object's: " << c.what;
        EXPECT_EQ(transform.Name(), "Renamed");
    }
}

TEST_F(EngineSceneObjectWrapperTest, EqualityAndHashFollowTheEngineObjectAroundDestroy) {
    Ref<SceneObject> object = SceneObject::Create("A");
    // One engine object, wrapped once without an id and once with: equality and hash look at the
    // object alone. They must agree, or hash containers would treat the two as different keys.
    auto first = std::make_shared<EngineSceneObjectWrapper>(object);
    auto second = std::make_shared<EngineSceneObjectWrapper>(object, "WithId");
    auto other = std::make_shared<EngineSceneObjectWrapper>(SceneObject::Create("B"));
    EXPECT_TRUE(first->Equals(*second));
    EXPECT_TRUE(SceneObjectEquality{}(first, second));
    EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
    EXPECT_NE(first->GetHashCode(), 0U);
    EXPECT_FALSE(first->Equals(*other));

    first->Destroy();
    EXPECT_FALSE(first->IsNull()) << "destruction happens at the end of the frame";
    RunFrames(1);
    EXPECT_TRUE(first->IsNull());
    EXPECT_TRUE(second->IsNull());
    // The hash drops to 0 once the object is gone. A wrapper used as a key in a hash container has
    // to be removed before that, as it would no longer be found under its old hash.
    EXPECT_EQ(first->GetHashCode(), 0U);
    EXPECT_EQ(second->GetHashCode(), 0U);
    EXPECT_THROW((void)first->Name(), Platform::NullReferenceException);

    EngineSceneObjectWrapper empty{Ref<SceneObject>()};
    EXPECT_TRUE(empty.IsNull());
    EXPECT_EQ(empty.GetHashCode(), 0U);
}

TEST_F(EngineSceneObjectWrapperTest, InstantiateCopyMakesAnIdLessRootCopy) {
    Ref<SceneObject> parent = SceneObject::Create("Parent");
    Ref<SceneObject> object = SceneObject::Create("Item", parent->TransformRef());
    EngineSceneObjectWrapper wrapper(object, "ItemId");
    // The source has the id ItemId and a parent; the copy takes over neither. Its id is its own
    // engine name, and a null parent puts it at the scene root rather than beside the source.
    std::shared_ptr<ISceneObject> copy = wrapper.InstantiateCopy(nullptr, false);
    EXPECT_EQ(copy->Id(), "Item(Clone)");
    auto engineCopy = std::dynamic_pointer_cast<EngineSceneObjectWrapper>(copy);
    EXPECT_TRUE(engineCopy->SceneObject->GetTransform().Parent().IsNull());
    EXPECT_FALSE(copy->Equals(wrapper));

    auto underParent =
        wrapper.InstantiateCopy(std::make_shared<EngineTransformWrapper>(parent->TransformRef()), false);
    // The two children are the source and this second copy; the first copy stayed at the root.
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2);
}

class TransformWrappers : public Testing::SceneFixture {};

TEST_F(TransformWrappers, CopiesShareTheOneEngineObject) {
    Ref<SceneObject> object = SceneObject::Create("Item");
    object->GetTransform().SetLocalPosition({1, 2, 3});
    Ref<SceneObject> parent = SceneObject::Create("Parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    auto wrapper = std::make_shared<EngineTransformWrapper>(object->TransformRef());
    auto parentWrapper = std::make_shared<EngineTransformWrapper>(parent->TransformRef());

    // Moves the wrapped object under the given parent and returns a second wrapper for it. The
    // local position is kept, so the world position shifts with the parent, from (1, 2, 3) to (11,
    // 2, 3).
    std::shared_ptr<ITransform> copy = wrapper->CreateCopy(parentWrapper);
    EXPECT_NE(copy.get(), wrapper.get());
    EXPECT_TRUE(wrapper->Transform->Parent() == parent->TransformRef())
        << "the copied wrapper reports the new parent too";
    EXPECT_EQ(wrapper->LocalPosition(), Platform::Vector3(1, 2, 3)) << "local placement kept";
    EXPECT_EQ(parent->GetTransform().ChildCount(), 1) << "no engine copy was made";
    // A null parent throws here, while CreateRectCopy accepts one and leaves the object where it
    // is.
    EXPECT_THROW(wrapper->CreateCopy(nullptr), Platform::NullReferenceException);

    wrapper->Dispose();
    wrapper->SetLocalPosition({4, 5, 6});
    EXPECT_EQ(object->GetTransform().LocalPosition(), Platform::Vector3(4, 5, 6)) << "usable after Dispose";
    EXPECT_EQ(wrapper->Position(), Platform::Vector3(14, 5, 6));
}

TEST_F(TransformWrappers, RectCopyReparentsOnlyUnderARectParent) {
    Ref<SceneObject> canvas = SceneObject::CreateWithRect("Canvas");
    Ref<SceneObject> plain = SceneObject::Create("Plain");
    Ref<SceneObject> item = SceneObject::CreateWithRect("Item");
    auto rect = std::make_shared<EngineRectTransformWrapper>(item->TransformRef());

    // The returned wrapper is not needed: the effect to watch is on the shared item, whose parent
    // changes only when the given wrapper is a rect one.
    rect->CreateRectCopy(std::make_shared<EngineTransformWrapper>(plain->TransformRef()));
    EXPECT_TRUE(item->GetTransform().Parent().IsNull()) << "a plain parent leaves it where it was";
    rect->CreateRectCopy(nullptr);
    EXPECT_TRUE(item->GetTransform().Parent().IsNull());
    rect->CreateRectCopy(std::make_shared<EngineRectTransformWrapper>(canvas->TransformRef()));
    EXPECT_TRUE(item->GetTransform().Parent() == canvas->TransformRef());

    std::shared_ptr<ITransform> asTransform = rect->CreateCopy();
    EXPECT_TRUE(std::dynamic_pointer_cast<EngineTransformWrapper>(asTransform)) << "transform-typed copy";
    // Unlike CreateRectCopy, this moves the item out of the canvas and under a plain transform.
    rect->CreateCopy(std::make_shared<EngineTransformWrapper>(plain->TransformRef()));
    EXPECT_TRUE(item->GetTransform().Parent() == plain->TransformRef())
        << "transform-typed re-parent takes any parent";
    EXPECT_THROW(EngineRectTransformWrapper(plain->TransformRef()), Platform::InvalidCastException);
}

TEST_F(TransformWrappers, RectGeometryAndWorldCentre) {
    Ref<SceneObject> canvas = SceneObject::CreateWithRect("Canvas");
    // Valid only because CreateWithRect gives the object a RectTransform; a static_cast does no
    // check at run time.
    auto& canvasRect = static_cast<Platform::RectTransform&>(canvas->GetTransform());
    canvasRect.SetSizeDelta({200, 100});
    // The 200 by 100 canvas is centred on (100, 50), so its lower left corner lies at the world
    // origin and the item's offsets are also world coordinates.
    canvasRect.SetPosition({100, 50, 0});
    Ref<SceneObject> item = SceneObject::CreateWithRect("Item", canvas->TransformRef());
    EngineRectTransformWrapper rect(item->TransformRef());
    // Equal anchors make the size just the size delta. With anchors and pivot in the corner, the
    // item covers x 10 to 50 and y 10 to 30, which puts its centre at (30, 20).
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetSizeDelta({40, 20});
    rect.SetAnchoredPosition({10, 10});
    EXPECT_FLOAT_EQ(rect.Width(), 40);
    EXPECT_FLOAT_EQ(rect.Height(), 20);
    EXPECT_EQ(rect.GetWorldRectCenter(), Platform::Vector3(30, 20, 0));
}

class ComponentWrappers : public Testing::SceneFixture {};

TEST_F(ComponentWrappers, NameIsCopiedAtConstruction) {
    Ref<SceneObject> object = SceneObject::CreateWithRect("Before");
    EngineCanvasGroupWrapper group(object->AddComponent<Platform::Ui::CanvasGroup>());
    object->SetName("After");
    // Name is a snapshot from construction, while the ids come from the scene object at the time
    // of the call, so after a rename the two differ.
    EXPECT_EQ(group.Name(), "Before");
    EXPECT_EQ(group.SceneObject()->Name(), "After");
    EXPECT_EQ(group.Transform()->Id(), "After");
    EXPECT_EQ(group.RectTransform()->Id(), "After") << "both scene-object wrappers report the same id";
    EXPECT_EQ(group.Transform()->SceneObject(), group.SceneObject())
        << "the transform shares the wrapper's scene object";
    group.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(object->GetComponent<Platform::Ui::CanvasGroup>()->Alpha, 0.25f);
}

TEST_F(ComponentWrappers, InstantiateCopyFailsWhereNotSupported) {
    Ref<SceneObject> object = SceneObject::CreateWithRect("Ui");
    Ref<SceneObject> content = SceneObject::CreateWithRect("Content", object->TransformRef());
    Ref<ScrollRectElement> scroll = object->AddComponent<ScrollRectElement>();
    scroll->Content = Platform::RefCast<Platform::RectTransform>(content->TransformRef());
    Ref<Platform::Camera> camera = object->AddComponent<Platform::Camera>();
    Ref<Platform::Ui::Canvas> canvas = object->AddComponent<Platform::Ui::Canvas>();
    canvas->WorldCamera = camera;
    const std::string message = "InstantiateCopy not currently implemented in TInterface wrapper.";
    // Takes temporaries as well as named wrappers. The ADD_FAILURE inside the try is reached only
    // if the call returns; an unrelated exception type would leave the lambda and fail the test.
    auto expectFails = [&](auto&& wrapper, const char* what) {
        try {
            wrapper.InstantiateCopy(nullptr, false);
            ADD_FAILURE() << what << " made a copy";
        } catch (const Platform::Exception& error) {
            EXPECT_EQ(error.Message(), message) << what;
        }
    };
    // A copy with a null parent would become a root, so an unchanged count shows that no object
    // was left behind by the throwing calls.
    const size_t rootsBefore = scene.Roots().size();
    expectFails(EngineCanvasGroupWrapper(object->AddComponent<Platform::Ui::CanvasGroup>()), "canvas group");
    expectFails(EngineCanvasWrapper(canvas), "canvas");
    expectFails(EngineCameraWrapper(camera), "camera");
    expectFails(EngineScrollRectWrapper(scroll), "scroll rect");
    EXPECT_EQ(scene.Roots().size(), rootsBefore) << "nothing instantiated";

    EngineCanvasWrapper canvasWrapper(canvas);
    EXPECT_TRUE(canvasWrapper.WorldCamera()->SceneObject()->Equals(*canvasWrapper.SceneObject()));
    // The camera is read from the canvas on the call, so clearing it affects a wrapper that
    // already returned one.
    canvas->WorldCamera = nullptr;
    EXPECT_THROW(canvasWrapper.WorldCamera(), Platform::NullReferenceException);
}

TEST_F(ComponentWrappers, CopyableWrappersWrapTheCopiedComponent) {
    Ref<SceneObject> parent = SceneObject::CreateWithRect("Parent");
    Ref<SceneObject> object = SceneObject::CreateWithRect("Icon");
    object->AddComponent<Platform::Ui::LayoutElement>();
    Ref<Platform::Ui::Image> image = object->AddComponent<Platform::Ui::Image>();
    image->Color = Platform::Color(1, 0, 0, 1);
    EngineImageWrapper wrapper(image);
    auto copy =
        wrapper.InstantiateCopy(std::make_shared<EngineRectTransformWrapper>(parent->TransformRef()), false);
    Ref<Platform::Ui::Image> copiedImage;
    ASSERT_TRUE(copy->TryGetEngineElement(copiedImage));
    EXPECT_FALSE(copiedImage == image);
    EXPECT_EQ(copiedImage->Color, Platform::Color(1, 0, 0, 1));
    EXPECT_TRUE(copiedImage->GetTransform().Parent() == parent->TransformRef());
}

TEST_F(ComponentWrappers, ScrollViewPositionOverElement) {
    Ref<SceneObject> view = SceneObject::CreateWithRect("View");
    view->GetTransform().SetPosition({100, 100, 0});
    Ref<SceneObject> content = SceneObject::CreateWithRect("Content", view->TransformRef());
    content->GetTransform().SetPosition({100, 300, 0});
    Ref<ScrollRectElement> scroll = view->AddComponent<ScrollRectElement>();
    scroll->Content = Platform::RefCast<Platform::RectTransform>(content->TransformRef());
    EngineScrollRectWrapper wrapper(scroll);
    // The result is the content's position minus the given point: 100 - 140 = -40 and 300 - 350 =
    // -50. The view's own position plays no part; its y of 100 would give -250.
    EXPECT_EQ(wrapper.GetContentPositionOverElement({140, 350, 0}), Platform::Vector2(-40, -50));
    EXPECT_TRUE(wrapper.Content()->SceneObject()->Equals(EngineSceneObjectWrapper(content)));
}

TEST(ScrollRectElement, DragFollowsTheTouchCentroid) {
    struct Case {
        std::vector<Platform::Vector2> touches;
        Platform::Vector2 expected;
    };
    // The touches are averaged: (0 + 30 + 0) / 3 = 10 on both axes. With no touches there is no
    // count to divide by, so the result is zero, and the mouse at (99, 99) is not used instead.
    const Case cases[] = {
        {{{0, 0}, {30, 0}, {0, 30}}, {10, 10}},
        {{{4, 6}}, {4, 6}},
        {{}, {0, 0}},
    };
    for (const Case& c : cases) {
        Platform::Input input;
        for (const auto& position : c.touches) {
            input.Touches.push_back(
                {0, position, Platform::TouchPhase::Moved, Platform::TouchType::Direct, {}});
        }
        input.MousePosition = {99, 99};
        // DragPosition takes no arguments and reads the input put in place by this scope, which
        // therefore has to be alive during the call.
        Platform::Input::Scope scope(input);
        EXPECT_EQ(ScrollRectElement::DragPosition(), c.expected);
    }
}

}  // namespace
