/*
 * Checks how language files become flat maps of dotted keys and how those maps reach a running
 * localization service. Tests write small JSON files to a temporary folder that stands in for the
 * built-in resources, call LocalizationParser or LocalizationAsset, and compare the texts and the
 * log lines. LocalizationParserTest lends the parser a capturing logger for the length of a test.
 * DynamicLocalizationTest adds a service started from built-in files and a fake loader, so that
 * downloads can succeed, fail, stall or be cancelled. The built-in files have to be written before
 * the asset builds its runtime data, because they are read at that moment.
 */
#include "content/localization_parser.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "content/engine_addressable_asset_service.h"
#include "content/localization_asset.h"
#include "content/localization_schema_parser.h"
#include "content/localization_service.h"
#include "platform/engine/built_in_resources.h"
#include "support/capturing_logger.h"
#include "support/frame_fixture.h"

using Korvel::Models::LocalizationMap;
using Korvel::Services::KorvelLocalizationService;
using Korvel::Services::Engine::LocalizationParser;
using Korvel::Shared::LocalizationSchemaParser;
using Korvel::Views::Engine::LocalizationAsset;
using Platform::Ui::FontAssetPtr;

namespace {

using Json = nlohmann::ordered_json;

// A folder for one test, removed afterwards.
class TemporaryFolder {
public:
    // The folder name joins the purpose and the name of the running test, so an instance needs a
    // test to be under way: current_test_info() is null outside one. Two instances with the same
    // purpose in one test share a folder, and the first to be destroyed removes it for both. Tests
    // on DynamicLocalizationTest already own a "resources" folder through the fixture.
    explicit TemporaryFolder(const std::string& purpose)
        : root_(std::filesystem::temp_directory_path() /
                ("korvel-l10n-" + purpose + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(root_);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(root_); }
    // A copy would hold the same path, and the first of the two to go would delete the folder
    // under the other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return root_; }
    // Creates the parent folders first, because an output stream does not make them. The stream is
    // a temporary, so the text is flushed and the file closed when the statement ends, before the
    // code under test reads it.
    void Write(const std::string& relativePath, const std::string& text) const {
        const auto file = root_ / relativePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

private:
    std::filesystem::path root_;
};

// Built-in resources read from a folder of the test's own.
class TemporaryResources : public TemporaryFolder {
public:
    // The base class is built first, so the folder exists before the scope points at it. On
    // destruction the scope ends first and the folder goes after it.
    TemporaryResources() : TemporaryFolder("resources"), scope_(Path().string()) {}

private:
    Platform::Resources::RootScope scope_;
};

// Json is an ordered_json here, so the members are written in the order in which the test lists
// them. The schema lister test depends on this.
std::string LanguageFile(const char* code, const char* nativeName, const Json& localizations) {
    return Json{{"LanguageCode", code}, {"LanguageNativeName", nativeName}, {"Localizations", localizations}}.dump();
}

// A language file whose text tree nests `depth` objects deep.
std::string DeepLanguageFile(int depth) {
    // The text is put together by hand, one opening per level and then as many closing braces.
    // Depth 2 gives {"a": {"a": {}}} as the tree, which is well-formed JSON, so a refusal can come
    // from the depth alone.
    std::string tree;
    for (int i = 0; i < depth; ++i) {
        tree += "{\"a\": ";
    }
    tree += "{}" + std::string(static_cast<std::size_t>(depth), '}');
    return R"({"LanguageCode": "en-US", "LanguageNativeName": "x", "Localizations": )" + tree + "}";
}

// Direction is spelled once as a name and once as a number, so reading this asset covers both
// forms. Tests rely on the order: en-US is Languages[0], fi-FI is Languages[1], and Header comes
// before Body.
constexpr const char* AssetJson = R"json({
  "Languages": [
    {"LanguageName": "English (US)", "LanguageCode": "en-US", "FontGroupName": "Western", "Direction": "LTR"},
    {"LanguageName": "Finnish", "LanguageCode": "fi-FI", "FontGroupName": "Western", "Direction": 0}
  ],
  "FontGroups": [
    {"Name": "Western", "Placements": [
      {"Name": "Header", "Font": {"Name": "Bold", "Path": "/fonts/bold.ttf"}},
      {"Name": "Body", "Font": {"Name": "Regular", "Path": "/fonts/regular.ttf"}}]}
  ]
})json";

// The parser's logger is static and would outlive the test, so the destructor takes it back.
// Members are built before the constructor body runs, which is why `logger` can already be handed
// over there.
class LocalizationParserTest : public Testing::FrameFixture {
protected:
    LocalizationParserTest() { LocalizationParser::SetLogger(logger); }
    ~LocalizationParserTest() override { LocalizationParser::SetLogger(nullptr); }

