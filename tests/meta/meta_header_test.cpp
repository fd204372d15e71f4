/*
 * Drives the header of the meta menu through taps and data changes and checks what it shows
 * afterwards: resource bars, profile, settings popup and chat link. Data reaches the header on two
 * paths, through the player service and through direct writes of the stored player record, and
 * both are read back from the texts on screen. Start has to run before the header or a service is
 * used, and a test that loops over setups calls Stop before the next Start. Tasks are finished
 * with Await, while taps need RunFrames before their effect can be checked.
 */
#include "meta/meta_screen_fixture.h"

namespace {

using Korvel::Views::MetaWindowIds::QmMetaMerge;
using Korvel::Views::MetaWindowIds::QmStore;

class MetaHeaderTest : public Testing::MetaScreen {
protected:
    // Gives the screen point in the middle of a resource's plus button. The lookup is unwrapped
    // without a check, so it may be called only for a resource that has a bar. It is computed on
    // each call and so fits the screen of the latest Start.
    Platform::Vector2 PlusOf(const char* resource) {
        return Testing::InputDriver::CenterOf(
            *Header()->GetResourceBar(Platform::String(resource)).Value()->PurchaseMoreButton()->RealSceneObject());
    }
    // Reads the stored record into a copy, lets the caller alter it and writes the whole copy
    // back, so fields the caller leaves alone keep their stored values.
    void UpsertPlayer(const std::function<void(Korvel::Models::PlayerModel&)>& change) {
        auto model = database->GetOrDefault<Korvel::Models::PlayerModel>("PlayerModel", "Test");
        change(model);
        Await(database->Upsert(model, {}, "Test"));
    }
};

TEST_F(MetaHeaderTest, PurchaseMoreOpensTheStoreOnlyAfterTheTutorial) {
    struct Case {
        int ftue;
        const char* expected;
    };
    // With ftue 0 a tap on a plus leaves the player on the board; with ftue 1 the same tap leads
    // to the store.
    for (const Case c : {Case{0, QmMetaMerge}, Case{1, QmStore}}) {
        Start(c.ftue);
        for (const char* resource : {"QmEnergy", "QmGems", "QmCash"}) {
            driver.Tap(PlusOf(resource));
            RunFrames(60);
            EXPECT_EQ(Active(), c.expected) << resource << " ftue " << c.ftue;
            // Back to the board before the next plus. Otherwise the second tap with ftue 1 would
            // start in the store, and the check would pass even if the tap did nothing.
            Await(menu->Reset(lifetime.Token()));
        }
        Stop();
    }
}

TEST_F(MetaHeaderTest, TheProfileShowsNameLevelAndAClampedExperienceBar) {
    Start();
    struct Case {
        Platform::String name;
        int32_t level;
        int32_t experience;
        // Empty for the last level, which has no next one to fill the bar towards.
        Korvel::Shared::Option<int32_t> toNext;
        const char* shownName;
        float fill;
    };
    // The fill is experience over the amount for the next level: 50 of 200 gives 0.25 and 10 of
    // 100 gives 0.1. 500 of 100 would give 5 and is clamped to 1. Without a next level there is
    // nothing to divide by and the bar stays empty.
    const Case cases[] = {
        {"Mechanic", 3, 50, Korvel::Shared::Option<int32_t>(200), "Mechanic", 0.25f},
        {Platform::String(), 4, 10, Korvel::Shared::Option<int32_t>(100), "", 0.1f},
        {"Full", 5, 500, Korvel::Shared::Option<int32_t>(100), "Full", 1.0f},
        {"Last", 30, 40, {}, "Last", 0.0f},
    };
    // Fetched once for all cases: the frame on screen has to follow each write without being built
    // again.
    const auto profile = Header()->ProfileBarFrame();
    for (const Case& c : cases) {
        UpsertPlayer([&](Korvel::Models::PlayerModel& model) {
            model.Name = c.name;
            model.Level = c.level;
            model.Experience = c.experience;
            model.ExperienceToNextLevel = c.toNext;
        });
        EXPECT_EQ(profile->PlayerNameText()->Text().Value(), c.shownName);
        EXPECT_EQ(profile->TrophyCountText()->Text().Value(), std::to_string(c.level));
        // The bar is filled by moving its right anchor, so the fraction is read from x while y has
        // to stay at 1.
        EXPECT_FLOAT_EQ(profile->XPBar()->AnchorMax().x, c.fill) << c.shownName;
        EXPECT_FLOAT_EQ(profile->XPBar()->AnchorMax().y, 1.0f) << "the bar keeps its height";
    }
}

TEST_F(MetaHeaderTest, EachBarFollowsItsOwnResourceEvenWhileTheHeaderIsHidden) {
    Start();
    // The texts of the two other bars, kept to show that a change of gems leaves them alone.
    const std::string energy = BarText("QmEnergy");
    const std::string cash = BarText("QmCash");
    Await(player->GiveTakeResource("QmGems", 1225, lifetime.Token(), false));
    EXPECT_EQ(BarText("QmGems"), std::to_string(Resource("QmGems")));
    EXPECT_EQ(BarText("QmEnergy"), energy);
    EXPECT_EQ(BarText("QmCash"), cash);

    ASSERT_TRUE(Await(Header()->HideHeader(lifetime.Token())));
    Await(player->GiveTakeResource("QmCash", -50, lifetime.Token(), false));
    Await(player->GiveTakeResource("QmEnergy", -30, lifetime.Token(), false));
    // A level-up refills energy without a resource event; the bar follows the record.
    UpsertPlayer([](Korvel::Models::PlayerModel& model) {
        // Sets an absolute amount, which replaces the result of the -30 above. The bar can read 77
        // only if it took the value from this write.
        for (auto& resource : model.Resources) {
            if (resource.ID == Platform::String("QmEnergy")) {
                resource.Amount = 77;
            }
        }
    });
    ASSERT_TRUE(Await(Header()->ShowHeader(lifetime.Token())));
    EXPECT_EQ(BarText("QmCash"), std::to_string(Resource("QmCash")));
    EXPECT_EQ(BarText("QmEnergy"), "77");
    EXPECT_TRUE(Header()->IsVisible());
}

TEST_F(MetaHeaderTest, AResourceWithoutABarIsOnlyWarnedAbout) {
    Start();
    // An unknown ID must end the task with false and a warning, not with an exception.
    EXPECT_FALSE(Await(Header()->UpdateResourceBar(Korvel::Models::ResourceChangedData("EX", 5, 5), {})));
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Warning).back(),
              "[UpdateResourceBar]: ResourceBar with ID: EX not found in MainMenu Header.");
    EXPECT_FALSE(Header()->GetResourceBar("EX").HasValue());
}

