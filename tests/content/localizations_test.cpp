/*
 * Checks the catalogue of localization keys and the language files that ship with the program.
 * LocalizationsTest works on small texts in memory and follows a key object from its creation to
 * the filled-in text. The catalogue and content tests read the shipped JSON files and compare them
 * with the registered keys, so they fail when one side is changed without the other.
 * LocalizationGameData runs the whole path: asset, service, fonts, downloadable texts and the
 * names of the board's items.
 */
#include "content/localizations.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/engine_addressable_asset_service.h"
#include "content/localization_asset.h"
#include "content/localization_parser.h"
#include "content/localization_schema_parser.h"
#include "content/localization_service.h"
#include "platform/engine/built_in_resources.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

namespace L = Korvel::Services::Localizations;
using Korvel::Models::LocalizationMap;
using Korvel::Services::KorvelLocalizationService;
using Korvel::Services::Engine::LocalizationParser;
using Platform::Ui::FontAssetPtr;

namespace {

using Json = nlohmann::ordered_json;
using Service = KorvelLocalizationService<FontAssetPtr>;

// Set when the program starts, before any test runs, so AssetRoot() has to work without a fixture.
const std::filesystem::path AssetsFolder = Platform::AssetRoot();

Json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    // EXPECT does not end the function. For a file that cannot be opened this records the path,
    // and the parse that follows throws on the empty input.
    EXPECT_TRUE(in.good()) << file;
    return Json::parse(in);
}

std::shared_ptr<Service> ServiceWith(std::shared_ptr<Testing::CapturingLogger> logger, LocalizationMap english,
                                     LocalizationMap finnish = {}) {
    auto service = Service::Create(std::move(logger));
    // Both languages are added even if `finnish` is empty, so a test can change to fi-FI in any
    // case.
    for (auto [code, texts] : {std::pair{"en-US", english}, std::pair{"fi-FI", finnish}}) {
        service->AddLanguage(std::make_shared<Korvel::Models::RuntimeLanguageData<FontAssetPtr>>(
            Platform::String(code), Platform::String(code), Platform::String(code), Korvel::Models::LanguageDirection::LTR,
            Korvel::Models::RuntimeLanguageData<FontAssetPtr>::FontMap{}, texts));
    }
    // Choosing the language here spares the first lookup from doing it. That automatic choice
    // writes a log line, which would get in the way of tests that compare the whole log.
    service->ChangeLanguage("en-US");
    return service;
}

class LocalizationsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so `logger` already exists when it becomes the
    // shared instance.
    LocalizationsTest() { Korvel::Shared::IKorvelLogger::SetInstance(logger); }

    Testing::ScopedLoggerInstance keepLogger;
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
};

