/*
 * Checks the localization service with languages made in memory, without files or a parser. Most
 * tests create a service, look up a text or a font, change the language, and compare the answers
 * with the exact log lines. They pin down which problems are answered quietly with an empty or raw
 * text plus a log line, and which ones throw. Listeners and the global instance do not keep their
 * objects alive, so a test has to hold a listener or service for as long as it should work.
 */
#include "content/localization_service.h"

#include <gtest/gtest.h>

#include "platform/ui/font_asset.h"
#include "support/capturing_logger.h"

using Korvel::Models::LanguageDirection;
using Korvel::Models::LocalizationMap;
using Korvel::Models::RuntimeLanguageData;
using Korvel::Services::ILocalizationService;
using Korvel::Services::KorvelLocalizationService;
using Korvel::Services::MakeLanguageChangedListener;
using Platform::Ui::FontAsset;
using Platform::Ui::FontAssetPtr;

namespace {

using Service = KorvelLocalizationService<FontAssetPtr>;
using Language = RuntimeLanguageData<FontAssetPtr>;

// The code is built into both names, so "fi-FI" becomes "Name fi-FI" and "Native fi-FI". The two
// differ from each other and from the code, so a mix-up of the fields would be seen.
std::shared_ptr<Language> MakeLanguage(const char* code, LocalizationMap texts,
                                       Language::FontMap fonts = {}) {
    return std::make_shared<Language>(Platform::String(std::string("Name ") + code),
                                      Platform::String(std::string("Native ") + code), Platform::String(code),
                                      LanguageDirection::LTR, std::move(fonts), std::move(texts));
}

class StartingData final : public Korvel::Models::ILocalizationData<FontAssetPtr> {
public:
    StartingData(Platform::String code, std::vector<std::shared_ptr<Language>> languages)
        : code_(std::move(code)), languages_(std::move(languages)) {}
    Platform::String GetStartingLanguageCode() const override { return code_; }
    // Returns a reference into this object, so it is valid for as long as the data object lives.
    const std::vector<std::shared_ptr<Language>>& GetLanguageData() const override { return languages_; }

private:
    Platform::String code_;
    std::vector<std::shared_ptr<Language>> languages_;
};

class LocalizationServiceTest : public ::testing::Test {
protected:
    Testing::ScopedLoggerInstance keepLogger;
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();

    std::shared_ptr<Service> EnglishAndFinnish(const char* startingCode = "en-US") {
        // `data` ends when this function returns, so Create has to take what it needs before then.
        // The languages themselves live on through their shared pointers.
        StartingData data(startingCode,
                          {MakeLanguage("en-US", {{"Greeting", "Hello"}, {"OnlyEnglish", "English only"}}),
                           MakeLanguage("fi-FI", {{"Greeting", "Hei"}})});
        return Service::Create(logger, data, nullptr);
    }
};

TEST_F(LocalizationServiceTest, AnswersTheCurrentLanguageAndFollowsChangeLanguage) {
    auto service = EnglishAndFinnish();
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hello");
    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hei");
    EXPECT_EQ(service->CurrentLanguage()->LanguageCode, "fi-FI");
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(LocalizationServiceTest, MissingKeyLogsOnceAndNeverFallsBackToAnotherLanguage) {
    // Starts in Finnish, where "OnlyEnglish" has no text although the English language in the same
    // service has one.
    auto service = EnglishAndFinnish("fi-FI");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(service->GetLocalizedTextOrDefault("OnlyEnglish"), "");
    }
    // The form with a value shares the record of reported keys with the plain form: four lookups
    // in all, one log line.
    EXPECT_EQ(service->GetLocalizedTextOrDefault("OnlyEnglish", "x"), "");
    logger->ExpectLines(
        {"[GetLocalizedTextOrDefault]: Unable to find localization for key \"OnlyEnglish\" in language \"fi-FI\""});
}

TEST_F(LocalizationServiceTest, UnknownLanguageWarnsKeepsTheCurrentOneAndStillNotifies) {
    auto service = EnglishAndFinnish();
    int calls = 0;
    auto listener = MakeLanguageChangedListener([&] { ++calls; });
    service->AddLanguageChangedListener(listener);

    // The code is unknown, so the language stays en-US, yet the listeners run. A listener
    // therefore cannot take a call as proof that the language is a different one.
    service->ChangeLanguage("sv-SE");
    EXPECT_EQ(service->CurrentLanguage()->LanguageCode, "en-US");
    EXPECT_EQ(calls, 1);
    service->ChangeLanguage("en-US");  // the current code again notifies again
    EXPECT_EQ(calls, 2);
    logger->ExpectLines({"[ChangeLanguage]: Unable to change to language \"sv-SE\" because it is not defined"});
}

TEST_F(LocalizationServiceTest, ListenerAddedTwiceIsCalledOnceAndRemovalStopsIt) {
    auto service = EnglishAndFinnish();
    std::vector<std::string> calls;
    auto first = MakeLanguageChangedListener([&] { calls.push_back("first"); });
    auto second = MakeLanguageChangedListener([&] { calls.push_back("second"); });
    service->AddLanguageChangedListener(first);
    service->AddLanguageChangedListener(second);
    service->AddLanguageChangedListener(first);  // moves to the end, still once

    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));

    // After the double add a single removal is enough, since the listener was held once.
    service->RemoveLanguageChangedListener(first);
    service->RemoveLanguageChangedListener(MakeLanguageChangedListener([] {}));  // never added: ignored
    calls.clear();
    service->ChangeLanguage("en-US");
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(LocalizationServiceTest, ListenerWhoseOwnerIsGoneIsNeverCalled) {
    auto service = EnglishAndFinnish();
    int calls = 0;
    auto owned = MakeLanguageChangedListener([&] { ++calls; });
    service->AddLanguageChangedListener(owned);
    // This was the last owner. The service does not keep listeners alive, so dropping the pointer
    // works like a removal.
    owned.reset();
    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(calls, 0);

    // An owner released by an earlier listener during the same change is skipped too.
    Korvel::Services::LanguageChangedListener late = MakeLanguageChangedListener([&] { ++calls; });
    // `releaser` is added before `late` and so runs first. It drops the last owner of `late` in
    // the middle of the notification, before its turn has come.
    auto releaser = MakeLanguageChangedListener([&] { late.reset(); });
    service->AddLanguageChangedListener(releaser);
    service->AddLanguageChangedListener(late);
    service->ChangeLanguage("en-US");
    EXPECT_EQ(calls, 0);
}

