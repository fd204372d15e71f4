/*
 * Tests helper functions around views: subscribing a view to database changes, listener
 * collections and buttons, silencing subscriptions for a scope, counting input characters, waiting
 * with a cancellation token and copying templates with error logging. Subscriptions are stored on
 * the view under a text key, and that key decides whether a new one is accepted or refused as a
 * repeat. The database tests attach named listeners that write into one shared map, change the
 * data and then compare what each listener heard. Refusals and failed copies are checked through
 * the engine's log lines.
 */
#include "views/view_extensions.h"

#include <gtest/gtest.h>

#include <map>

#include "data/in_memory_database.h"
#include "data/test_records.h"
#include "support/capturing_logger.h"
#include "view_fixture.h"
#include "views/ui_elements.h"
#include "views/view.h"

namespace {

using namespace Korvel::Views;
using namespace Korvel::Views::Engine;
using Korvel::Models::TestValueModel;
using Platform::CancellationToken;

class IPlainView : public virtual IView {};
class PlainView final : public Platform::ComponentOf<PlainView, View<>>, public virtual IPlainView {};

class ViewExtensionsTest : public Testing::ViewFixture {
protected:
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    std::shared_ptr<Korvel::Services::InMemoryDatabase> database =
        std::make_shared<Korvel::Services::InMemoryDatabase>(logger);
    // The object is named Header and no id is set, so Header appears as both id and name in the
    // error messages.
    Platform::Ref<PlainView> view = Platform::SceneObject::CreateWithRect("Header")->AddComponent<PlainView>();
    // What each named listener heard, as "<change>:<id>".
    std::map<std::string, std::vector<std::string>> heard;

