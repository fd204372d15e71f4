/*
 * Fixes the JSON form of the records: member names and order, type names, computed members, and
 * what a reader accepts, corrects or refuses. The central test takes a list of filled-in records,
 * writes each one, reads it back and writes it again, expecting the same record and the same text.
 * Type names in the text choose the concrete type on reading, so they are part of the stored
 * format. Tests involving the time record install a manual clock first, because some of its
 * members are computed from the current time at the moment of writing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/account_models.h"
#include "data/data_envelopes.h"
#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "board/merge_models.h"
#include "services/request_error_model.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/json_reader.h"
#include "platform/runtime/json_token.h"
#include "platform/runtime/json_writer.h"

namespace {

using namespace Korvel::Models;
using Korvel::Shared::Boxed;
using Korvel::Shared::DeletedModel;
using Korvel::Shared::ModelTypeOf;
using Platform::Array;
using Platform::DateTime;
using Platform::DateTimeKind;

TEST(TimeModel, SavedFormMatchesTheWorkedExampleMemberByMember) {
    // The manual clock starts at 2024-01-01, as the expected text shows. The scope installs it as
    // the platform clock, so it must exist before the record is created and outlive the writing.
    Platform::ManualClock clock;
    Platform::Clock::Scope scope(clock);
    const TimeModel time(DateTime(2030, 1, 1, 0, 0, 0, DateTimeKind::Utc), clock.UtcNow());
    // Must come before the write: the 90 seconds appear as the elapsed time "00:01:30" and move
    // CurrentTrueTime to 00:01:30, while the two stored times stay as they were.
    clock.Advance(Platform::TimeSpan::FromSeconds(90));

    // The whole text is compared, so indentation, member order and the date format count as well
    // as the values. Elapsed and current time are written out although they are computed.
    EXPECT_EQ(Platform::WriteJson(time),
              "{\n"
              "  \"$type\": \"Korvel.Models.TimeModel, Korvel.Models\",\n"
              "  \"LatestTrueTime\": \"2030-01-01T00:00:00Z\",\n"
              "  \"LatestUtcTimeWhenTrueTimeWasUpdated\": \"2024-01-01T00:00:00Z\",\n"
              "  \"TimeSinceLastUpdate\": \"00:01:30\",\n"
              "  \"CurrentTrueTime\": \"2030-01-01T00:01:30Z\",\n"
              "  \"Id\": \"TimeModel\",\n"
              "  \"SemanticVersion\": {\n"
              "    \"$type\": \"Korvel.Shared.SemanticVersion, Korvel.Shared\",\n"
              "    \"Major\": 0,\n"
              "    \"Minor\": 0,\n"
              "    \"Patch\": 0\n"
              "  }\n"
              "}");
}

TEST(TimeModel, CurrentTrueTimeAddsOnlyTheDeviceTimeElapsedSinceTheUpdate) {
    Platform::ManualClock clock;
    Platform::Clock::Scope scope(clock);
    const TimeModel time(DateTime(2030, 1, 1, 0, 0, 0, DateTimeKind::Utc), clock.UtcNow());
    clock.Advance(Platform::TimeSpan::FromSeconds(90));
    // The result is the stored true time plus the 90 seconds that the device clock has moved since
    // the update. The six years between the two clocks play no part.
    EXPECT_EQ(time.CurrentTrueTime(), DateTime(2030, 1, 1, 0, 1, 30, DateTimeKind::Utc));
    EXPECT_EQ(time.CurrentTrueTime().Kind, DateTimeKind::Utc);

    // Without a stored true time the record falls back to the device clock, and the unspecified
    // kind lets a caller tell this from a real true time.
    const TimeModel unset;
    EXPECT_EQ(unset.CurrentTrueTime(), clock.UtcNow());
    EXPECT_EQ(unset.CurrentTrueTime().Kind, DateTimeKind::Unspecified);

    // The clock had moved 90 seconds forward, so going back an hour puts it 3510 seconds before
    // the update. The elapsed time comes out negative and is not held at zero.
    clock.SetUtcNow(clock.UtcNow() - Platform::TimeSpan::FromHours(1));  // the device clock set back
    EXPECT_LT(time.TimeSinceLastUpdate().Ticks, 0);
}

// Writes a record, checks its leading "$type", reads it back and writes it again: the same record
// and the same text.
struct RoundTripCase {
    // Used for the trace message, so that a failure names its record; Case fills it with the type
    // name.
    std::string name;
    // The full name expected in the leading "$type", library part included.
    std::string typeName;
    // The three functions hide the record's C++ type, which lets cases of different types share
    // one vector.
    std::function<std::string()> write;
    // Reads the text and writes the result again, without looking at the original record.
    std::function<std::string(const std::string&)> rewrite;
    // Reads the text and compares the result with the original through the record's own equality.
    std::function<bool(const std::string&)> sameRecord;
};

// Only the functions know T. Two of them keep their own copy of the value, so a case stays usable
// after the locals in Cases are gone. A record type needs an equality operator to be used here.
template <typename T>
RoundTripCase Case(std::string typeName, T value) {
    return {typeName, typeName, [value] { return Platform::WriteJson(value); },
            [](const std::string& text) { return Platform::WriteJson(Platform::ReadJson<T>(text)); },
            [value](const std::string& text) { return Platform::ReadJson<T>(text) == value; }};
}

// Takes a signed amount: Coins(-30) becomes a resource with amount 30 and the negative mark set.
ResourceModel Coins(int32_t amount) { return ResourceModel(ResourceModel::Coins, amount, 0, DateTime()); }

std::vector<RoundTripCase> Cases() {
    // Members are given values other than their defaults wherever a loss should show. A member
    // left at its default would still compare equal after being dropped on the way.
    AccountModel account;
    account.PlayerId = "5f1c2a0e-9d2b-4f77-8a51-0b3a4c1d2e3f";
    account.ThirdPartyServicePlayerId = "B1E2";
    account.CreationTime = DateTime(2024, 3, 15, 14, 5, 9, DateTimeKind::Utc);
    account.CurrentAuthenticationMethod = "CustomId";
    account.IsNewAccount = true;
    account.LastLoginUtc = DateTime(2024, 3, 16, 8, 0, 0, DateTimeKind::Utc);
    account.PlayerDataVersionOnLogin = DataVersionModel(4, "IPlayerDataModel");
    account.PlayerReadOnlyDataVersionOnLogin = DataVersionModel(2, "IPlayerReadOnlyDataModel");
    account.RequiresPlayerCreation = true;

    AnalyticsModel analytics;
    analytics.PlayerAnalyticsId = "a1";
    analytics.AcquisitionSourceModel = AcquisitionSourceModel::Organic();
    // The device is used twice: nested in the analytics record here, and later as a boxed record
    // among the read-only player data.
    DeviceModel device;
    device.DeviceId = "d1";
    device.HardwareModel = "Pixel";
    device.OperatingSystem = "Android 14";
    analytics.DeviceInfo = Array<DeviceModel>{device};

    RequestErrorModel requestError;
    requestError.ResultType = Korvel::Shared::ResultType::VersionMismatch;
    AdHistoryModel adHistory;
    adHistory.AdType = "Rewarded";
    adHistory.TotalRevenue = 0.25;
    adHistory.TotalTimesSuccessfullyShown = 3;
    AdRevenueModel adRevenue;
    adRevenue.TotalRevenue = 1.5;
    // The dictionary holds untyped values, so the string is wrapped and has to come back as a
    // string for the records to be equal.
    AppsFlyer::AppsFlyerData appsFlyer({{"campaign", Platform::ObjectValue(Platform::String("spring"))}});
    GlobalAnimationData animation;
    animation.animationSpeed = 2;

    // The price uses the constructor that takes a magnitude and a negative flag, so it counts as
    // -30 coins. The bundled resource uses the other constructor, which takes a signed amount.
    ProductModel product("GemProduct1", ResourceModel(ResourceModel::Coins, 30, true),
                         Array<Platform::String>{"CoinProduct1"}, Array<ResourceModel>{ResourceModel("HC", 5, 0, {})}, 1,
                         "Store.Products.Gem1.Description", "Store.Products.Gem1.Name");
    StoreModel store;
    store.featureFlag = true;
    StoreSectionModel section;
    section.ID = StoreSectionModel::DailyDeals;
    section.ProductIds = Array<Platform::String>{"GemProduct1"};
    store.StoreSections = Platform::List<StoreSectionModel>{section};
    ResourceRegenerationModel regeneration;
    regeneration.GenerationPerDay = 24;
    regeneration.ID = "EnergyRegen";
    regeneration.ResourceId = "EN";

    const RewardDTO reward("ClaimReward", Array<InventoryItemModel>{InventoryItemModel("i1", "Potion", 3, true)},
                           Array<ResourceModel>{ResourceModel("HC", 5, 0, {})});
    const PurchaseRewardDTO purchase("GemProduct1", reward, ResourceModel(ResourceModel::Coins, 30, true));

    ModelCollectionDTO<Korvel::Shared::IPlayerDataModel> playerData;
    playerData.DataVersion = DataVersionModel(7, "IPlayerDataModel");
    // The element type is an interface, so reading back depends on each element carrying the name
    // of its own type.
    playerData.Models = Array<Boxed<Korvel::Shared::IPlayerDataModel>>{AcquisitionSourceModel::Developer()};
    playerData.SetId("IPlayerDataModel");
    AllPlayerDataDTO allPlayerData;
    allPlayerData.PlayerData = playerData;
    // Two different record types in one array: the reader has to choose the type for each element
    // and cannot take it from the collection.
    allPlayerData.PlayerReadOnlyData.Models = Array<Boxed<Korvel::Shared::IPlayerReadOnlyDataModel>>{account, device};
    allPlayerData.MigratedData.Models = Array<Boxed<Korvel::Shared::IVersionedModel>>::Empty();
    OtherGameDataDTO otherGameData;
    otherGameData.InventoryDto = InventoryDTO(Array<InventoryItemModel>{InventoryItemModel("i2", "Key", 1, false)},
                                              Array<ResourceModel>{Coins(100)});
    otherGameData.GameData.Models = Array<Boxed<Korvel::Shared::IGameDataModel>>{product};
    DeletedModelsDTO deletions;
    deletions.DataVersion = DataVersionModel(8, "IPlayerDataModel");
    // The reference holds a type, which is written as a name and must resolve to the same type
    // again.
    deletions.DeletedModels = Array<DeletedModel>{DeletedModel(ModelTypeOf<ResourceModel>(), "SC")};
    DataSynchronizationDTO synchronization;
    // Both times are fixed values, so the stored members do not depend on the clock installed by
    // the test.
    synchronization.Time = TimeModel(DateTime(2030, 1, 1, 0, 0, 0, DateTimeKind::Utc),
                                     DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc));
    synchronization.CatalogDto = CatalogDTO(Array<ProductModel>{product});
    // The envelopes built above are nested whole, so this one case also covers several levels of
    // envelopes inside each other.
    synchronization.AllPlayerDataDto = allPlayerData;
    synchronization.OtherGameDataDto = otherGameData;

    MergeItemConfigurationModel item;
    item.ChildTypeId = "ToolBoxMergeChain+ToolBoxMergeItem2";
    item.MergeTier = 1;
    item.IsCreator = true;
    item.CooldownSeconds = 30;
    item.PreConfiguredSpawnIds = Platform::List<Platform::String>{"A"};
    item.mergeItemDropTable.CreateCount = 2;
    // A list of drop entries inside a drop table inside an item; the item is then nested again in
    // the chain and in the board.
    item.mergeItemDropTable.DropInstances = Platform::List<MergeItemDropInstance>{{"A", 3}};
    item.TYPEID = "ToolBoxMergeChain+ToolBoxMergeItem1";
    MergeChainConfigurationModel chain;
    chain.MergeChain = Array<MergeItemConfigurationModel>{item};
    chain.TypeId = "ToolBoxMergeChain";
    MergeBoardModel board;
    board.Configuration.TYPEID = MergeBoardModel::MetaMergeBoard;
    board.Configuration.Width = 7;
    board.Configuration.Height = 9;
    board.RandomSeed = 42;
    MergeItemModel boardItem;
    boardItem.ID = "item-1";
    // The board item carries a full copy of the configuration, not just its id.
    boardItem.Configuration = item;
    boardItem.ContainsItemIds = Platform::List<Platform::String>{"A", "B"};
    boardItem.BoardPosition = Korvel::Services::BoardPosition(3, 2);
    board.MergeItems = Array<MergeItemModel>{boardItem};
    board.MergeItemHolder = Array<MergeItemModel>::Empty();
    board.ID = MergeBoardModel::MetaMergeBoard;

    // The expected names are spelled out by hand and not derived from the C++ type, so a renamed
    // type fails here. The name with the backtick is the .NET notation for a generic type: the
    // number of type arguments, followed by the argument with its own library in double brackets.
    return {
        Case("Korvel.Models.AccountModel, Korvel.Models", account),
        Case("Korvel.Models.AnalyticsModel, Korvel.Models", analytics),
        Case("Korvel.Models.AcquisitionSourceModel, Korvel.Models", AcquisitionSourceModel::Developer()),
        Case("Korvel.Models.DeviceModel, Korvel.Models", device),
        Case("Korvel.Models.RequestErrorModel, Korvel.Models", requestError),
        Case("Korvel.Models.AdHistoryModel, Korvel.Models", adHistory),
        Case("Korvel.Models.AdRevenueModel, Korvel.Models", adRevenue),
        Case("Korvel.Models.AppsFlyer.AppsFlyerData, Korvel.Models", appsFlyer),
        Case("Korvel.Models.RemoteConfigModel, Korvel.Models", RemoteConfigModel(Platform::Dictionary<Platform::String, Platform::String>{{"Key", "Value"}})),
        Case("Korvel.Models.GlobalAnimationData, Korvel.Models", animation),
        Case("Korvel.Models.ResourceModel, Korvel.Models", Coins(-30)),
        Case("Korvel.Models.InventoryItemModel, Korvel.Models", InventoryItemModel("i1", "Potion", 3, true)),
        Case("Korvel.Models.ProductModel, Korvel.Models", product),
        Case("Korvel.Models.StoreModel, Korvel.Models", store),
        Case("Korvel.Models.ResourceRegenerationModel, Korvel.Models", regeneration),
        Case("Korvel.Models.RewardDTO, Korvel.Models", reward),
        Case("Korvel.Models.PurchaseRewardDTO, Korvel.Models", purchase),
        Case("Korvel.Models.DataVersionModel, Korvel.Models", DataVersionModel(3, "IGameDataModel")),
        Case("Korvel.Models.ModelCollectionDTO`1[[Korvel.Shared.IPlayerDataModel, Korvel.Shared]], Korvel.Models",
             playerData),
        Case("Korvel.Models.AllPlayerDataDTO, Korvel.Models", allPlayerData),
        Case("Korvel.Models.OtherGameDataDTO, Korvel.Models", otherGameData),
        Case("Korvel.Models.CatalogDTO, Korvel.Models", CatalogDTO(Array<ProductModel>{product})),
        Case("Korvel.Models.InventoryDTO, Korvel.Models", InventoryDTO::Empty()),
        Case("Korvel.Models.DeletedModelsDTO, Korvel.Models", deletions),
        Case("Korvel.Models.DataSynchronizationDTO, Korvel.Models", synchronization),
        Case("Korvel.Models.MergeItemConfigurationModel, Korvel.Models", item),
        Case("Korvel.Models.MergeChainConfigurationModel, Korvel.Models", chain),
        Case("Korvel.Models.MergeBoardModel, Korvel.Models", board),
    };
}

TEST(RecordJson, EveryRecordRoundTripsWithItsTypeNameAndLibrary) {
    Platform::ManualClock clock;  // the time record's computed members read the clock
    Platform::Clock::Scope scope(clock);
    for (const RoundTripCase& test : Cases()) {
        SCOPED_TRACE(test.name);
        const std::string text = test.write();
        // Comparing from the first character proves that "$type" is the first member, where a
        // reader can pick the type before it meets any other member.
        const std::string head = "{\n  \"$type\": \"" + test.typeName + "\"";
        EXPECT_EQ(text.substr(0, head.size()), head) << text;
        // Equality of records comes first; the text comparison after it also covers members that a
        // record's equality might not look at.
        EXPECT_TRUE(test.sameRecord(text)) << text;
        // Computed times match in both texts because the manual clock does not move between the
        // two writes.
        EXPECT_EQ(test.rewrite(text), text);
    }
}

TEST(RecordJson, MemberOrderFollowsTheStoredForm) {
    // This local type hides the Case function template above for the rest of the test.
    struct Case {
        std::string text;
        std::vector<std::string> members;
    };
    // Several records have members that differ only in case, such as "ID" and "Id" or
    // "featureFlag" and "FeatureFlag". They are separate members at separate places, so the names
    // have to be matched exactly.
    const std::vector<Case> cases{
        {Platform::WriteJson(Coins(5)),
         {"ID", "Amount", "RechargeMax", "Negative", "Rechargeable", "Id", "SemanticVersion", "CanStack",
          "StackCount", "IsNegative", "TypeId"}},
        {Platform::WriteJson(InventoryItemModel("i", "T", 1, true)),
         {"ID", "CanStack", "TypeId", "StackCount", "IsNegative", "Id", "SemanticVersion"}},
        {Platform::WriteJson(ProductModel()),
         {"Cost", "UsageCount", "NameLocalizationKey", "DescriptionLocalizationKey", "ID", "BundledProducts",
          "BundledResources", "IsConsumable", "Id", "SemanticVersion"}},
        {Platform::WriteJson(StoreModel()), {"featureFlag", "StoreSections", "Id", "SemanticVersion", "FeatureFlag"}},
        {Platform::WriteJson(AccountModel()),
         {"PlayerId", "ThirdPartyServicePlayerId", "CreationTime", "CurrentAuthenticationMethod", "IsNewAccount",
          "IsLoggedIn", "LastLoginUtc", "PlayerDataVersionOnLogin", "PlayerReadOnlyDataVersionOnLogin",
          "RequiresPlayerCreation", "Id", "SemanticVersion"}},
        {Platform::WriteJson(CatalogDTO()), {"Products", "SemanticVersion", "Id"}},
    };
    for (const Case& test : cases) {
        std::size_t from = 0;
        for (const std::string& member : test.members) {
            // A line break and exactly two spaces before the quote match members of the outermost
            // object only; nested members are indented further. An "Id" inside a nested record
            // therefore cannot stand in for the record's own.
            const std::size_t at = test.text.find("\n  \"" + member + "\":", from);
            ASSERT_NE(at, std::string::npos) << member << " missing or out of order in\n" << test.text;
            // The next search starts behind this match, which is what turns a search for presence
            // into a check of order. Members that are not in the list, such as "$type", do not
            // fail the test.
            from = at + 1;
        }
    }
}

TEST(ResourceModel, ReadNormalisesSignAndLaterMembersWin) {
    struct Case {
        const char* json;
        int32_t signedAmount;
    };
    // In the first row the minus sign on the amount counts although "Negative" says false: 4 is
    // kept as the amount and the sign becomes negative. In the second, "IsNegative" comes after
    // "Negative" and overrides it, so 7 turns into -7. The third is the plain stored form.
    for (const Case& test :
         {Case{R"({"ID": "EN", "Amount": -4, "Negative": false})", -4},
          Case{R"({"ID": "SC", "Amount": 7, "Negative": false, "StackCount": 7, "IsNegative": true})", -7},
          Case{R"({"ID": "SC", "Amount": 30, "Negative": true})", -30}}) {
        SCOPED_TRACE(test.json);
        const auto resource = Platform::ReadJson<ResourceModel>(test.json);
        EXPECT_EQ(resource.GetSignedStackCountImpl(), test.signedAmount);
        // The amount is a magnitude after reading, whatever sign the text gave it; the sign is
        // held separately.
        EXPECT_GE(resource.Amount, 0);
    }
}

TEST(ResourceModel, ConstructorsKeepMagnitudeAndSignApart) {
    // This constructor accepts a signed amount and splits it: -30 becomes amount 30 with Negative
    // set.
    const ResourceModel price("SC", -30, 0, DateTime());
    EXPECT_EQ(price.Amount, 30);
    EXPECT_TRUE(price.Negative);
    // With an explicit flag the amount must already be a magnitude, so 5 and true give -5.
    EXPECT_EQ(ResourceModel("HC", 5, true).GetSignedStackCountImpl(), -5);
    // A try block is used because the message is checked as well as the exception type.
    try {
        // A negative amount together with an explicit flag would state the sign twice, and the
        // constructor refuses it.
        ResourceModel("HC", -5, true);
        FAIL();
    } catch (const Platform::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "Cannot be negative while calling explicit negative ctor");
    }
}

TEST(InventoryItemModel, KeepsStackabilityAcrossSaveAndReadAndRefusesNegativeCounts) {
    const InventoryItemModel consumable("i1", "Potion", 3, true);
    // Whether an item can stack is given at construction, so it has to be stored and restored
    // along with the count.
    EXPECT_TRUE(Platform::ReadJson<InventoryItemModel>(Platform::WriteJson(consumable)).CanStack());
    try {
        // The message begins with the item's id and type, which identifies the bad item.
        InventoryItemModel("i1", "Potion", -1, true);
        FAIL();
    } catch (const Platform::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "i1 Potion cannot be negative");
    }
    // Reading applies the same rule as the constructor: a count of -2 in the text is refused and
    // not corrected, unlike a negative resource amount.
    EXPECT_THROW(Platform::ReadJson<InventoryItemModel>(R"({"ID": "i1", "TypeId": "Potion", "StackCount": -2})"),
                 Platform::Exception);
}

TEST(AccountModel, ReadIgnoresIdAndVersion) {
    // The writer puts the computed "Id" into the saved text, so a reader meets it in ordinary
    // data. Its value is dropped, and the record keeps its fixed id.
    const auto account = Platform::ReadJson<AccountModel>(R"({"PlayerId": "p", "Id": "Other"})");
    EXPECT_EQ(account.Id(), "AccountModel");
    EXPECT_EQ(account.PlayerId, "p");
}

TEST(DeletedModel, TravelsWithTheTypeNameOfItsTable) {
    const DeletedModel reference(ModelTypeOf<ResourceModel>(), "SC");
    // The type is written as a name and looked up again on reading, so the result refers to the
    // same table as before.
    const auto read = Platform::ReadJson<DeletedModel>(Platform::WriteJson(reference));
    EXPECT_EQ(read.Type, ModelTypeOf<ResourceModel>());
    EXPECT_EQ(read.Id(), "SC");
}

TEST(DeletedModel, ATypeThatIsNoRecordIsRefusedWhenRead) {
    // There are two ways to fail. The first two names do not resolve to a type at all; the last
    // one does resolve, but to a type that is not a record.
    const std::pair<const char*, const char*> cases[] = {
        {"Korvel.Models.RemovedLongAgo, Korvel.Models", "was not resolved"},
        {"System.Diagnostics.Process, System", "was not resolved"},
        {"System.Int32, mscorlib", "is not a record type"},
    };
    for (const auto& [typeName, problem] : cases) {
        // The last case gives {"Type": "System.Int32, mscorlib", "Id": "SC"}.
        const std::string text = std::string(R"({"Type": ")") + typeName + R"(", "Id": "SC"})";
        try {
            Platform::ReadJson<DeletedModel>(text);
            // Records the failure without leaving the loop, so the remaining names are still
            // tried.
            ADD_FAILURE() << typeName << " was taken";
        } catch (const Platform::JsonException& error) {
            EXPECT_EQ(error.Message(),
                      std::string("Type specified in JSON '") + typeName + "' " + problem + ".");
        }
    }
    // A null type is not an error: together with a null id it reads as the empty reference, the
    // same state a default-constructed reference has.
    EXPECT_TRUE(Platform::ReadJson<DeletedModel>(R"({"Type": null, "Id": null})").IsEmptyReference());
}

TEST(InMemoryDatabaseStateJson, ARecordNestedTooDeepEndsTheDumpWithAJsonError) {
    // Starts with one empty array and wraps it once per pass, which gives JsonMaxDepth + 11
    // levels, clearly over the limit.
    Platform::JsonToken deep = Platform::JsonToken::array();
    for (int i = 0; i < Platform::JsonMaxDepth + 10; ++i) {
        deep = Platform::JsonToken::array({std::move(deep)});
    }
    AppsFlyer::AppsFlyerData data({{Platform::String("payload"), Platform::ObjectValue(std::move(deep))}});
    auto database = std::make_shared<Korvel::Services::InMemoryDatabase>(nullptr);
    // Storing the record succeeds; the depth only matters once it is written as text.
    database->Upsert(data, {}, "Test");
    try {
        // The dump ends with an exception, so the caller gets no half-written text.
        database->GetStateJson();
        ADD_FAILURE() << "dumped";
    } catch (const Platform::JsonException& error) {
        // Only the phrase with the limit is looked for, so the rest of the message may change
        // freely.
        EXPECT_NE(error.Message().find("deeper than 256 levels"), std::string::npos) << error.Message();
    }
}

}  // namespace