TEST_F(LocalizationServiceTest, ListenerAddedDuringAChangeRunsFromTheNextChange) {
    auto service = EnglishAndFinnish();
    int lateCalls = 0;
    auto late = MakeLanguageChangedListener([&] { ++lateCalls; });
    // Adds to the list of listeners while the service is going through it. In the second change
    // `late` is added once more and still runs once, which gives lateCalls == 1.
    auto adder = MakeLanguageChangedListener([&] { service->AddLanguageChangedListener(late); });
    service->AddLanguageChangedListener(adder);
    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(lateCalls, 0);
    service->ChangeLanguage("en-US");
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(LocalizationServiceTest, ServiceWithoutDataPicksEnglishFirstElseTheFirstLanguage) {
    {
        auto service = Service::Create(logger);
        // English is second in the list, so picking it shows a preference for en-US and not for
        // the first entry.
        service->AddLanguages({MakeLanguage("fi-FI", {}), MakeLanguage("en-US", {{"Greeting", "Hello"}})});
        EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hello");
        // The language is chosen at the first lookup. This second one must not log the choice
        // again.
        service->GetLocalizedTextOrDefault("Greeting");
    }
    {
        auto service = Service::Create(logger);
        service->AddLanguage(MakeLanguage("fi-FI", {{"Greeting", "Hei"}}));
        EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hei");
    }
    logger->ExpectLines({"[GetCurrentLanguageOrDefault]: Changed language to en-US",
                         "[GetCurrentLanguageOrDefault]: Changed language to fi-FI"});
}

TEST_F(LocalizationServiceTest, LookupWithoutAnyLanguageThrows) {
    auto service = Service::Create(logger);
    // Without a language there is nothing to answer from, so this throws, whereas a missing key in
    // a known language gives an empty text.
    EXPECT_THROW(service->GetLocalizedTextOrDefault("Greeting"), Platform::InvalidOperationException);
}

TEST_F(LocalizationServiceTest, BadStartingLanguageFailsCreationAndLeavesInstanceAlone) {
    auto existing = EnglishAndFinnish();
    // An empty code and an unknown one are told apart by the type of exception. Both fail before
    // the new service could take over as the instance.
    StartingData empty("", {MakeLanguage("en-US", {})});
    EXPECT_THROW(Service::Create(logger, empty, nullptr), Platform::ArgumentNullException);
    StartingData unknown("sv-SE", {MakeLanguage("en-US", {})});
    EXPECT_THROW(Service::Create(logger, unknown, nullptr), Platform::InvalidOperationException);
    EXPECT_EQ(ILocalizationService<>::Instance(), existing);
}

TEST_F(LocalizationServiceTest, AddLanguageMergesIntoTheKnownLanguage) {
    auto font = std::make_shared<const FontAsset>("Body", "/fonts/body.ttf");
    auto service = Service::Create(logger);
    service->AddLanguage(MakeLanguage("en-US", {{"Shared", "old"}, {"Kept", "kept"}}, {{"Body", font}}));
    // The update differs from the known language in name, native name, direction and fonts. Only
    // its texts are taken over: Shared is replaced, Added comes in, Kept stays, and the empty font
    // map does not remove the Body font.
    auto update = std::make_shared<Language>(Platform::String("Other name"), Platform::String("Other native"),
                                             Platform::String("en-US"), LanguageDirection::RTL,
                                             Language::FontMap{}, LocalizationMap{{"Shared", "new"}, {"Added", "added"}});
    service->AddLanguage(update);

    ASSERT_EQ(service->GetLanguages().size(), 1u);
    const auto& english = *service->GetLanguages().front();
    EXPECT_EQ(english.Localizations(), (LocalizationMap{{"Shared", "new"}, {"Kept", "kept"}, {"Added", "added"}}));
    EXPECT_EQ(english.LanguageName, "Name en-US");
    EXPECT_EQ(english.LanguageNativeName, "Native en-US");
    EXPECT_EQ(english.Direction, LanguageDirection::LTR);
    EXPECT_EQ(service->GetLocalizedFontOrDefault("Body"), font);
}

TEST_F(LocalizationServiceTest, MissingFontPlacementLogsAndAnswersNoFont) {
    auto service = EnglishAndFinnish();
    EXPECT_EQ(service->GetLocalizedFontOrDefault("Header"), nullptr);
    logger->ExpectLines(
        {"[GetLocalizedFontOrDefault]: Unable to find font for key \"Header\" in language \"en-US\""});
}

TEST_F(LocalizationServiceTest, PositionalFormsFormatAndNeverThrowForABrokenText) {
    auto service = Service::Create(logger);
    // "Two" swaps the order of its values and doubles the braces that should appear as such, so
    // "a", "b" gives "b before a, {literal}". The last three texts cannot be formatted with the
    // values they get below.
    service->AddLanguage(MakeLanguage("en-US", {{"One", "Got {0}!"},
                                                {"Two", "{1} before {0}, {{literal}}"},
                                                {"Named", "Buy {ResourceName}"},
                                                {"Stray", "100 }% off"},
                                                {"TooFew", "{0} and {1}"}}));
    EXPECT_EQ(service->GetLocalizedTextOrDefault("One", "gems"), "Got gems!");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Two", "a", "b"), "b before a, {literal}");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Missing", "x"), "");
    // Drops the line for the missing key, so that the first entry checked below belongs to
    // "Named".
    logger->Clear();

    // A text that cannot be formatted is returned as it stands, and one error is logged for it.
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Named", "Gems"), "Buy {ResourceName}");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Stray", "x"), "100 }% off");
    // One value fills {0} but leaves {1} without any. The text is not filled in part: it comes
    // back whole.
    EXPECT_EQ(service->GetLocalizedTextOrDefault("TooFew", std::vector<Platform::String>{"only"}), "{0} and {1}");
    ASSERT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 3u);
    EXPECT_EQ(logger->Entries().front().Message.Value().rfind(
                  "Unable to format localization for key \"Named\" in language \"en-US\": Input string was not in a "
                  "correct format.",
                  0),
              0u)
        << logger->Entries().front().Message;
}

TEST_F(LocalizationServiceTest, InstanceIsTheLatestServiceAndNeverDangles) {
    auto first = EnglishAndFinnish();
    auto second = Service::Create(logger);
    EXPECT_EQ(ILocalizationService<>::Instance(), second);
    EXPECT_EQ(ILocalizationService<FontAssetPtr>::FontInstance(), second);
    // `first` is still alive, but the instance does not go back to it: once the latest service is
    // gone the answer is null.
    second.reset();
    EXPECT_EQ(ILocalizationService<>::Instance(), nullptr);
    EXPECT_EQ(ILocalizationService<FontAssetPtr>::FontInstance(), nullptr);
}

}  // namespace
