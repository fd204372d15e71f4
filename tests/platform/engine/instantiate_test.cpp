/*
 * Checks what copying a template object produces: which references move to the copy, where the
 * copy is placed, and when its components wake. The template holds a popup component and a child
 * button, and the popup refers both to that button and to an object outside the template. Copies
 * are compared with these originals. A component takes part in the remapping by showing its
 * references to a visitor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "support/scene_fixture.h"

namespace {

using Platform::Ref;
using Platform::SceneObject;

class TestButton : public Platform::ComponentOf<TestButton> {
public:
    std::string label;
};

// A popup that serialises a reference to its button and one to an object outside the template.
class TestPopup : public Platform::ComponentOf<TestPopup> {
public:
    Ref<TestButton> confirm;
    Ref<SceneObject> outside;
    std::vector<Ref<SceneObject>> items;
    bool confirmWasInsideAtAwake = false;
    std::vector<std::string>* journal = nullptr;

    // The visitor receives the fields themselves, hence `auto&` in the loop, so that it can
    // redirect them. A reference field left out here would not be offered for remapping, and a
    // copy could go on pointing into the template.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        visitor.Visit(confirm);
        visitor.Visit(outside);
        for (auto& item : items) {
            visitor.Visit(item);
        }
    }

protected:
    void Awake() override {
        // Recorded during `Awake` because a later look could not tell whether the references were
        // already remapped at that moment.
        confirmWasInsideAtAwake = confirm && confirm->GetTransform().IsChildOf(GetTransform());
        if (journal != nullptr) {
            journal->push_back("Popup.Awake");
        }
    }
};

class Instantiate : public Testing::SceneFixture {
protected:
    // The template is held by a shared pointer, while the other members are plain references. It
    // comes first because the button is created as its child.
    std::shared_ptr<SceneObject> popupTemplate = SceneObject::CreateTemplate("Popup");
    Ref<SceneObject> buttonObject = SceneObject::Create("Confirm", popupTemplate->TransformRef());
    Ref<TestButton> button = buttonObject->AddComponent<TestButton>();
    Ref<TestPopup> popup = popupTemplate->AddComponent<TestPopup>();
    Ref<SceneObject> elsewhere = SceneObject::Create("Elsewhere");

    void SetUp() override {
        button->label = "OK";
        popup->confirm = button;
        popup->outside = elsewhere;
        // One item inside the template and one outside, so the list is tested for both outcomes.
        popup->items = {buttonObject, elsewhere};
    }
};

TEST_F(Instantiate, ReferencesInsideTheCopyPointToTheCopy) {
    Ref<SceneObject> copy = SceneObject::Instantiate(*popupTemplate);
    Ref<TestPopup> copied = copy->GetComponent<TestPopup>();
    ASSERT_TRUE(copied);
    Ref<TestButton> copiedButton = copy->GetTransform().Find("Confirm")->GetComponent<TestButton>();

    EXPECT_TRUE(copied->confirm == copiedButton);
    EXPECT_FALSE(copied->confirm == button) << "the copy must not reach into the template";
    EXPECT_EQ(copied->confirm->label, "OK") << "serialised fields are copied";
    EXPECT_TRUE(copied->outside == elsewhere) << "references outside the template are kept";
    EXPECT_TRUE(copied->items[0] == copiedButton->SceneObjectRef());
    EXPECT_TRUE(copied->items[1] == elsewhere);
    EXPECT_TRUE(copied->confirmWasInsideAtAwake) << "references are remapped before Awake";
    EXPECT_FALSE(popup->confirmWasInsideAtAwake) << "the template never wakes";
    EXPECT_EQ(copy->Name(), "Popup(Clone)");
    EXPECT_NE(copy->InstanceId(), popupTemplate->InstanceId());
}

TEST_F(Instantiate, UnderParentKeepsLocalOrWorldPlacement) {
    Ref<SceneObject> parent = SceneObject::Create("Parent");
    parent->GetTransform().SetLocalPosition({10, 0, 0});
    popupTemplate->GetTransform().SetLocalPosition({1, 2, 3});

    // With `false` the local position (1, 2, 3) is kept and the parent's offset of 10 applies on
    // top. With `true` the world position is kept instead, so the parent's offset must not show.
    Ref<SceneObject> local = SceneObject::Instantiate(*popupTemplate, parent->TransformRef(), false);
    EXPECT_EQ(local->GetTransform().LocalPosition(), Platform::Vector3(1, 2, 3));
    Ref<SceneObject> world = SceneObject::Instantiate(*popupTemplate, parent->TransformRef(), true);
    EXPECT_EQ(world->GetTransform().Position(), Platform::Vector3(1, 2, 3));
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2);
}

TEST_F(Instantiate, InactiveTemplateCopyWakesOnActivation) {
    std::vector<std::string> journal;
    popup->journal = &journal;
    // The copy inherits the inactive state, so its `Awake` waits until `SetActive(true)`.
    popupTemplate->SetActive(false);
    Ref<SceneObject> copy = SceneObject::Instantiate(*popupTemplate);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(journal.empty());
    copy->SetActive(true);
    EXPECT_EQ(journal, std::vector<std::string>{"Popup.Awake"});
    // The copy carries the same raw pointer as the template's popup; it is cleared before the
    // local vector goes out of scope.
    copy->GetComponent<TestPopup>()->journal = nullptr;
}

TEST_F(Instantiate, DestroyedTemplateTestsNullAtOnce) {
    Ref<SceneObject> handle(popupTemplate);
    Platform::Destroy(handle);
    EXPECT_TRUE(handle.IsNull()) << "an object of no scene is freed at once";
    // The child goes with its parent, so a reference to a component on the child tests null as
    // well.
    EXPECT_TRUE(button.IsNull());
}

}  // namespace