    Testing::ScopedLoggerInstance keepLogger;
    std::shared_ptr<Testing::CapturingLogger> logger = std::make_shared<Testing::CapturingLogger>();
};

// `expected` is compared when `error` is null. In a failing case the content of the map is left
// unchecked.
struct FlattenCase {
    const char* name;
    const char* tree;
    LocalizationMap expected;
    const char* error;  // the flattening's error message, or null
};

// A member whose "Value" is a string or a number is a leaf, and the path to it becomes the key:
// Generic, Errors, ConnectionFailed gives "Generic.Errors.ConnectionFailed". The walk stops at a
// leaf, so "Sub" and "Note" beside a Value yield no keys and no error. With a null Value the
// object counts as a branch, and the null inside it is then refused.
TEST_F(LocalizationParserTest, FlattensTheTextTreeIntoDottedKeys) {
    const FlattenCase cases[] = {
        {"leaf at the root", R"({"Title": {"Value": "Quellmark"}})", {{"Title", "Quellmark"}}, nullptr},
        {"nested leaves", R"({"Generic": {"Errors": {"ConnectionFailed": {"Value": "No connection"}}}, "Store": {"Header": {"Value": "Store"}}})",
         {{"Generic.Errors.ConnectionFailed", "No connection"}, {"Store.Header", "Store"}}, nullptr},
        {"leaf with nested objects keeps only its value",
         R"({"Header": {"Value": "Settings", "Sub": {"Value": "ignored"}, "Note": "ignored"}})",
         {{"Header", "Settings"}}, nullptr},
        {"number value as its text", R"({"Count": {"Value": 5}})", {{"Count", "5"}}, nullptr},
        {"plain string member", R"({"Generic": {"Yes": "Yes"}})", {}, "Malformed localization JSON"},
        {"value null makes a branch", R"({"Yes": {"Value": null}})", {}, "Unexpected null value in localization JSON"},
        {"array member", R"({"Yes": {"Value": ["a"]}})", {}, "Malformed localization JSON"},
        {"empty tree", R"({})", {}, nullptr},
    };
    for (const FlattenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Json tree = Json::parse(c.tree);
        // The parser adds to the map it is given, so each case starts from an empty one.
        LocalizationMap map;
        if (c.error) {
            try {
                LocalizationParser::BuildLocalizationDictionary(map, &tree);
                // Reached when nothing was thrown. An exception of another type passes the handler
                // below and fails the test as well.
                ADD_FAILURE() << "no error";
            } catch (const Platform::JsonException& error) {
                EXPECT_EQ(error.Message(), c.error);
            }
        } else {
            LocalizationParser::BuildLocalizationDictionary(map, &tree);
            EXPECT_EQ(map, c.expected);
        }
    }
    // A null pointer and a top-level array are both refused, while the empty object in the table
    // above is accepted and gives no texts.
    LocalizationMap map;
    EXPECT_THROW(LocalizationParser::BuildLocalizationDictionary(map, nullptr), Platform::JsonException);
    const Json notObject = Json::parse(R"([1])");
    EXPECT_THROW(LocalizationParser::BuildLocalizationDictionary(map, &notObject), Platform::JsonException);
}

TEST_F(LocalizationParserTest, ReadsTheBuiltInFile) {
    TemporaryResources resources;
    // The parser gets just the code "fi-FI" and has to find this path below the root that the
    // scope has set.
    resources.Write("Localization/Languages/fi-FI.json",
                    LanguageFile("fi-FI", "Suomi", {{"Generic", {{"Buttons", {{"Yes", {{"Value", "Kyllä"}}}}}}}}));
    const auto loaded = LocalizationParser::LoadStaticLocalizations("fi-FI");
    EXPECT_EQ(loaded.NativeName, "Suomi");
    EXPECT_EQ(loaded.Localizations, (LocalizationMap{{"Generic.Buttons.Yes", "Kyllä"}}));
    logger->ExpectNoWarningsOrErrors();
}

// "missing" and "../escape" have no file behind them, and the other codes each have one that fails
// at a different stage: parsing, a required member, or the text tree. Whatever the stage, the
// caller gets an empty result instead of an exception, and a single error is logged.
TEST_F(LocalizationParserTest, UnreadableBuiltInFileIsReportedWithItsPathAndGivesNoTexts) {
    TemporaryResources resources;
    resources.Write("Localization/Languages/broken-json.json", "{ not json");
    resources.Write("Localization/Languages/no-code.json", R"({"LanguageNativeName": "x", "Localizations": {}})");
    resources.Write("Localization/Languages/bad-tree.json", LanguageFile("bad-tree", "x", {{"Yes", "plain"}}));
    for (const char* code : {"missing", "broken-json", "no-code", "bad-tree", "../escape"}) {
        SCOPED_TRACE(code);
        // Without this the entries of the previous code would still be there and the count below
        // would be wrong.
        logger->Clear();
        const auto loaded = LocalizationParser::LoadStaticLocalizations(code);
        EXPECT_EQ(loaded.NativeName, "");
        EXPECT_TRUE(loaded.Localizations.empty());
        ASSERT_EQ(logger->Entries().size(), 1u);
        EXPECT_EQ(logger->Entries()[0].Level, Korvel::Shared::LoggingLevel::Error);
        EXPECT_EQ(logger->Entries()[0].Caller, "LoadFromJson");
        // rfind with position 0 can match at the very start alone, so a result of 0 means "begins
        // with". The reason after the colon differs from code to code and is not compared.
        EXPECT_EQ(logger->Entries()[0].Message.Value().rfind(
                      std::string("Could not load localization file Localization/Languages/") + code + ": ", 0),
                  0u)
            << logger->Entries()[0].Message;
    }
}

TEST_F(LocalizationParserTest, AssetBuildsLanguagesWithBuiltInTextsAndGroupFonts) {
    TemporaryResources resources;
    // Only en-US gets a file, so building fi-FI below also runs the path for a language whose
    // built-in file cannot be loaded.
    resources.Write("Localization/Languages/en-US.json", LanguageFile("en-US", "English (US)", {{"Yes", {{"Value", "Yes"}}}}));
    const auto asset = LocalizationAsset::FromJson(AssetJson);
    const auto languages = asset->GetInitialRuntimeData();
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0]->LanguageCode, "en-US");
    EXPECT_EQ(languages[0]->LanguageName, "English (US)");
    EXPECT_EQ(languages[0]->LanguageNativeName, "English (US)");
    EXPECT_EQ(languages[0]->Localizations(), (LocalizationMap{{"Yes", "Yes"}}));
    EXPECT_EQ(languages[0]->Fonts.at("Header")->FontFilePath(), "/fonts/bold.ttf");
    EXPECT_EQ(languages[0]->Fonts.at("Body")->Name(), "Regular");
    // No built-in file for fi-FI here: the language is still there, without texts.
    EXPECT_EQ(languages[1]->LanguageCode, "fi-FI");
    EXPECT_TRUE(languages[1]->Localizations().empty());
    EXPECT_EQ(asset->GetFont("Body")->Name(), "Regular");

    // From here on the test damages the asset step by step, so the good checks have to come
    // before. "Slavic" names a group the asset does not have, and the runtime data is built from
    // the current Languages on every call, so the change takes effect at once.
    asset->Languages[1].FontGroupName = "Slavic";
    EXPECT_THROW(asset->GetInitialRuntimeData(), Platform::InvalidOperationException);
    EXPECT_THROW(asset->GetFont("Title"), Platform::InvalidOperationException);
    // The Western group now holds Header, Body and Body. A dictionary by placement name has no
    // room for the second Body, and building it throws.
    asset->FontGroups[0].Placements.push_back({"Body", nullptr});
    EXPECT_THROW(asset->GetFontDictionary("Western"), Platform::ArgumentException);
    EXPECT_THROW(LocalizationAsset::FromJson(R"({"Languages": []})"), Platform::JsonException);
}

