/*
 * Checks how configuration assets are built from JSON files and how long the content system keeps
 * them. The types below are registered with their fields, and some also as configuration assets;
 * the fixture writes a catalog and asset files into a temporary folder and loads them by key. A
 * load picks the type from the file, fills in the registered fields and then runs the load hook,
 * which may load further assets. The tests follow that path through success, failure, sharing and
 * release.
 */
#include "platform/engine/scriptable_object.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/addressables.h"
#include "platform/runtime/array.h"
#include "support/frame_fixture.h"
#include "support/temp_folder.h"

namespace Testing {

struct TierRow {
    Platform::String Name;
    int32_t Experience = 0;
    // Lets whole lists of rows be compared in one expectation.
    bool operator==(const TierRow&) const = default;
};

class TierConfiguration : public Platform::ScriptableObject {
public:
    // These initial values are what an asset keeps for fields its file leaves out.
    int32_t MaxLevel = 10;
    Platform::String Title = "untitled";
    Platform::List<TierRow> Tiers;
};

// Refers to a tier configuration by its content key.
class GameSettings : public Platform::ScriptableObject {
public:
    Platform::String TiersKey;
    std::shared_ptr<TierConfiguration> Tiers;
    // Runs once the fields are read, so the key is already set. A null or empty key leaves the
    // reference null. Loading through the context ties the referenced asset to this one, so it
    // stays held until this one is released.
    void OnAfterLoad(Platform::ScriptableLoadContext& context) override {
        if (!TiersKey.IsNullOrEmpty()) {
            Tiers = context.Load<TierConfiguration>(TiersKey.Value());
        }
    }
};

// Registered, but not as a configuration asset.
class UnlistedConfiguration : public Platform::ScriptableObject {};

}  // namespace Testing

// The second and third arguments, joined by a comma, form the type text used in the files, as in
// "Testing.TierRow, Testing".
KORVEL_TYPE(Testing::TierRow, "Testing.TierRow", "Testing") {
    type.Field("Name", &Self::Name).Field("Experience", &Self::Experience);
}
KORVEL_TYPE(Testing::TierConfiguration, "Testing.TierConfiguration", "Testing") {
    type.Base<Platform::ScriptableObject>()
        .Field("MaxLevel", &Self::MaxLevel)
        .Field("Title", &Self::Title)
        .Field("Tiers", &Self::Tiers);
}
// This step makes a type acceptable as a configuration asset. TierRow and UnlistedConfiguration
// have only their KORVEL_TYPE registration, and files naming them are refused.
KORVEL_SCRIPTABLE(Testing::TierConfiguration);
KORVEL_TYPE(Testing::GameSettings, "Testing.GameSettings", "Testing") {
    // Only the key is registered; the pointer to the tiers is filled in by the load hook.
    type.Base<Platform::ScriptableObject>().Field("TiersKey", &Self::TiersKey);
}
KORVEL_SCRIPTABLE(Testing::GameSettings);
KORVEL_TYPE(Testing::UnlistedConfiguration, "Testing.UnlistedConfiguration", "Testing") {
    type.Base<Platform::ScriptableObject>();
}

namespace Testing {
namespace {

using Platform::AsyncOperationStatus;

class ScriptableObjectContent : public FrameFixture {
protected:
    // Must stay declared before content, which is constructed from its path.
    TempFolder folder;
    Platform::Addressables content{folder.Path(), scheduler};

    // A file stream does not create folders, so they are made first. The temporary stream closes
    // at the end of its statement, so the text is written out before a load starts. An existing
    // file is replaced.
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::create_directories((folder.Path() / relative).parent_path());
        std::ofstream(folder.Path() / relative) << text;
    }
    void SetUp() override {
        // Content has already been constructed when this runs, before the catalog exists. "Bad" is
        // listed without a file; its test writes one for each case.
        Write("catalog.json", R"({"Entries": {
            "Tiers": {"Path": "Configuration/Tiers.json", "Type": "ScriptableObject"},
            "Settings": {"Path": "Configuration/Settings.json", "Type": "ScriptableObject"},
            "Loop": {"Path": "Configuration/Loop.json", "Type": "ScriptableObject"},
            "Bad": {"Path": "Configuration/Bad.json", "Type": "ScriptableObject"}}})");
        Write("Configuration/Tiers.json", R"({"$type": "Testing.TierConfiguration, Testing",
            "MaxLevel": 3, "Tiers": [{"Name": "Bronze", "Experience": 10}, {"Name": "Silver"}],
            "NotAField": 1})");
        Write("Configuration/Settings.json",
              R"({"$type": "Testing.GameSettings, Testing", "TiersKey": "Tiers"})");
        // Names its own key as the asset it refers to.
        Write("Configuration/Loop.json", R"({"$type": "Testing.GameSettings, Testing", "TiersKey": "Loop"})");
    }

    template <typename T>
    Platform::AsyncOperationHandle Load(const std::string& key) {
        // Returns once the load has finished, whether it succeeded or failed; callers check the
        // status.
        auto handle = content.LoadAssetAsync<T>(key);
        RunUntilComplete(handle.Completion());
        return handle;
    }
};

