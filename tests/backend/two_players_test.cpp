/*
 * Plays 300 random steps by two players on one emulator and compares the backend with a simple
 * in-memory record of what each player did. Each step picks a player and an action, performs it
 * through that player's device, applies the same effect to that player's record, and then checks
 * both players. Checking the idle player too is what reveals an action that reached the wrong
 * account. The record and the seed must agree on starting balances, prices and uses, so a change
 * to one needs the same change in the other.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "backend/game_cloud_functions.h"
#include "data/account_models.h"
#include "data/store_models.h"
#include "support/backend_fixture.h"
#include "support/player_device.h"

namespace {

using namespace Platform::Sdk::Backend;
using namespace Korvel::Services;

// Two phones play on one backend at the same time, through the game's own services; the backend
// must hold for each exactly what that player did.
class TwoPlayersTest : public Testing::BackendFixture {
protected:
    TwoPlayersTest() {
        SeedData seed = DefaultSeed();
        CatalogItem free;
        free.ItemId = "FreeGems";
        free.Bundle = CatalogItemBundleInfo{std::vector<std::string>{"Booster"}, OrderedMap<uint32_t>{{"HC", 10}}};
        CatalogItem booster;
        booster.ItemId = "Booster";
        // Three uses per booster; Act records the same number for each newly granted one.
        booster.Consumable = CatalogItemConsumableInfo{3};
        seed.Catalog.push_back(free);
        seed.Catalog.push_back(booster);
        emulator->Seed(seed);
        GameCloudFunctions::Serve(*emulator, logger);
        logger->SilenceContaining("WaitPlayFabWithRetry");
        logger->SilenceContaining("Sending");
        logger->SilenceContaining("AcquisitionSourceModel");
        logger->SilenceContaining("NotEnoughResource");
        logger->SilenceContaining("Insufficient");
        logger->SilenceContaining("PurchaseProductWithInGameResource");
    }

    // What one player did, as the backend must show it.
    struct Model {
        // These must equal the balances the seed gives a new player, or the first Check already
        // fails.
        int Coins = 250;
        int Gems = 20;
        std::map<std::string, int> Boosters;  // instance id -> remaining uses
    };

    template <typename Action>
    auto On(Testing::PlayerDevice& device, Action action) {
        // The device stays in use until the task has completed, so a call that spans several
        // frames does not finish under the other player's device.
        auto scope = device.Use();
        auto task = action();
        EXPECT_TRUE(RunUntilComplete(task));
        return task.Result();
    }

    void Check(const Testing::PlayerDevice& device, const Model& model, int step) {
        // Read straight from the emulator, so a device with a stale or wrong local copy cannot
        // hide a difference.
        auto held = emulator->GetUserInventory(device.PlayFabId());
        ASSERT_TRUE(held.IsSuccess());
        EXPECT_EQ(held.Payload.VirtualCurrency.at("SC"), model.Coins) << "step " << step;
        EXPECT_EQ(held.Payload.VirtualCurrency.at("HC"), model.Gems) << "step " << step;
        std::map<std::string, int> boosters;
        for (const auto& item : held.Payload.Inventory) {
            if (item.ItemId == "Booster") {
                // An item without a use count becomes -1, which never equals a recorded count, so
                // it shows up as a mismatch.
                boosters[item.ItemInstanceId] = item.RemainingUses.value_or(-1);
            }
        }
        EXPECT_EQ(boosters, model.Boosters) << "step " << step;
    }

    void Act(Testing::PlayerDevice& device, Model& model, int action, std::mt19937& random) {
        switch (action) {
            case 0: {
                auto claimed = On(device, [&] { return device.inventory->ClaimReward("FreeGems", ct); });
                ASSERT_FALSE(claimed.IsError()) << claimed.DeveloperErrorMessage.Value();
                model.Gems += 10;
                // The claim grants one new booster with all its uses.
                int granted = 0;
                for (const auto& item : emulator->GetUserInventory(device.PlayFabId()).Payload.Inventory) {
                    // The claim's answer is not used to find the new booster: it is the instance
                    // id the record does not know yet. Counting them catches a claim that grants
                    // none or two.
                    if (item.ItemId == "Booster" && model.Boosters.count(item.ItemInstanceId) == 0) {
                        model.Boosters[item.ItemInstanceId] = 3;
                        ++granted;
                    }
                }
                EXPECT_EQ(granted, 1);
                break;
            }
            case 1: {
                auto bought = On(device, [&] { return device.inventory->PurchaseProductWithInGameResource("SC100", ct); });
                // The product costs 100 SC and gives 5 HC. From 250 SC two purchases succeed,
                // leaving 50; later ones must fail and change neither balance. Coins are never
                // earned here.
                EXPECT_EQ(bought.IsError(), model.Coins < 100);
                if (model.Coins >= 100) {
                    model.Coins -= 100;
                    model.Gems += 5;
                }
                break;
            }
            case 2: {
                if (model.Boosters.empty()) {
                    return;
                }
                auto used = std::next(model.Boosters.begin(), static_cast<long>(random() % model.Boosters.size()));
                Korvel::Models::InventoryItemModel item(used->first, "Booster", used->second, true);
                auto consumed = On(device, [&] { return device.inventory->ConsumeItem(item, ct); });
                ASSERT_FALSE(consumed.IsError()) << consumed.DeveloperErrorMessage.Value();
                // Uses go 3, 2, 1, and at 0 the instance is gone from the backend's inventory, so
                // the record drops it too instead of keeping a zero.
                if (--used->second == 0) {
                    model.Boosters.erase(used);
                }
                break;
            }
            case 3: {
                if (model.Boosters.empty()) {
                    return;
                }
                // A copy of the id, since the map entry that owns it is erased below.
                const std::string gone = model.Boosters.begin()->first;
                auto revoked = On(device, [&] {
                    return device.inventory->DeleteItems(
                        Platform::Array<Platform::String>(std::vector<Platform::String>{Platform::String(gone)}), ct);
                });
                ASSERT_FALSE(revoked.IsError()) << revoked.DeveloperErrorMessage.Value();
                model.Boosters.erase(gone);
                break;
            }
            default: {
                auto synchronized = On(device, [&] { return device.accounts->SynchronizeAllData(ct); });
                ASSERT_FALSE(synchronized.IsError()) << synchronized.DeveloperErrorMessage.Value();
                // The device now holds what the backend holds.
                EXPECT_EQ(device.local->Get<Korvel::Models::ResourceModel>("HC", "test").Amount, model.Gems);
                break;
            }
        }
    }
};

TEST_F(TwoPlayersTest, InterleavedPlayLeavesEachPlayerExactlyWhatTheyDid) {
    Testing::PlayerDevice first(emulator, logger, "1.0.0", &StaticPlayer());
    Testing::PlayerDevice second(emulator, logger);
    for (auto* device : {&first, &second}) {
        auto login = On(*device, [&] {
            return device->accounts->LoginWithCustomId(device == &first ? "player-a" : "player-b", {}, ct);
        });
        ASSERT_FALSE(login.IsError()) << login.DeveloperErrorMessage.Value();
    }
    Model firstModel;
    Model secondModel;
    // A fixed seed makes a failing step repeatable. Act draws from the same generator, so an added
    // draw anywhere changes all later steps.
    std::mt19937 random(24);
    for (int step = 0; step < 300; ++step) {
        const bool firstPlays = random() % 2 == 0;
        Testing::PlayerDevice& device = firstPlays ? first : second;
        Model& model = firstPlays ? firstModel : secondModel;
        Act(device, model, static_cast<int>(random() % 5), random);
        Check(first, firstModel, step);
        Check(second, secondModel, step);
        // After one mismatch the record and the backend have parted, and further steps would only
        // repeat the failure.
        if (HasFailure()) {
            break;
        }
    }
    // Gems are never spent here, so more than 20 proves that each player really gained something
    // during the run.
    EXPECT_GT(firstModel.Gems, 20);
    EXPECT_GT(secondModel.Gems, 20);
}

}  // namespace