TEST_F(LocalizationParserTest, MaintenanceAddsMissingGroupsAndPlacementsOnly) {
    auto asset = LocalizationAsset::FromJson(AssetJson);
    // Kept to compare pointers afterwards: an equal pointer shows that the existing font was left
    // in place and not rebuilt.
    const auto header = asset->FontGroups[0].Placements[0].Font;
    asset->UpdateLocalizations();
    ASSERT_EQ(asset->FontGroups.size(), 3u);
    EXPECT_EQ(asset->FontGroups[0].Placements.size(), 2u);
    EXPECT_EQ(asset->FontGroups[0].Placements[0].Font, header);
    // The groups that were added must carry the same placements in the same order as the one that
    // was there before.
    for (const auto& group : asset->FontGroups) {
        ASSERT_EQ(group.Placements.size(), 2u) << group.Name;
        EXPECT_EQ(group.Placements[0].Name, "Header");
        EXPECT_EQ(group.Placements[1].Name, "Body");
    }
}

// The downloadable files of a test, served the way the asset service serves text assets.
struct FakeTextAssets {
    // Text by asset id. An id that is not listed is answered with a default String, which stands
    // for a missing asset.
    std::map<std::string, Platform::String> texts;
    std::vector<std::string> requested;
    // While this is set, every load returns its task and `texts` is ignored, so the test decides
    // when and how the load ends.
    std::optional<Platform::TaskCompletionSource<Platform::String>> pending;