    // The change is a label chosen by the test, not something read from the event. The listener
    // writes into the fixture's map, so the fixture has to outlive the subscription.
    Korvel::Shared::DatabaseListener<TestValueModel> Listener(const std::string& name, const std::string& change) {
        return [this, name, change](const TestValueModel& model, CancellationToken) {
            heard[name].push_back(change + ":" + model.ID.Value());
        };
    }
    // Keeps the order of Subscriptions(), which is the order of subscribing: the first test
    // expects TestValueModel-Insert last, though it would sort before X.
    std::vector<std::string> Keys() {
        std::vector<std::string> keys;
        for (const auto& [key, subscription] : view->Subscriptions()) {
            keys.push_back(key.Value());
        }
        return keys;
    }
    static Platform::Ref<ButtonElement> MakeButton(const std::string& name) {
        Platform::Ref<Platform::SceneObject> canvas = Platform::SceneObject::CreateWithRect("Canvas");
        canvas->AddComponent<Platform::Ui::Canvas>();
        Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::CreateWithRect(name, canvas->TransformRef());
        object->SetActive(false);  // wired before it wakes, as a template's copy is
        Platform::Ref<Platform::Ui::Image> image = object->AddComponent<Platform::Ui::Image>();
        Platform::Ref<Platform::Ui::Button> engineButton = object->AddComponent<Platform::Ui::Button>();
        engineButton->TargetGraphic = image;
        Platform::Ref<ButtonElement> element = object->AddComponent<ButtonElement>();
        element->Button = engineButton;
        object->SetActive(true);
        return element;
    }
    static Platform::Ref<RichTextInputElement> MakeTextInput(const std::string& name) {
        Platform::Ref<Platform::SceneObject> object = Platform::SceneObject::CreateWithRect(name);
        Platform::Ref<RichTextInputElement> element = object->AddComponent<RichTextInputElement>();
        element->RichTextInput = object->AddComponent<Platform::Ui::InputField>();
        return element;
    }
    // Looks through the error lines from the whole test so far, so repeated checks need a text
    // that tells the occasions apart, such as Tile3 and Tile4.
    bool HasErrorContaining(const std::string& text) {
        for (const std::string& line : EngineLines(Platform::LogChannel::Error)) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(ViewExtensionsTest, RecordSubscriptionsAreKeyedByWhatTheyWatchAndRefusedTwice) {
    using namespace ViewExtensions;
    // The key is the record's id, with -Insert or -Delete added for those events, so one view can
    // hold all three for X. Watching a whole type puts the type's name in place of the id.
    SubscribeToUpdateWithId<TestValueModel>(*view, *database, "X", Listener("update", "upsert"), {});
    SubscribeToInsertionWithId<TestValueModel>(*view, *database, "X", Listener("insert", "insert"), {});
    SubscribeToDeletionWithId<TestValueModel>(*view, *database, "X", Listener("delete", "delete"), {});
    SubscribeToAllOfTypeInserts<TestValueModel>(*view, *database, Listener("all", "insert"), {});
    EXPECT_EQ(Keys(), (std::vector<std::string>{"X", "X-Insert", "X-Delete", "TestValueModel-Insert"}));

    // The key decides, not the listener: a new listener under the taken key X is refused with an
    // error. The caller still gets an object to call and not null.
    auto refused = SubscribeToUpdateWithId<TestValueModel>(*view, *database, "X", Listener("again", "upsert"), {});
    EXPECT_TRUE(HasErrorContaining("Trying to resubscribe with key X to view with id Header and name Header"));
    EXPECT_EQ(Keys().size(), 4u);
    refused->Disable();  // an empty subscription: nothing to switch

    // An insertion also counts as an update: the first upsert of X reaches both listeners, the
    // second the update listener but not the insertion one. Y is there to show that the listeners
    // for X stay silent about other records.
    database->Upsert(TestValueModel("X", 1), {}, "Test").Wait();
    database->Upsert(TestValueModel("X", 2), {}, "Test").Wait();
    database->Upsert(TestValueModel("Y", 1), {}, "Test").Wait();
    database->Delete<TestValueModel>(Platform::String("Y"), {}, "Test").Wait();
    database->Delete<TestValueModel>(Platform::String("X"), {}, "Test").Wait();

    EXPECT_EQ(heard["update"], (std::vector<std::string>{"upsert:X", "upsert:X"})) << "never the deletion";
    EXPECT_EQ(heard["insert"], (std::vector<std::string>{"insert:X"}));
    EXPECT_EQ(heard["delete"], (std::vector<std::string>{"delete:"})) << "X's only; a deletion carries a default record";
    EXPECT_EQ(heard["all"], (std::vector<std::string>{"insert:X", "insert:Y"}));
    EXPECT_TRUE(heard["again"].empty());
}

TEST_F(ViewExtensionsTest, TogglingAMissingTypeSubscriptionWarns) {
    // Nothing was subscribed, so there is nothing to switch; the call warns and does not throw.
    // "True" in the text stands for enabling.
    ViewExtensions::EnableAllOfTypeInsertSubscription<TestValueModel>(*view);
    const auto warnings = EngineLines(Platform::LogChannel::Warning);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find(
                  "Unable to toggle subscription to True with id TestValueModel-Insert because it does not exist."),
              std::string::npos)
        << warnings.back();
}

// The scope may restore just what it switched off itself. One subscription is active beforehand
// and comes back, one was already off, one is disposed meanwhile, and one is added and disabled
// inside; the last three must stay silent.
TEST_F(ViewExtensionsTest, TheScopeEnablesWhatItDisabledAndLeavesNewOnesAlone) {
    using namespace ViewExtensions;
    auto before = SubscribeToAllOfTypeInserts<TestValueModel>(*view, *database, Listener("before", "insert"), {});
    auto off = SubscribeToAllOfTypeDeletions<TestValueModel>(*view, *database, Listener("off", "delete"), {});
    off->Disable();
    auto disposed = SubscribeToUpdateWithId<TestValueModel>(*view, *database, "B", Listener("disposed", "upsert"), {});
    std::shared_ptr<Korvel::Shared::ISubscription> added;
    {
        ScopedSubscriptionDisable scope = DisableSubscriptionsInScope(*view);
        // This insertion of A falls inside the scope and is lost to "before": it is not delivered
        // once the scope ends.
        database->Upsert(TestValueModel("A", 1), {}, "Test").Wait();
        added = SubscribeToUpdateWithId<TestValueModel>(*view, *database, "A", Listener("added", "upsert"), {});
        added->Disable();
        // Its owner ends it while the scope is open: the scope's end must not bring it back.
        disposed->Dispose();
    }
    // Each change would wake a certain listener: inserting B concerns "before" and "disposed",
    // deleting B concerns "off", and changing A concerns "added".
    database->Upsert(TestValueModel("B", 1), {}, "Test").Wait();
    database->Delete<TestValueModel>(Platform::String("B"), {}, "Test").Wait();
    database->Upsert(TestValueModel("A", 2), {}, "Test").Wait();
    EXPECT_EQ(heard["before"], (std::vector<std::string>{"insert:B"})) << "silent inside the scope only";
    EXPECT_TRUE(heard["off"].empty()) << "off before the scope: stays off";
    EXPECT_TRUE(heard["disposed"].empty()) << "disposed during the scope: stays disposed";
    EXPECT_TRUE(heard["added"].empty()) << "added during the scope: left disabled";
}

TEST_F(ViewExtensionsTest, CollectionAndButtonSubscriptionsAreRefusedForTheSameListener) {
    using namespace ViewExtensions;
    ListenerCollection<int> collection;
    // The key comes from the collection, so the second lambda is refused although it is a
    // different function.
    AddSubscriptionToView<int>(*view, collection, [](int, CancellationToken) { return Platform::FromResult(true); });
    AddSubscriptionToView<int>(*view, collection, [](int, CancellationToken) { return Platform::FromResult(true); });
    EXPECT_EQ(Keys().size(), 1u) << "one key per collection";

    Platform::Ref<ButtonElement> button = MakeButton("Yes");
    struct Handler {
        int presses = 0;
        Platform::Task<bool> OnPress(Platform::String, CancellationToken) {
            ++presses;
            return Platform::FromResult(true);
        }
        Platform::Task<bool> Other(Platform::String, CancellationToken) { return Platform::FromResult(true); }
    } handler;
    // A button's key depends on the listener too: the same method of the same object is refused,
    // while Other is accepted, which makes two. The single press then counts once, so the refused
    // repeat was not attached.
    AddButtonSubscription(*button, ElementListener::Bind(&handler, &Handler::OnPress));
    AddButtonSubscription(*button, ElementListener::Bind(&handler, &Handler::OnPress));
    AddButtonSubscription(*button, ElementListener::Bind(&handler, &Handler::Other));
    EXPECT_EQ(button->Subscriptions().size(), 2u);
    RunUntilComplete(button->Press());
    EXPECT_EQ(handler.presses, 1);
    EXPECT_TRUE(HasErrorContaining("Trying to resubscribe with key Yes-"));
}

TEST_F(ViewExtensionsTest, MinimumCharactersAreCountedInUtf16Units) {
    struct Case {
        const char* text;
        int minimum;
        bool under;
    };
    // The limit itself is enough: "abc" meets a minimum of 3 and is under a minimum of 4. Counting
    // bytes would give 4 for the two letters, and counting whole characters 1 for the emoji, where
    // both should count as 2.
    const Case cases[] = {
        {"", 0, true},       {"abc", 3, false},  {"abc", 4, true},
        {"\xC3\xA4\xC3\xB6", 2, false},  // two letters of two bytes each
        {"\xF0\x9F\x98\x80", 2, false},  // one emoji: two units
        {"\xF0\x9F\x98\x80", 3, true},
    };
    Platform::Ref<RichTextInputElement> input = MakeTextInput("Feedback");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        input->SetInputText(c.text);
        input->MinimumCharacterCountField = c.minimum;
        EXPECT_EQ(ViewExtensions::IsUnderMinimumCharacters(*input), c.under);
    }
}

TEST_F(ViewExtensionsTest, WaitsEndWithTheTaskOrTheToken) {
    Platform::TaskCompletionSource<int> work;
    Platform::CancellationTokenSource source;
    auto waited = ViewExtensions::WaitWithCancel(work.GetTask(), source.Token());
    RunFrames(3);
    EXPECT_FALSE(waited.IsCompleted());
    work.TrySetResult(7);
    RunFrames(1);
    EXPECT_EQ(waited.Result(), 7);

    Platform::TaskCompletionSource<int> never;
    // Cancelling ends the wait and not the work behind it, so whoever owns the task still has to
    // finish or stop it.
    auto cancelled = ViewExtensions::WaitWithCancel(never.GetTask(), source.Token());
    source.Cancel();
    RunFrames(1);
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(never.GetTask().IsCompleted()) << "the task itself goes on";
}

TEST_F(ViewExtensionsTest, ATweenWaitKillsTheTweenWithoutCompletingIt) {
    // The setters of both tweens write here by reference, so the variable has to outlive them.
    float value = 0;
    auto tween = Platform::Tween::To([&value](float v) { value = v; }, 0, 1, 0.2f);
    auto finished = ViewExtensions::WaitWithCancel(tween, {});
    // Runs 0.3 seconds for a tween of 0.2, so it ends by itself and the wait answers true. The
    // default token passed to the wait cannot be cancelled.
    RunFor(Platform::TimeSpan::FromSeconds(0.3));
    EXPECT_TRUE(finished.Result());
    EXPECT_FALSE(tween->IsActive()) << "killed once it stopped playing";

    value = 0;
    Platform::CancellationTokenSource source;
    auto stopped = Platform::Tween::To([&value](float v) { value = v; }, 0, 1, 1.0f);
    auto cancelled = ViewExtensions::WaitWithCancel(stopped, source.Token());
    // The tween takes a full second, so it should still be playing when the cancellation comes.
    // Completing it would set value to 1, which the last check rules out.
    RunFrames(2);
    source.Cancel();
    RunFrames(1);
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(stopped->IsActive());
    EXPECT_LT(value, 1.0f) << "not jumped to its end";
}

// A factory without templates.
class EmptyFactory final : public IViewAssetFactory<IPlainView> {
public:
    ViewRef<IPlainView> CreateCopyOrDefault(const Platform::String&, ViewRef<IPlainView> defaultValue) override {
        return defaultValue;
    }
    ViewRef<IPlainView> CreateCopyOrDefault(const Platform::String&, std::shared_ptr<Korvel::Services::Engine::IRectTransform>,
                                            ViewRef<IPlainView> defaultValue) override {
        return defaultValue;
    }
    // Leaves the reference untouched, so the empty copy in the test below has to come from
    // TryCreateCopyWithErrorHandling itself.
    bool TryCreateCopy(const Platform::String&, ViewRef<IPlainView>&) override { return false; }
    bool TryCreateCopy(const Platform::String&, std::shared_ptr<Korvel::Services::Engine::IRectTransform>,
                       ViewRef<IPlainView>&) override {
        return false;
    }
    Platform::Array<Platform::String> GetAllIds() const override { return {}; }
    bool GetSpriteOfItem(const Platform::String&, Platform::Ref<Platform::Sprite>&) const override { return false; }
};

TEST_F(ViewExtensionsTest, AFailedTemplateCopyIsLoggedWithTheViewTypeAndId) {
    EmptyFactory factory;
    ViewRef<IPlainView> copy(view);
    EXPECT_FALSE(ViewExtensions::TryCreateCopyWithErrorHandling(factory, "Tile3", copy));
    EXPECT_FALSE(copy);
    EXPECT_TRUE(HasErrorContaining("Unable to create asset of type (anonymous namespace).IPlainView with id Tile3"));
    EXPECT_FALSE(ViewExtensions::TryCreateCopyWithErrorHandling(factory, "Tile4", nullptr, copy));
    EXPECT_TRUE(HasErrorContaining("with id Tile4 because it was not found in the factory."));
    // Scope operators become dots in the printed name, while the anonymous namespace above keeps
    // its parentheses.
    EXPECT_EQ(ViewExtensions::Detail::FullTypeName(typeid(Platform::Ui::Image)), "Platform.Ui.Image");
}

}  // namespace