TEST_F(LocalizationsTest, KeyObjectAsksTheServiceOnEveryCall) {
    auto service = ServiceWith(logger, {{"Generic.Buttons.Yes", "Yes"}}, {{"Generic.Buttons.Yes", "Kyllä"}});
    // The object keeps the service and the key, not the text. The same `yes` therefore answers in
    // Finnish after the change of language below.
    const auto yes = L::GetLocalization(service, "Generic.Buttons.Yes");
    // The lookup by string must give the very class made for this key, not a general object that
    // happens to answer the same text.
    EXPECT_NE(dynamic_cast<const L::Generic::Buttons::Yes*>(yes.get()), nullptr);
    EXPECT_EQ(yes->GetLocalizedText(), "Yes");
    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(yes->GetLocalizedText(), "Kyllä");
    EXPECT_EQ(L::Generic::Buttons::Yes::GetLocalizedText(*service), "Kyllä");
    EXPECT_STREQ(L::Generic::Buttons::Key, "Generic.Buttons");
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(LocalizationsTest, NamedPlaceholdersAreFilledLiterally) {
    auto service = ServiceWith(logger, {{"Store.PurchasePopup.Message", "{ResourceName} for {ResourceAmount}? {ResourceName}!"},
                                        {"Generic.Buttons.Purchase", "{ResourceSpriteId} {ResourceAmount}"},
                                        {"Store.Errors.PurchaseError", "Failed: {Reason}{Other}"}});
    struct Case {
        const char* name;
        std::string key;
        std::vector<Platform::String> values;
        const char* expected;
    };
    // The values follow the order of the parameters, not of the text, and an inserted value is not
    // searched again. With "{ResourceAmount}" and "50" for the text "{ResourceSpriteId}
    // {ResourceAmount}", replacing one name after the other over the whole text would give "50
    // 50"; the right answer is "{ResourceAmount} 50". A placeholder that is no parameter, such as
    // {Other}, stays in the text.
    const Case cases[] = {
        {"every occurrence, in parameter order", "Store.PurchasePopup.Message", {"Gems", "50"}, "Gems for 50? Gems!"},
        {"a value naming a later placeholder stays as it is", "Generic.Buttons.Purchase", {"{ResourceAmount}", "50"},
         "{ResourceAmount} 50"},
        {"a value naming its own placeholder stays as it is", "Store.Errors.PurchaseError", {"{Reason}"},
         "Failed: {Reason}{Other}"},
        {"a null value removes the placeholder", "Store.Errors.PurchaseError", {nullptr}, "Failed: {Other}"},
        {"braces in a value are plain text", "Store.PurchasePopup.Message", {"{0}", "}{"}, "{0} for }{? {0}!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(L::GetLocalization(service, c.key, c.values)->GetLocalizedText(), c.expected);
    }
    // The static form and an object built directly have to give the same text as the lookup by
    // string.
    EXPECT_EQ(L::Store::PurchasePopup::Message::GetLocalizedText(*service, "Gems", "50"), "Gems for 50? Gems!");
    const L::Store::Errors::PurchaseError error(service, "offline");
    EXPECT_EQ(error.Reason, "offline");
    EXPECT_EQ(error.GetLocalizedText(), "Failed: offline{Other}");
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(LocalizationsTest, WrongNumberOfValuesLogsAndGivesTheInvalidKeyText) {
    // The text for InvalidLocalizationKey has to be in the language, because the failed calls
    // below answer with it.
    auto service = ServiceWith(logger, {{"Generic.Errors.InvalidLocalizationKey", "Text not available."},
                                        {"Generic.Buttons.Yes", "Yes"}});
    // Message takes a name and an amount, and one value is too few. The caller still gets an
    // object it can use, so a wrong call shows the replacement text and a log line instead of
    // throwing.
    EXPECT_EQ(L::GetLocalization(service, "Store.PurchasePopup.Message", {"Gems"})->GetLocalizedText(),
              "Text not available.");
    EXPECT_EQ(L::GetLocalization(service, "Generic.Buttons.Yes", {"extra"})->GetLocalizedText(), "Text not available.");
    logger->ExpectLines(
        {"[GetLocalization]: Unable to create localization with key \"Store.PurchasePopup.Message\" and type "
         "\"Korvel.Services.Localizations+Store+PurchasePopup+Message\". Error: The key class takes 2 parameter values, "
         "not 1",
         "[GetLocalization]: Unable to create localization with key \"Generic.Buttons.Yes\" and type "
         "\"Korvel.Services.Localizations+Generic+Buttons+Yes\". Error: The key class takes 0 parameter values, not 1"});
}

TEST_F(LocalizationsTest, UnregisteredKeyGivesItsPlainTextAndIgnoresTheValues) {
    auto service = ServiceWith(logger, {{"Products.SpecialOffer.Name", "Offer {ResourceName}"}});
    // An unregistered key declares no parameters, so the number of values cannot be wrong: both
    // are dropped, {ResourceName} stays, and nothing is logged.
    const auto offer = L::GetLocalization(service, "Products.SpecialOffer.Name", {"a", "b"});
    EXPECT_EQ(offer->GetLocalizedText(), "Offer {ResourceName}");
    logger->ExpectNoWarningsOrErrors();

    // The answer is false both for a registered key without parameters and for a key that is not
    // registered, so it does not tell whether a key exists.
    EXPECT_FALSE(L::HasParameters("Products.SpecialOffer.Name"));
    EXPECT_FALSE(L::HasParameters("Generic.Buttons.Yes"));
    EXPECT_TRUE(L::HasParameters("MergeItems.Labels.Level"));
    EXPECT_FALSE(L::HasParameters("generic.buttons.yes"));
}

TEST_F(LocalizationsTest, ListenerOperationsOfCatalogueObjectsAreNotSupported) {
    auto service = ServiceWith(logger, {});
    const auto listener = Korvel::Services::MakeLanguageChangedListener([] {});
    // One object of each kind: without parameters, with a parameter, and for an unregistered key.
    // None of them takes listeners, so code that wants to follow a language change has to register
    // with the service.
    for (const auto& localization : {L::GetLocalization(service, "Generic.Buttons.Yes"),
                                     L::GetLocalization(service, "MergeItems.Labels.Level", {"3"}),
                                     L::GetLocalization(service, "Not.Registered")}) {
        EXPECT_THROW(localization->AddLanguageChangedListener(listener), Platform::NotImplementedException);
        EXPECT_THROW(localization->RemoveLanguageChangedListener(listener), Platform::NotImplementedException);
    }
}

// Every leaf of a language file with the parameters it declares.
std::vector<L::KeyInfo> Leaves(const Json& localizations) {
    std::vector<L::KeyInfo> leaves;
    // A std::function, because the lambda calls itself by name. It captures by reference and is
    // used up before the function returns.
    std::function<void(const Json&, const std::string&)> walk = [&](const Json& node, const std::string& path) {
        for (const auto& [name, value] : node.items()) {
            const std::string key = path.empty() ? name : path + "." + name;
            // The parser's own rule decides what a leaf is, so this walk and the real loading
            // cannot disagree about it. Whatever is not a leaf is entered as a branch.
            if (LocalizationParser::ReadEntryValue(value)) {
                // The middle field is left empty, since the comparison below uses just the key and
                // the parameter names. A leaf without "Parameters" counts as having none.
                leaves.push_back({key, "", value.value("Parameters", std::vector<std::string>{})});
            } else {
                walk(value, key);
            }
        }
    };
    walk(localizations, "");
    // Sorted by key because the test compares this list with the registered keys index by index.
    std::sort(leaves.begin(), leaves.end(), [](const auto& a, const auto& b) { return a.Key < b.Key; });
    return leaves;
}

TEST(LocalizationCatalogue, MatchesTheEnglishLanguageFile) {
    const auto leaves = Leaves(ReadJson(AssetsFolder / "Resources/Localization/Languages/en-US.json")["Localizations"]);
    const auto& registered = L::RegisteredKeys();
    // Has to be an ASSERT: the loop below uses one index for both lists and would run past the end
    // of the shorter one.
    ASSERT_EQ(registered.size(), leaves.size())
        << "the catalogue is out of date: run scripts/generate_localizations.py";
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        EXPECT_EQ(registered[i].Key, leaves[i].Key) << "run scripts/generate_localizations.py";
        // The order of the names counts as well, since values are matched to parameters by
        // position.
        EXPECT_EQ(registered[i].ParameterNames, leaves[i].ParameterNames) << leaves[i].Key;
    }
    // Fixed totals. They have to be changed by hand when keys or parameters are added or removed,
    // even if file and catalogue agree.
    EXPECT_EQ(registered.size(), 281u);
    EXPECT_EQ(std::count_if(registered.begin(), registered.end(), [](const auto& k) { return !k.ParameterNames.empty(); }),
              8);

    // Points the built-in resources at the shipped folder, so that the schema parser reads the
    // real file.
    Platform::Resources::RootScope resources((AssetsFolder / "Resources").string());
    auto schemaKeys = Korvel::Shared::LocalizationSchemaParser::GetLocalizationKeys();
    // The parser lists the keys in file order, while the registered ones are sorted.
    std::sort(schemaKeys.begin(), schemaKeys.end());
    std::vector<std::string> keys;
    for (const auto& info : registered) {
        keys.push_back(info.Key);
    }
    EXPECT_EQ(schemaKeys, keys) << "the schema file is out of date: run scripts/generate_localizations.py";
}

TEST(LocalizationContent, EveryLanguageFileHasEveryKeyWithItsPlaceholders) {
    // Matches a name in braces that starts with a letter, so a positional {0} is not counted.
    // Group 1 is the name without its braces.
    const std::regex placeholder(R"(\{([A-Za-z][A-Za-z0-9]*)\})");
    const std::string files[] = {"Resources/Localization/Languages/en-US.json", "Resources/Localization/Languages/fi-FI.json",
                                 "Localization/runtime_en-US.json", "Localization/runtime_fi-FI.json"};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Json document = ReadJson(AssetsFolder / file);
        LocalizationMap texts;
        const Json tree = document["Localizations"];
        LocalizationParser::BuildLocalizationDictionary(texts, &tree);
        // Together with the lookup of every registered key below, the equal size also rules out
        // extra keys in the file.
        EXPECT_EQ(texts.size(), L::RegisteredKeys().size());
        for (const auto& info : L::RegisteredKeys()) {
            const auto found = texts.find(info.Key);
            // ASSERT, because the iterator is used right after and must not be the end.
            ASSERT_NE(found, texts.end()) << info.Key;
            EXPECT_FALSE(found->second.empty()) << info.Key;
            // A set, so repeats and word order do not matter: a translation may use {ResourceName}
            // twice or put it after {ResourceAmount}. Leaving a name out or misspelling it makes
            // the sets differ.
            std::set<std::string> named;
            for (auto it = std::sregex_iterator(found->second.begin(), found->second.end(), placeholder);
                 it != std::sregex_iterator(); ++it) {
                named.insert((*it)[1]);
            }
            EXPECT_EQ(named, std::set<std::string>(info.ParameterNames.begin(), info.ParameterNames.end())) << info.Key;
        }
    }
}

// Uses the shipped resources for the length of a test. The root scope is set up with the members,
// before the constructor body runs. The parser's static logger is taken back at the end, so the
// next test does not inherit it.
class LocalizationGameData : public Testing::FrameFixture {
protected:
    LocalizationGameData() { LocalizationParser::SetLogger(logger); }
    ~LocalizationGameData() override { LocalizationParser::SetLogger(nullptr); }

    Testing::ScopedLoggerInstance keepLogger;
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
    Platform::Resources::RootScope resources{(AssetsFolder / "Resources").string()};
};

TEST_F(LocalizationGameData, ShippedAssetAnswersEnglishThenFinnishWithFonts) {
    Platform::Addressables content(AssetsFolder, scheduler);
    auto assetService = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
    auto assetText = assetService->LoadAsset<Platform::TextAsset>(Korvel::Views::Engine::LocalizationAsset::ResourcePath, {});
    ASSERT_TRUE(RunUntilComplete(assetText));
    // The load can complete without an asset, and the text is read from the pointer on the next
    // line.
    ASSERT_NE(assetText.Result(), nullptr);
    const auto asset = Korvel::Views::Engine::LocalizationAsset::FromJson(assetText.Result()->Text());
    Korvel::Models::Engine::RichTextLocalizationData data("en-US", asset->GetInitialRuntimeData());
    // The asset is passed in next to the data built from it, as it is also the source of the
    // service's fonts.
    auto service = Service::Create(logger, data, asset);
    int changes = 0;
    auto listener = Korvel::Services::MakeLanguageChangedListener([&] { ++changes; });
    service->AddLanguageChangedListener(listener);

    EXPECT_EQ(L::Generic::Buttons::Yes::GetLocalizedText(*service), "Yes");
    // Made while English is current and asked again after the change: the value "3" is kept, and
    // the text around it goes from "Level 3" to "Taso 3".
    const auto level = L::GetLocalization(service, "MergeItems.Labels.Level", {"3"});
    EXPECT_EQ(level->GetLocalizedText(), "Level 3");
    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(L::Generic::Buttons::Yes::GetLocalizedText(*service), "Kyllä");
    EXPECT_EQ(level->GetLocalizedText(), "Taso 3");
    EXPECT_EQ(service->CurrentLanguage()->LanguageName, "Finnish");
    EXPECT_EQ(service->CurrentLanguage()->LanguageNativeName, "Suomi");
    for (const char* placement : {"Header", "Body"}) {
        const FontAssetPtr font = service->GetLocalizedFontOrDefault(placement);
        ASSERT_NE(font, nullptr) << placement;
        // Checks the file behind the font, as an asset entry with a wrong path would still give a
        // font object.
        EXPECT_TRUE(font->IsFontFileReadable()) << font->FontFilePath();
    }

    // The shipped downloadable file, found through the content catalogue, merges over the built-in texts.
    auto added = LocalizationParser::AddDynamicLocalization<FontAssetPtr>(service, assetService, "fi-FI", {});
    ASSERT_TRUE(RunUntilComplete(added));
    // True means the download was found and merged. fi-FI is the current language here, so the
    // lookup below sees the merged texts without another change.
    EXPECT_TRUE(added.Result());
    EXPECT_EQ(service->GetLanguages().size(), 2u);
    EXPECT_EQ(L::Store::Header::GetLocalizedText(*service), "Kauppa");
    logger->ExpectNoWarningsOrErrors();
}

// The info box and the quest popups name an item by its type id: every item the board can hold has a
// name in every language file, built-in and downloadable, and the shipped service answers it.
TEST_F(LocalizationGameData, EveryMergeItemIsNamedInEveryLanguage) {
    const Json board = ReadJson(AssetsFolder / "Configurations/MergeBoardContent.json");
    std::vector<std::string> keys;
    for (const Json& chain : board["MergeChainConfigurations"]) {
        for (const Json& item : chain["MergeChain"]) {
            std::string key = "MergeItems.Items." + item["TYPEID"].get<std::string>();
            // A type id may contain '+', but the keys use dots: an id of "A+B" is looked up as
            // "MergeItems.Items.A.B".
            std::replace(key.begin(), key.end(), '+', '.');
            keys.push_back(std::move(key));
        }
    }
    // A fixed total, to be changed when items are added to or taken from the board. It also keeps
    // the loops below from passing on an empty list.
    ASSERT_EQ(keys.size(), 104u);

    for (const std::string file : {"Resources/Localization/Languages/en-US.json", "Resources/Localization/Languages/fi-FI.json",
                                   "Localization/runtime_en-US.json", "Localization/runtime_fi-FI.json"}) {
        SCOPED_TRACE(file);
        LocalizationMap texts;
        // A copy, not a reference: the document returned by ReadJson is gone at the end of this
        // statement.
        const Json tree = ReadJson(AssetsFolder / file)["Localizations"];
        LocalizationParser::BuildLocalizationDictionary(texts, &tree);
        std::set<std::string> names;
        for (const std::string& key : keys) {
            const auto found = texts.find(key);
            EXPECT_TRUE(found != texts.end() && !found->second.empty()) << key;
            // A missing key adds no name, so it also makes the count of names below fall short.
            if (found != texts.end()) {
                names.insert(found->second);
            }
        }
        // Two items of one name could not be told apart in a quest.
        EXPECT_EQ(names.size(), keys.size());
    }

    Platform::Addressables content(AssetsFolder, scheduler);
    auto assetService = std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(logger, content);
    auto assetText = assetService->LoadAsset<Platform::TextAsset>(Korvel::Views::Engine::LocalizationAsset::ResourcePath, {});
    ASSERT_TRUE(RunUntilComplete(assetText));
    ASSERT_NE(assetText.Result(), nullptr);
    const auto asset = Korvel::Views::Engine::LocalizationAsset::FromJson(assetText.Result()->Text());
    Korvel::Models::Engine::RichTextLocalizationData data("en-US", asset->GetInitialRuntimeData());
    auto service = Service::Create(logger, data, asset);
    // Goes by the languages the asset lists, so one that is added later is checked without a
    // change here.
    for (const auto& language : asset->Languages) {
        // If the service did not know the code, it would stay with the previous language and the
        // lookups could still succeed. The warning it logs then is caught by the last check.
        service->ChangeLanguage(language.LanguageCode);
        for (const std::string& key : keys) {
            EXPECT_FALSE(service->GetLocalizedTextOrDefault(key).IsNullOrEmpty()) << language.LanguageCode << " " << key;
        }
    }
    logger->ExpectNoWarningsOrErrors();
}

}  // namespace