    // The returned function captures `this`, so the object has to outlive the loads it serves. The
    // id is recorded before the answer is chosen, so stalled and missing loads show up in
    // `requested` too. The cancellation token is ignored on purpose of the signature alone: a
    // cancelled caller gets no help from this loader.
    Korvel::Services::Engine::TextAssetLoader Loader() {
        return [this](Platform::String id, Platform::CancellationToken) -> Platform::Task<Platform::String> {
            requested.push_back(id.Value());
            if (pending) {
                return pending->GetTask();
            }
            const auto found = texts.find(id.Value());
            return Platform::FromResult(found == texts.end() ? Platform::String() : found->second);
        };
    }
};

class DynamicLocalizationTest : public LocalizationParserTest {
protected:
    DynamicLocalizationTest() {
        resources.Write("Localization/Languages/en-US.json",
                        LanguageFile("en-US", "English (US)",
                                     {{"Greeting", {{"Value", "Hello"}}}, {"Farewell", {{"Value", "Bye"}}}}));
        resources.Write("Localization/Languages/fi-FI.json",
                        LanguageFile("fi-FI", "Suomi", {{"Greeting", {{"Value", "Moi"}}}}));
        // Both files must be in place by now, since GetInitialRuntimeData reads the built-in
        // texts.
        auto asset = LocalizationAsset::FromJson(AssetJson);
        Korvel::Models::Engine::RichTextLocalizationData data("en-US", asset->GetInitialRuntimeData());
        service = KorvelLocalizationService<FontAssetPtr>::Create(logger, data, asset);
    }

    Platform::Task<bool> Add(const char* code, Platform::CancellationToken ct = {}) {
        return LocalizationParser::AddDynamicLocalization<FontAssetPtr>(service, assets.Loader(), code, ct);
    }

    TemporaryResources resources;
    std::shared_ptr<KorvelLocalizationService<FontAssetPtr>> service;
    FakeTextAssets assets;
};

