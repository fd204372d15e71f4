/*
 * Checks a container that presents a vector of concrete frames, owned by someone else, as views of
 * an interface. Most tests fill the fixture's `list`, wrap it in a container and then compare the
 * list itself, since the container must work on the owner's vector and not on a copy. A second
 * group goes through ShelfFrame, which owns both list and container, to cover copying and
 * destroying the owner. ItemFrame writes its disposals into a shared trace, which tells removal
 * apart from disposal.
 */
#include "views/dynamic_view_container.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/scene_object.h"
#include "support/capturing_logger.h"
#include "support/scene_fixture.h"
#include "views/view_kinds.h"

// Named, so that the full type names in messages are known texts.
namespace ContainerTesting {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;

class IItemFrame : public virtual IFrame<IItemFrame> {};

// Writes its disposals into a shared trace; told to, its Dispose fails.
class ItemFrame final : public Platform::ComponentOf<ItemFrame, Frame<IItemFrame>>,
                        public virtual IItemFrame {
public:
    // Null on frames that were not made by the fixture's Item, such as those the shelf test adds
    // directly; such frames dispose without a trace.
    std::shared_ptr<std::vector<std::string>> trace;
    bool failDispose = false;

    void Dispose() override {
        if (trace) {
            // Recorded before the failure below, so a frame whose Dispose throws still appears in
            // the trace.
            trace->push_back(Id().Value());
        }
        if (failDispose) {
            throw Platform::InvalidOperationException("dispose failed");
        }
        // Not reached when failDispose is set, so the frame's own clean-up is skipped in that
        // case.
        Frame::Dispose();
    }
};

// Another implementation of the same interface.
class OtherItemFrame final : public Platform::ComponentOf<OtherItemFrame, Frame<IItemFrame>>,
                             public virtual IItemFrame {};

// A view that serialises its item frames and hands out one container over them, as screens do.
class ShelfFrame final : public Platform::ComponentOf<ShelfFrame, Frame<>> {
public:
    std::vector<Platform::Ref<ItemFrame>> ItemsField;

    // Returns the one container kept under the key "Items", building it at the first call. The
    // container works on ItemsField directly and also receives the frame as its owner, which is
    // how it can notice that the frame is gone.
    std::shared_ptr<IViewContainer<IItemFrame>> Items() {
        return GetOrCreateWrapper<std::shared_ptr<IViewContainer<IItemFrame>>>(
            [this] {
                return std::make_shared<DynamicViewContainer<IItemFrame, ItemFrame>>(ItemsField, *this);
            },
            Platform::String("Items"));
    }
    // Shows the visitor each reference in the list in place. Copying a shelf depends on it: the
    // copy's list must point to the copied frames, not to the originals.
    void VisitReferences(Platform::ReferenceVisitor& visitor) override {
        for (auto& item : ItemsField) {
            visitor.Visit(item);
        }
    }
};

// A record that is not a view but has an id, for the lookup that takes an identifiable object.
struct ItemRecord final : Korvel::Shared::IIdentifiable {
    explicit ItemRecord(Platform::String id) : id_(std::move(id)) {}
    Platform::String Id() const override { return id_; }
    Korvel::Shared::SemanticVersion SemanticVersion() const override { return {}; }

private:
    Platform::String id_;
};

using Container = DynamicViewContainer<IItemFrame, ItemFrame>;
using Platform::Ref;
using Platform::SceneObject;

class DynamicViewContainerTest : public Testing::SceneFixture {
protected:
    // A frame on an object named `name` with `id` as its view id (the name serves when it is null).
    Ref<ItemFrame> Item(const std::string& name, Platform::String id = nullptr) {
        Ref<ItemFrame> frame = SceneObject::CreateWithRect(name)->AddComponent<ItemFrame>();
        // With a null id the frame answers to its object's name, so Item("Gem") is found as "Gem".
        frame->IdField = std::move(id);
        frame->trace = trace;
        return frame;
    }
    static ViewRef<IItemFrame> AsView(const Ref<ItemFrame>& frame) { return ViewRef<IItemFrame>(frame); }
    // The object names of what a sequence yields, in order.
    static std::vector<std::string> Names(const std::vector<ViewRef<IItemFrame>>& views) {
        // A null view becomes "<null>" in the result, so a mismatch is reported as a readable
        // difference and does not crash the test.
        std::vector<std::string> names;
        for (const auto& view : views) {
            names.push_back(view ? view->RealSceneObject()->Name() : "<null>");
        }
        return names;
    }
    // Reads the fixture's list, not the container, and so proves that a change made through the
    // container reached the owner's vector.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& frame : list) {
            names.push_back(frame ? frame->GetSceneObject().Name() : "<null>");
        }
        return names;
    }

    // Shared by all frames made with Item, so it holds the order of disposals across them.
    std::shared_ptr<std::vector<std::string>> trace = std::make_shared<std::vector<std::string>>();
    std::vector<Ref<ItemFrame>> list;
    Testing::CapturingEngineLog engineLog;
    Testing::ScopedLoggerInstance keepLoggerInstance;
};