TEST_F(ScriptableObjectContent, ReadsTheRegisteredFieldsAndKeepsTheOthersDefault) {
    auto handle = Load<TierConfiguration>("Tiers");
    ASSERT_EQ(handle.Status(), AsyncOperationStatus::Succeeded) << handle.Error();
    auto tiers = std::dynamic_pointer_cast<TierConfiguration>(handle.Result());
    ASSERT_TRUE(tiers);
    EXPECT_EQ(tiers->MaxLevel, 3);
    EXPECT_EQ(tiers->Title, "untitled") << "a member the file lacks keeps the constructor's value";
    // The Silver row has no Experience and gets 0, and the unknown NotAField entry does not fail
    // the load.
    EXPECT_EQ(tiers->Tiers, (Platform::List<TierRow>{{"Bronze", 10}, {"Silver", 0}}));
    EXPECT_EQ(tiers->GetName(), "Tiers");
    // The short name, without the "Testing." prefix.
    EXPECT_EQ(tiers->TypeName(), "TierConfiguration");

    auto again = Load<Platform::ScriptableObject>("Tiers");
    EXPECT_EQ(again.Result(), handle.Result()) << "loads of one key share the instance";
}

TEST_F(ScriptableObjectContent, UnusableFilesFailTheLoadNamingTheKeyAndTheCause) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The type must be the first member: having it later in the object is refused just like
    // leaving it out. A registered type that is not a configuration asset gets the same message as
    // an unknown one, and a value of the wrong kind is reported by its field name.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {R"({"MaxLevel": 3})", "must start with \"$type\""},
        {R"({"MaxLevel": 3, "$type": "Testing.TierConfiguration, Testing"})", "must start with \"$type\""},
        {R"({"$type": "Testing.Nowhere, Testing"})",
         "'Testing.Nowhere, Testing' is not a configuration asset type"},
        {R"({"$type": "Testing.TierRow, Testing"})",
         "'Testing.TierRow, Testing' is not a configuration asset type"},
        {R"({"$type": "Testing.UnlistedConfiguration, Testing"})", "is not a configuration asset type"},
        {R"({"$type": "Testing.TierConfiguration, Testing", "MaxLevel": "high"})", "MaxLevel"},
        {R"([1, 2])", "must start with \"$type\""},
    };
    for (const Case& c : cases) {
        // One key is loaded again after each rewrite, so a failed load must not be remembered, or
        // later cases would report an earlier cause.
        Write("Configuration/Bad.json", c.text);
        auto handle = Load<Platform::ScriptableObject>("Bad");
        EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << c.text;
        EXPECT_NE(handle.Error().find("\"Bad\""), std::string::npos) << handle.Error();
        EXPECT_NE(handle.Error().find(c.fragment), std::string::npos) << handle.Error();
    }
}

TEST_F(ScriptableObjectContent, ReferencedAssetsAreSharedHeldAndReleasedWithTheirHolder) {
    auto settingsHandle = Load<GameSettings>("Settings");
    ASSERT_EQ(settingsHandle.Status(), AsyncOperationStatus::Succeeded) << settingsHandle.Error();
    auto settings = std::dynamic_pointer_cast<GameSettings>(settingsHandle.Result());
    ASSERT_TRUE(settings && settings->Tiers);
    EXPECT_EQ(settings->Tiers->MaxLevel, 3);

    auto tiersHandle = Load<TierConfiguration>("Tiers");
    EXPECT_EQ(tiersHandle.Result(), settings->Tiers) << "a direct load finds the referenced instance";
    // One hold comes from the settings and one from the direct load. Releasing the direct handle
    // leaves one, so nothing is unloaded.
    EXPECT_EQ(content.HeldCount("Tiers"), 2);

    content.Release(tiersHandle);
    EXPECT_EQ(content.UnloadUnusedAssets(), 0) << "the settings still hold the tiers";
    content.Release(settingsHandle);
    // A single call unloads the settings and, with them, the tiers they held. The local settings
    // pointer is still alive here: holds are counted by handles and references, not by shared
    // pointers.
    EXPECT_EQ(content.UnloadUnusedAssets(), 2);
    EXPECT_EQ(content.LoadedAssetCount(), 0);
}

TEST_F(ScriptableObjectContent, AReferenceBackToItselfIsRefused) {
    // The hook asks for the very asset whose load is still under way; this has to end in a
    // failure, not in endless loading.
    auto handle = Load<GameSettings>("Loop");
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(handle.Error().find("refers back to itself"), std::string::npos) << handle.Error();
}

TEST(ScriptableObject, FromJsonBuildsTheNamedTypeWithoutRunningTheLoadHook) {
    // Needs no fixture or catalog: the fields come from the text and the name from the second
    // argument. Without the hook, the key is read but the reference stays null.
    auto asset = Platform::ScriptableObject::FromJson(
        R"({"$type": "Testing.GameSettings, Testing", "TiersKey": "Tiers"})", "Named");
    auto settings = std::dynamic_pointer_cast<GameSettings>(asset);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->TiersKey, "Tiers");
    EXPECT_EQ(settings->Tiers, nullptr);
    EXPECT_EQ(settings->GetName(), "Named");
    EXPECT_FALSE(Platform::TypeOf<GameSettings>().CanCreate()) << "only the content system creates assets";
}

}  // namespace
}  // namespace Testing