TEST_F(DynamicLocalizationTest, DownloadedTextsMergeOverTheBuiltInOnes) {
    // Three outcomes in one file set: Greeting is in both and takes the downloaded text, Farewell
    // is in the built-in file alone and stays, New is in the download alone and is added. The
    // language count stays at 2 because the texts join the known en-US.
    assets.texts["runtime_en-US"] =
        LanguageFile("en-US", "English", {{"Greeting", {{"Value", "Hi there"}}}, {"New", {{"Value", "Fresh"}}}});
    auto added = Add("en-US");
    ASSERT_TRUE(RunUntilComplete(added));
    EXPECT_TRUE(added.Result());
    EXPECT_EQ(assets.requested, (std::vector<std::string>{"runtime_en-US"}));
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hi there");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Farewell"), "Bye");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("New"), "Fresh");
    EXPECT_EQ(service->GetLanguages().size(), 2u);
    logger->ExpectNoWarningsOrErrors();
}

TEST_F(DynamicLocalizationTest, DownloadedFileIsFiledUnderTheRequestedCode) {
    // The file calls itself sv-SE but was requested as fi-FI. The requested code decides, so its
    // texts land in fi-FI and no third language appears under the code in the file.
    assets.texts["runtime_fi-FI"] = LanguageFile("sv-SE", "Suomi", {{"Greeting", {{"Value", "Hei"}}}});
    auto added = Add("fi-FI");
    ASSERT_TRUE(RunUntilComplete(added));
    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hei");
    EXPECT_EQ(service->CurrentLanguage()->LanguageNativeName, "Suomi");  // the known language's name stays
}