TEST_F(DynamicViewContainerTest, LookupsTakeTheFirstExactMatchInListOrder) {
    list = {Item("First", "Coin"), Item("Gem"), Item("Second", "Coin"), Item("Gone", "Gone")};
    // Leaves a dead entry in the list, which lookups have to step over; its id "Gone" must not
    // match.
    Platform::DestroyImmediate(list[3]);
    Container container(list);

    struct Case {
        Platform::String id;
        const char* expected;  // object name, or null for no match
    };
    // "coin" and "Coin " show that neither case nor a trailing space is forgiven, and empty and
    // null ids match nothing.
    const Case cases[] = {
        {"Coin", "First"}, {"Gem", "Gem"}, {"coin", nullptr},  {"Coin ", nullptr},
        {"Gone", nullptr}, {"", nullptr},  {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = c.id.IsNull() ? "<null>" : "\"" + c.id.Value() + "\"";
        // Starts out holding the Gem frame, so that a failed TryGet which left the out view alone
        // would be caught.
        ViewRef<IItemFrame> found = AsView(list[1]);
        const bool has = container.TryGet(c.id, found);
        EXPECT_EQ(container.Contains(c.id), c.expected != nullptr) << what;
        if (c.expected == nullptr) {
            EXPECT_FALSE(has) << what;
            EXPECT_TRUE(found.IsNull()) << what << ": TryGet clears the out view";
            EXPECT_THROW(container.Get(c.id), Platform::InvalidOperationException) << what;
        } else {
            ASSERT_TRUE(has) << what;
            EXPECT_EQ(found->RealSceneObject()->Name(), c.expected) << what;
            EXPECT_EQ(container.Get(c.id)->RealSceneObject()->Name(), c.expected) << what;
        }
    }
    // Looking up by a record uses its id: "Coin" finds the first of the two frames with that id.
    EXPECT_EQ(container.Get(ItemRecord("Coin"))->RealSceneObject()->Name(), "First");
    EXPECT_THROW(container.Get(ItemRecord("Missing")), Platform::InvalidOperationException);
}

TEST_F(DynamicViewContainerTest, RemoveByIdTakesTheFirstMatchAndNamesTheMissingOne) {
    list = {Item("First", "Coin"), Item("Gem"), Item("Second", "Coin")};
    Container container(list);

    ViewRef<IItemFrame> removed = container.Remove(Platform::String("Coin"));
    EXPECT_EQ(removed->RealSceneObject()->Name(), "First");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gem", "Second"}));
    // With the first "Coin" gone, the same id now leads to the second one.
    EXPECT_EQ(container.Get("Coin")->RealSceneObject()->Name(), "Second");
    EXPECT_FALSE(removed->RealSceneObject()->IsDestroyRequested()) << "removing disposes nothing";

    try {
        container.Remove(Platform::String("Missing"));
        FAIL() << "expected KeyNotFoundException";
    } catch (const Platform::KeyNotFoundException& error) {
        // The message names the interface the container is declared over, with its namespace, and
        // not the concrete frame type.
        EXPECT_EQ(error.Message(), "Unable to find ContainerTesting.IItemFrame \"Missing\"");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gem", "Second"}));
}

TEST_F(DynamicViewContainerTest, RemoveByViewTakesTheFirstOccurrenceAndIgnoresAbsentViews) {
    Ref<ItemFrame> coin = Item("Coin");
    // The same frame stands in the list twice, so one removal must take the first entry and leave
    // the last.
    list = {coin, Item("Gem"), coin};
    Container container(list);

    // Neither a frame that is not in the list nor a null view is an error here, whereas removing a
    // missing id throws.
    container.Remove(AsView(Item("Stranger")));
    container.Remove(ViewRef<IItemFrame>());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Coin", "Gem", "Coin"}));

    container.Remove(AsView(coin));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Gem", "Coin"}));
}

TEST_F(DynamicViewContainerTest, AddAppendsToTheOwnersListAndRefusesAnotherImplementation) {
    list = {Item("Template")};
    Container container(list);

    container.Add(AsView(Item("Added")));
    container.AddRange(Platform::Enumerable<ViewRef<IItemFrame>>::From(
        std::vector<ViewRef<IItemFrame>>{AsView(Item("Second")), AsView(Item("Third"))}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Template", "Added", "Second", "Third"}));
    // Compares addresses: the container refers to the very vector it was given.
    EXPECT_EQ(&container.List, &list);

    // It implements the interface, so the call compiles, but it cannot be stored in a list of
    // ItemFrame and is refused at run time.
    Ref<OtherItemFrame> other = SceneObject::CreateWithRect("Other")->AddComponent<OtherItemFrame>();
    try {
        container.Add(ViewRef<IItemFrame>(other));
        FAIL() << "expected InvalidCastException";
    } catch (const Platform::InvalidCastException& error) {
        EXPECT_EQ(error.Message(),
                  "Unable to cast object of type 'ContainerTesting.OtherItemFrame' to type "
                  "'ContainerTesting.ItemFrame'.");
    }
    // One template and three added frames; the refused view left nothing behind.
    EXPECT_EQ(list.size(), 4U);
}

TEST_F(DynamicViewContainerTest, GetAllIsLiveAndRefusesAChangeWhileItIsWalked) {
    list = {Item("Template")};
    Container container(list);
    // Taken before the next Add, yet it yields the added frame too, because the sequence reads the
    // list when it is walked.
    Platform::Enumerable<ViewRef<IItemFrame>> all = container.GetAll();

    container.Add(AsView(Item("Added")));
    EXPECT_EQ(Names(all.ToList()), (std::vector<std::string>{"Template", "Added"}));

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case changes[] = {
        {"add", [&] { container.Add(AsView(Item("During"))); }},
        {"remove", [&] { container.Remove(Platform::String("B")); }},
        {"clear", [&] { container.RemoveAll(); }},
        {"replace, same length",
         [&] {
             container.Remove(Platform::String("B"));
             container.Add(AsView(Item("C")));
         }},
        {"behind the container's back", [&] { list.push_back(Item("Direct")); }},
    };
    for (const Case& c : changes) {
        // Every round starts again from A and B, and the same sequence `all` is walked anew over
        // them.
        list = {Item("A"), Item("B")};
        bool changed = false;
        auto walk = [&] {
            for (const ViewRef<IItemFrame>& view : all) {
                (void)view;
                // The change is made once, while A is visited, and the walk then has to throw when
                // it moves on.
                if (!changed) {
                    changed = true;
                    c.change();
                }
            }
        };
        EXPECT_THROW(walk(), Platform::InvalidOperationException) << c.what;
    }

    list = {Item("A")};
    // The source of AddRange is the list being appended to, so the first append already breaks the
    // walk.
    EXPECT_THROW(container.AddRange(container.GetAll()), Platform::InvalidOperationException)
        << "adding a container's own views while walking them";
}

TEST_F(DynamicViewContainerTest, ASequenceThatOutlivesItsContainerEndsEmpty) {
    list = {Item("Template")};
    Platform::Enumerable<ViewRef<IItemFrame>> all;
    {
        Container container(list);
        all = container.GetAll();
    }
    // The list still holds its template, but the sequence depends on the container and yields
    // nothing once that is destroyed.
    EXPECT_TRUE(all.ToList().empty());
}

TEST_F(DynamicViewContainerTest, RemovingAllDisposesOnlyWhenAsked) {
    list = {Item("A"), Item("B")};
    Container container(list);

    // The returned views are the way to keep hold of the frames after the list has been emptied.
    const auto returned = container.RemoveAllAndReturn();
    EXPECT_EQ(Names(returned), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(container.RemoveAllAndReturn().empty()) << "an empty container returns an empty list";

    list = {Item("C")};
    container.RemoveAll();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(trace->empty()) << "neither form disposes";
    EXPECT_FALSE(returned[0]->RealSceneObject()->IsDestroyRequested());

    list = {Item("D"), Item("E")};
    // A copy of the references, needed because the container empties `list` before the frames are
    // checked.
    const std::vector<Ref<ItemFrame>> disposed = list;
    container.RemoveAllWithDispose();
    // Disposal follows list order, and neither A, B nor C from the earlier removals appears.
    EXPECT_EQ(*trace, (std::vector<std::string>{"D", "E"}));
    EXPECT_TRUE(list.empty());
    for (const auto& frame : disposed) {
        EXPECT_TRUE(frame->GetSceneObject().IsDestroyRequested());
    }
}

TEST_F(DynamicViewContainerTest, AFailingDisposeStopsTheWalkAndKeepsTheList) {
    list = {Item("A"), Item("B"), Item("C")};
    list[1]->failDispose = true;
    Container container(list);

    EXPECT_THROW(container.RemoveAllWithDispose(), Platform::InvalidOperationException);
    // A was disposed, B wrote its id and then threw, and C was never reached.
    EXPECT_EQ(*trace, (std::vector<std::string>{"A", "B"}));
    // The list is emptied after all disposals succeed, so a failure leaves all three entries, the
    // disposed A among them.
    EXPECT_EQ(list.size(), 3U);
    // Lets any later Dispose of B run through to the base class without throwing.
    list[1]->failDispose = false;
}

TEST_F(DynamicViewContainerTest, AnOwnersContainerWrapsItsTemplateFramesAndACopyWrapsTheCopysFrames) {
    Ref<ShelfFrame> shelf = SceneObject::CreateWithRect("Shelf")->AddComponent<ShelfFrame>();
    for (const char* name : {"Left", "Right"}) {
        // The frames are children of the shelf, so copying the shelf's object copies them with it.
        // They get no explicit id and are found by name.
        Ref<SceneObject> object = SceneObject::CreateWithRect(name, shelf->GetSceneObject().TransformRef());
        shelf->ItemsField.push_back(object->AddComponent<ItemFrame>());
    }
    std::shared_ptr<IViewContainer<IItemFrame>> items = shelf->Items();
    EXPECT_EQ(shelf->Items(), items) << "built once";
    EXPECT_EQ(Names(items->GetAll().ToList()), (std::vector<std::string>{"Left", "Right"}));
    EXPECT_TRUE(items->Contains("Right"));

    // The copy builds its own container at its first Items call; sharing the original's would
    // remove "Left" from the wrong shelf.
    Ref<ShelfFrame> copy = shelf->CreateCopy()->RealSceneObject()->GetComponent<ShelfFrame>();
    ASSERT_TRUE(copy);
    copy->Items()->Remove(Platform::String("Left"));
    EXPECT_EQ(copy->ItemsField.size(), 1U);
    EXPECT_EQ(shelf->ItemsField.size(), 2U) << "the copy's container holds the copy's own list";
    // The remaining entry sits under the copy's object, so the copied list refers to the copied
    // frame.
    EXPECT_EQ(copy->Items()->Get("Right")->RealSceneObject()->Parent(), &copy->GetSceneObject());
}

TEST_F(DynamicViewContainerTest, AContainerKeptPastItsOwnerRefusesToTouchTheGoneList) {
    Ref<ShelfFrame> shelf = SceneObject::CreateWithRect("Shelf")->AddComponent<ShelfFrame>();
    shelf->ItemsField.push_back(Item("Left"));
    // This pointer keeps the container alive after its owner, and the list inside that owner, are
    // destroyed.
    std::shared_ptr<IViewContainer<IItemFrame>> items = shelf->Items();
    Platform::Enumerable<ViewRef<IItemFrame>> all = items->GetAll();
    Platform::DestroyImmediate(shelf->SceneObjectRef());
    ASSERT_TRUE(shelf.IsNull());

    // One read and three changes; each must notice the missing owner before it touches the list.
    const std::function<void()> operations[] = {
        [&] { items->Contains("Left"); },
        [&] { items->Add(AsView(Item("Late"))); },
        [&] { items->RemoveAll(); },
        [&] { items->Remove(Platform::String("Left")); },
    };
    for (const auto& operation : operations) {
        EXPECT_THROW(operation(), Platform::NullReferenceException);
    }
    // Walking a sequence taken earlier does not throw in this state but simply ends, as it does
    // when the container itself is gone.
    EXPECT_TRUE(all.ToList().empty());
}

}  // namespace ContainerTesting