TEST_F(MetaHeaderTest, SettingsButtonOpensTheLanguageChoiceAndTheChoiceSwitchesTheTexts) {
    Start();
    driver.TapOn("SettingsButton");
    RunFrames(30);
    auto settings = Header()->SettingsPopup();
    ASSERT_TRUE(settings->IsShown());
    auto dropdown = settings->ChangeLanguageDropDown();
    EXPECT_EQ(dropdown->Options(), (std::vector<Platform::String>{"English (US)", "Suomi"}));
    EXPECT_EQ(dropdown->CurrentValue(), Platform::String("English (US)"));

    // The player opens the list and taps the Finnish row.
    driver.Tap(Testing::InputDriver::CenterOf(*dropdown->RealSceneObject()));
    // The opened list needs frames before its rows can be tapped.
    RunFrames(2);
    driver.TapOn("Suomi");
    RunFrames(30);
    EXPECT_EQ(localization->CurrentLanguage()->LanguageCode, Platform::String("fi-FI"));
    // Compared with the localization's own lookup after the switch, so the open popup must have
    // taken over the new language without being reopened.
    EXPECT_EQ(settings->PopupHeader()->Text(), localization->GetLocalizedTextOrDefault("Settings.Header"));
    Shoot("settings_popup_fi-FI");

    // Closed and opened again: the options are built anew with the current language chosen.
    driver.TapOn("CloseButton");
    RunFrames(30);
    EXPECT_FALSE(settings->IsShown());
    driver.TapOn("SettingsButton");
    RunFrames(30);
    dropdown = settings->ChangeLanguageDropDown();
    EXPECT_EQ(dropdown->Options().size(), 2u);
    EXPECT_EQ(dropdown->CurrentValue(), Platform::String("Suomi"));
    EXPECT_EQ(localization->CurrentLanguage()->LanguageCode, Platform::String("fi-FI")) << "opening changes nothing";

    driver.Tap(Testing::InputDriver::CenterOf(*dropdown->RealSceneObject()));
    RunFrames(2);
    driver.TapOn("English (US)");
    RunFrames(30);
    EXPECT_EQ(localization->CurrentLanguage()->LanguageCode, Platform::String("en-US"));
    // No row can offer such a name, so the handler is called directly. It answers false and the
    // language stays as it was.
    EXPECT_FALSE(Await(settings->OnChangeLanguage("Klingon", {}))) << "a name no language has";
    EXPECT_EQ(localization->CurrentLanguage()->LanguageCode, Platform::String("en-US"));
}

TEST_F(MetaHeaderTest, ChatButtonOpensTheInviteLink) {
    Start();
    driver.TapOn("ChatButton");
    RunFrames(2);
    // The whole list is compared, so a second opened link would fail the test too.
    EXPECT_EQ(application->OpenedUrls(), (std::vector<std::string>{
                                             Korvel::Views::Engine::QmMetaHeaderController::ChatInviteLink}));
}

}  // namespace