TEST_F(DynamicLocalizationTest, MissingOrBrokenDownloadKeepsTheBuiltInTexts) {
    struct Case {
        const char* name;
        const char* code;
        std::optional<std::string> text;
        const char* messageStart;
    };
    // For "sv-SE" and "../en-US" the fake does have a text under the requested id, so those
    // failures come from the code itself and not from a missing asset. The NUL is appended as
    // std::string(1, '\0') because a plain "\0" literal would add nothing; the text before it is
    // valid JSON, and must not be accepted as if the file ended there.
    const Case cases[] = {
        {"missing asset", "en-US", std::nullopt, "Could not load localization file runtime_en-US: "},
        {"malformed JSON", "en-US", "{", "Could not load localization file runtime_en-US: "},
        {"malformed tree", "en-US", LanguageFile("en-US", "x", {{"Greeting", "plain"}}),
         "Could not load localization file runtime_en-US: Malformed localization JSON"},
        {"code the asset lacks", "sv-SE", LanguageFile("sv-SE", "Svenska", {{"Greeting", {{"Value", "Hej"}}}}),
         "Could not load localization file runtime_sv-SE: "},
        {"code that is no file name", "../en-US", LanguageFile("en-US", "x", Json::object()),
         "Could not load localization file runtime_../en-US: "},
        {"20,000 levels deep", "en-US", DeepLanguageFile(20'000),
         "Could not load localization file runtime_en-US: The JSON nests deeper than 256 levels."},
        {"text after a NUL", "en-US", LanguageFile("en-US", "x", Json::object()) + std::string(1, '\0') + "{",
         "Could not load localization file runtime_en-US: Invalid JSON text: a NUL character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.texts.clear();
        if (c.text) {
            assets.texts[std::string("runtime_") + c.code] = *c.text;
        }
        logger->Clear();
        auto added = Add(c.code);
        ASSERT_TRUE(RunUntilComplete(added));
        EXPECT_FALSE(added.Result());
        // All cases share one service, so a download that was merged in part before it failed
        // would show up here.
        EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hello");
        EXPECT_EQ(service->GetLanguages().size(), 2u);
        ASSERT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1u);
        EXPECT_EQ(logger->Entries()[0].Message.Value().rfind(c.messageStart, 0), 0u) << logger->Entries()[0].Message;
    }
}

TEST_F(DynamicLocalizationTest, FailingLoadIsReportedAndCancellationStillFails) {
    // The load now stays open until the test completes it, which lets Add be caught halfway.
    assets.pending.emplace();
    auto failed = Add("en-US");
    // A failed load ends as a normal result of false and one log line; the exception does not
    // reach the caller.
    assets.pending->TrySetException(std::make_shared<Platform::InvalidOperationException>("network down"));
    ASSERT_TRUE(RunUntilComplete(failed));
    EXPECT_FALSE(failed.Result());
    logger->ExpectLines({"[LoadDynamicLocalizations]: Could not load localization file runtime_en-US: network down"});

    // A completed source cannot be used again, so the second half gets a fresh one.
    assets.pending.emplace();
    Platform::CancellationTokenSource source;
    auto cancelled = Add("en-US", source.Token());
    // Cancelling is treated differently from failing: the task itself ends as cancelled. The fake
    // loader does not watch the token, so the parser has to stop waiting on its own.
    source.Cancel();
    RunFrames(2);
    EXPECT_TRUE(cancelled.IsCanceled());
    // The load finishes after the cancellation. Its texts must not reach the service any more.
    assets.pending->TrySetResult(LanguageFile("en-US", "x", {{"Greeting", {{"Value", "late"}}}}));
    RunFrames(2);
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hello");
}

TEST_F(DynamicLocalizationTest, DownloadedFileComesThroughTheAssetService) {
    TemporaryFolder content("content");
    // The catalogue maps the asset id to a file in the same folder. It has no entry for
    // runtime_fi-FI, which the second half of the test needs.
    content.Write("catalog.json", R"({"Entries": {"runtime_en-US": {"Path": "runtime_en-US.json", "Type": "Text"}}})");
    content.Write("runtime_en-US.json", LanguageFile("en-US", "English", {{"Greeting", {{"Value", "Hi there"}}}}));
    Platform::Addressables addressables(content.Path(), scheduler);
    // The asset service gets a logger of its own, so the checks on `logger` do not count what it
    // reports about the missing entry.
    auto assetLogger = std::make_shared<Testing::CapturingLogger>();
    auto assetService =
        std::make_shared<Korvel::Services::Engine::EngineAddressableAssetService>(assetLogger, addressables);

    auto english = LocalizationParser::AddDynamicLocalization<FontAssetPtr>(service, assetService, "en-US", {});
    ASSERT_TRUE(RunUntilComplete(english));
    EXPECT_TRUE(english.Result());
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Hi there");
    logger->ExpectNoWarningsOrErrors();

    // No downloadable Finnish file: the built-in texts stay.
    auto finnish = LocalizationParser::AddDynamicLocalization<FontAssetPtr>(service, assetService, "fi-FI", {});
    ASSERT_TRUE(RunUntilComplete(finnish));
    EXPECT_FALSE(finnish.Result());
    service->ChangeLanguage("fi-FI");
    EXPECT_EQ(service->GetLocalizedTextOrDefault("Greeting"), "Moi");
    EXPECT_EQ(logger->Lines(Korvel::Shared::LoggingLevel::Error).size(), 1u);
}

TEST_F(LocalizationParserTest, SchemaListerWalksKeysInFileOrder) {
    // Store, Title, Generic is not alphabetical, so the expected list would differ if the keys
    // were sorted on the way.
    const std::string schema = LanguageFile(
        "en-US", "English", {{"Store", {{"Header", {{"Value", "Store"}}}}}, {"Title", {{"Value", "Q"}}},
                              {"Generic", {{"Buttons", {{"Yes", {{"Value", "Yes"}}}, {"No", {{"Value", "No"}}}}}}}});
    EXPECT_EQ(LocalizationSchemaParser::ReadLocalizationSchemaKeys(schema),
              (std::vector<std::string>{"Store.Header", "Title", "Generic.Buttons.Yes", "Generic.Buttons.No"}));
    try {
        // The number 1 stands where an object is required. The path in the message starts with a
        // dot because the root has an empty name.
        LocalizationSchemaParser::ReadLocalizationSchemaKeys(LanguageFile("en-US", "x", {{"Generic", {{"Yes", 1}}}}));
        ADD_FAILURE() << "no error";
    } catch (const Platform::JsonException& error) {
        EXPECT_EQ(error.Message(), "Malformed localization schema JSON, expected JObject at .Generic.Yes");
    }
}

}  // namespace
