/*
 * Stands in for the services behind the store, album and mission windows, so that a test scripts
 * answers through public fields and reads the calls back from public lists. The inventory and the
 * missions read a database the test hands them, while the particle, reward target and quest
 * doubles keep their state in themselves. Their asynchronous answers are finished tasks, and
 * members the windows are not expected to need either give a fixed answer or throw from the call
 * itself. The player service differs: it wraps another one, passes calls on, and adds a way to
 * raise daily reward events.
 */
#pragma once

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/i_inventory_service.h"
#include "content/engine_transform_wrappers.h"
#include "data/i_database.h"
#include "data/store_models.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/exception.h"
#include "progression/i_merge_quest_service.h"
#include "progression/i_mission_service.h"
#include "progression/i_player_service.h"
#include "views/listener_collection.h"
#include "views/particle_effects.h"
#include "windows/mission_window.h"
#include "windows/qm_window_services.h"

namespace Testing {

// The inventory as the store windows meet it: the store record, purchases that pay from and into
// the database's currency records (or answer a scripted error and change nothing), and recorded
// reward claims.
class StoreInventory final : public Korvel::Services::IInventoryService {
public:
    using PurchaseResult = Korvel::Services::Result<Korvel::Models::PurchaseRewardDTO>;

    // The database must not be null, since purchases and lookups use it unchecked. Sharing it with
    // the windows under test lets them see the balances a purchase changes.
    explicit StoreInventory(std::shared_ptr<Korvel::Shared::ISynchronousDatabase> database)
        : Database(std::move(database)) {}

    std::shared_ptr<Korvel::Shared::ISynchronousDatabase> Database;
    // Counts only while ReadsStoreRecord is false; once that is set, changing this has no effect.
    bool Flag = true;
    // The flag of the database's store record, as the game's inventory has it, in place of Flag.
    bool ReadsStoreRecord = false;
    // When set, the next purchase fails with this player key.
    std::optional<std::string> FailNextPurchaseWith;
    // Product ids in the order of the attempts, including those that failed. To count successes,
    // compare the balances as well.
    std::vector<std::string> Purchases;
    // Product ids of the claimed rewards. A product claimed twice is listed twice.
    std::vector<std::string> Claims;

    // Asks GetStore instead of reading Flag, so the flag and the store model agree whichever
    // source is in use.
    bool FeatureFlag() const override { return GetStore().FeatureFlag(); }
    Korvel::Models::StoreModel GetStore() const override {
        if (ReadsStoreRecord) {
            // Read anew on each call, so a test can switch the store on or off midway by writing
            // the record.
            return Database->GetSingletonOrDefault<Korvel::Models::StoreModel>("StoreInventory");
        }
        // Apart from the flag this is a default model, so a test that needs other store fields has
        // to use the record.
        Korvel::Models::StoreModel store;
        store.featureFlag = Flag;
        return store;
    }
    Korvel::Models::ProductModel GetProduct(Platform::String productId) const override {
        // Uses Get, not the GetOrDefault of the balance lookups: a product has no sensible
        // default, so its record should be stored before a window asks for it or buys it.
        return Database->Get<Korvel::Models::ProductModel>(productId, "StoreInventory");
    }
    // Succeeds for any id and answers with a default reward. The database is left alone, so a test
    // should check Claims here and not a balance.
    Platform::Task<Korvel::Services::Result<Korvel::Models::RewardDTO>> ClaimReward(
        Platform::String productId, Platform::CancellationToken) override {
        Claims.push_back(productId.Value());
        return Platform::FromResult(Korvel::Services::Result<Korvel::Models::RewardDTO>(Korvel::Models::RewardDTO{}));
    }
    Platform::Task<PurchaseResult> PurchaseProductWithInGameResource(Platform::String productId,
                                                                     Platform::CancellationToken) override;

    // This member and the four after it throw at the call, so a window that starts to use one of
    // them shows up at once in the test.
    Platform::Task<Korvel::Services::Result<Korvel::Models::InventoryItemModel>> ConsumeItem(
        Korvel::Models::InventoryItemModel, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<Korvel::Services::Result<Korvel::Models::RewardDTO>> AddResources(
        Korvel::Models::ResourceModel, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<Korvel::Services::Result<Korvel::Models::DeletedModelsDTO>> DeleteItems(
        Platform::Array<Platform::String>, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<Korvel::Services::Result<Korvel::Models::InventoryDTO>> GetInventory(
        Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<Korvel::Services::Result<Korvel::Models::CatalogDTO>> GetCatalog(Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }

    // The balance as the database has it now. A currency without a record gives the amount of a
    // default model and no error, so a misspelt name looks like an untouched currency.
    int32_t Holding(const std::string& currency) const {
        return Database->GetOrDefault<Korvel::Models::ResourceModel>(Platform::String(currency), "StoreInventory").Amount;
    }
};

// Particle requests as the meta menu's particle controller would receive them, in order.
class RecordingParticleService final : public Korvel::Views::Engine::IParticleService {
public:
    // Filled by both PlayParticles overloads. Each entry keeps its source and target, so a test
    // can check where the particles would fly.
    std::vector<Korvel::Views::Engine::ParticleData> Requests;

    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Views::Engine::ParticleData>>
    SubscribeToPlayParticlesRequestEvent(Korvel::Views::Listener<Korvel::Views::Engine::ParticleData> listener) override {
        // The listener is registered and gets a real subscription, but PlayParticles does not
        // invoke it: a request shows up in Requests and nowhere else.
        return listeners_.Add(std::move(listener));
    }
    Platform::Task<bool> PlayParticles(Korvel::Views::Engine::ParticleType particleType, int amount,
                                       std::shared_ptr<Korvel::Services::Engine::IRectTransform> source,
                                       std::shared_ptr<Korvel::Services::Engine::IRectTransform> target,
                                       Platform::CancellationToken ct) override {
        // Packs the separate arguments into one ParticleData and calls the other overload, so that
        // both forms of request land in the same list and in one order.
        return PlayParticles(Korvel::Views::Engine::ParticleData(particleType, amount, std::move(source),
                                                                 std::move(target), true, {}, {}),
                             ct);
    }
    Platform::Task<bool> PlayParticles(Korvel::Views::Engine::ParticleData particleData,
                                       Platform::CancellationToken) override {
        Requests.push_back(std::move(particleData));
        // Reports success at once, so a window that waits for its particles goes on without a
        // frame passing.
        return Platform::FromResult(true);
    }

private:
    Korvel::Views::ListenerCollection<Korvel::Views::Engine::ParticleData> listeners_;
};

// The header's resource icons and the footer's buttons as reward targets: rect objects of the test's
// scene, found by name ("QmGems" ...; "IQmMetaMergeWindow" ...). A name without an object has no target.
class SceneRewardTargets final : public Korvel::Views::Engine::IQmMetaHeaderController,
                                 public Korvel::Views::Engine::IQmMetaFooterController {
public:
    // Filled by the test. The list holds references to the objects, and their names are compared
    // at each lookup, so objects can be added or renamed between calls.
    std::vector<Platform::Ref<Platform::SceneObject>> Objects;

    std::shared_ptr<Korvel::Services::Engine::IRectTransform> GetResourceBarIcon(
        const Platform::String& resourceId) override {
        // Header icons and footer buttons are looked up in the same list, so a resource and a
        // window must not share a name, or both would get the first match.
        return Find(resourceId);
    }
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> FooterButtonRect(Platform::String windowId) override {
        return Find(windowId);
    }
    // The store's windows never slide the header or the footer, nor press or read its buttons.
    Platform::Task<bool> HideHeader(Platform::CancellationToken) override { return Platform::FromResult(true); }
    Platform::Task<bool> ShowHeader(Platform::CancellationToken) override { return Platform::FromResult(true); }
    // Gives no target at all, whatever Objects holds, so an experience reward has nowhere to fly
    // in these tests.
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> XPBar() override { return nullptr; }
    Platform::Task<bool> HideFooter(Platform::CancellationToken) override { return Platform::FromResult(true); }
    Platform::Task<bool> ShowFooter(Platform::CancellationToken) override { return Platform::FromResult(true); }
    Platform::Task<bool> PressFooterButton(Platform::String, Platform::CancellationToken) override {
        // False tells the caller that no button was pressed, unlike the slide calls, which report
        // success.
        return Platform::FromResult(false);
    }
    std::string ActiveWindowViewTypeName() const override { return std::string(); }

private:
    // Returns the first object with the name and skips empty references. Each call makes a new
    // wrapper, so two results for one name are different pointers around the same transform;
    // compare what they wrap, not the pointers.
    std::shared_ptr<Korvel::Services::Engine::IRectTransform> Find(const Platform::String& name) const {
        for (const auto& object : Objects) {
            if (object && object->GetName() == name.Value()) {
                return std::make_shared<Korvel::Services::Engine::EngineRectTransformWrapper>(object->TransformRef());
            }
        }
        return nullptr;
    }
};

// The merge quests as the album reads them: which collections are locked, which cars restored and
// which car the current quest repairs; completing a quest raises the completed event.
class AlbumQuests final : public Korvel::Services::IMergeQuestService {
public:
    // Car ids that count as finished. Complete does not add to this list, so a test that wants the
    // old car restored adds it before calling Complete.
    std::vector<std::string> RestoredCars;
    // Any collection not named here is locked, so with this default one collection is open and a
    // test adds the others it needs.
    std::vector<std::string> UnlockedCollections{"ZavezaRodudez"};
    // Empty: no quest is active.
    std::string CurrentCar;

    // Moves the current quest on to the next car and tells the listeners. The car is set first,
    // because a listener may ask for it during the event and must get the new one. An empty
    // argument ends the last quest: the event is still raised, and GetCurrentCarConfigurationId
    // throws from then on.
    void Complete(std::string nextCar) {
        CurrentCar = std::move(nextCar);
        completed_.Invoke(Korvel::Models::MergeQuestCompleteData{}, {});
    }

    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::MergeQuestCompleteData>>
    SubscribeToMergeQuestCompletedEvent(Korvel::Views::Listener<Korvel::Models::MergeQuestCompleteData> listener) override {
        return completed_.Add(std::move(listener));
    }
    Platform::Task<Platform::String> GetCurrentCarConfigurationId(Platform::CancellationToken) override {
        if (CurrentCar.empty()) {
            // Having no active quest is an error here, not an empty id, so a caller has to handle
            // the exception. It leaves the call directly and not through the task.
            throw Platform::InvalidOperationException("Sequence contains no elements");
        }
        return Platform::FromResult(Platform::String(CurrentCar));
    }
    Platform::Task<bool> AreQuestsWithCarIdCompleted(Platform::String id, Platform::CancellationToken) override {
        // Looks only at RestoredCars: the current car counts as unfinished unless the test lists
        // it there as well.
        return Platform::FromResult(std::find(RestoredCars.begin(), RestoredCars.end(), id.Value()) != RestoredCars.end());
    }
    Platform::Task<bool> IsCarCollectionLocked(Korvel::Models::CarCollectionConfiguration configuration,
                                               Platform::CancellationToken) override {
        // Reaching the end of the list means the id was not found, hence locked. An empty list
        // locks every collection.
        return Platform::FromResult(std::find(UnlockedCollections.begin(), UnlockedCollections.end(),
                                              configuration.Id.Value()) == UnlockedCollections.end());
    }

    // Synchronizing, saving and the status change succeed without doing anything, so code that
    // calls them in passing is not stopped. The remaining quest members throw.
    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken) override { return Platform::FromResult(true); }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::MergeQuestStatusData>>
    SubscribeToMergeQuestStatusEvent(Korvel::Views::Listener<Korvel::Models::MergeQuestStatusData>) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<Platform::List<Korvel::Models::MergeQuestModel>> GetActiveMergeQuests(Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Korvel::Models::MergeQuestConfiguration GetConfiguration(const Platform::String&) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<bool> TryCompletingMergeQuest(Platform::String, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<> MergeQuestStatusChanged(Platform::CancellationToken) override { return Platform::CompletedTask(); }
    Platform::Task<bool> IsItemNeededInActiveQuests(Platform::String, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<> SaveCurrentState(Platform::CancellationToken) override { return Platform::CompletedTask(); }
    Platform::Task<bool> IsQuestCompleted(Platform::String, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<Platform::List<Platform::String>> GetCompletableActiveQuests(Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<float> GetCurrentCarProgress(Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }

private:
    // Holds the album's listeners between subscription and Complete, the one place that invokes
    // them.
    Korvel::Views::ListenerCollection<Korvel::Models::MergeQuestCompleteData> completed_;
};

// Missions whose records the test writes: a mission ends when the trusted time passes its end time;
// claims are counted, not paid.
class ScriptedMissions final : public Korvel::Services::IMissionService {
public:
    // The database serves only as the clock: HasMissionCompleted reads the time record from it.
    // Missions and their progress come from the fields below.
    explicit ScriptedMissions(std::shared_ptr<Korvel::Shared::ISynchronousDatabase> database) : Database(std::move(database)) {}

    std::shared_ptr<Korvel::Shared::ISynchronousDatabase> Database;
    // The answers are worked out from this on each call, so a change made by the test is seen by
    // the next call. No method here modifies it.
    Korvel::Models::MissionProgressModel Progress;
    Platform::List<Korvel::Models::MissionConfiguration> Configurations;
    std::vector<std::string> Claims;

    // Takes the first configuration with the id. When there is none it returns false and leaves
    // found as it was, so the caller must check the result before using it.
    bool TryGetMissionConfiguration(const Platform::String& id, Korvel::Models::MissionConfiguration& found) override {
        for (const auto& configuration : Configurations) {
            if (configuration.Id == id) {
                found = configuration;
                return true;
            }
        }
        return false;
    }
    Platform::Task<Korvel::Models::MissionProgressModel> GetProgressModel(Platform::CancellationToken) override {
        return Platform::FromResult(Progress);
    }
    Platform::Task<Platform::List<Korvel::Models::MissionModel>> GetUnlockedMissionModels(Platform::CancellationToken) override {
        Platform::List<Korvel::Models::MissionModel> unlocked;
        for (const auto& model : Progress.MissionModels) {
            // Locked missions are left out and the rest keep their order in Progress: with the
            // first and third of three unlocked, the result holds those two in that order.
            if (model.Unlocked()) {
                unlocked.push_back(model);
            }
        }
        return Platform::FromResult(unlocked);
    }
    Platform::Task<Platform::List<Korvel::Models::MissionConfiguration>> GetAllMissionConfigurations(
        Platform::CancellationToken) override {
        return Platform::FromResult(Configurations);
    }
    Platform::Task<bool> HasMissionCompleted(Platform::String id, Platform::CancellationToken) override {
        const auto now = Database->GetSingletonOrDefault<Korvel::Models::TimeModel>("ScriptedMissions").CurrentTrueTime();
        // The end time itself counts as completed: with an end at 100, a time of 99 gives false
        // and 100 gives true. A test therefore finishes a mission by moving the stored time record
        // or the end time, with no waiting.
        return Platform::FromResult(now >= Progress.GetMissionModel(id).MissionEndTime);
    }
    Platform::Task<bool> TryToClaimMissionReward(Platform::String id, Platform::CancellationToken) override {
        // Noted without asking whether the mission has ended or was claimed before, and Progress
        // stays as it is. A second claim adds a second entry, which lets a test catch a window
        // that claims twice.
        Claims.push_back(id.Value());
        return Platform::FromResult(true);
    }
    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken) override { return Platform::FromResult(true); }
    // Does nothing, as does StartMission: a test that needs an unlocked or running mission writes
    // that state into Progress itself.
    Platform::Task<> CreateAndUnlockAvailableMissions(Platform::CancellationToken) override { return Platform::CompletedTask(); }
    Platform::Task<> StartMission(Platform::String, Platform::CancellationToken) override { return Platform::CompletedTask(); }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Platform::String>> SubscribeToMissionStatusChangeEvent(
        Korvel::Views::Listener<Platform::String> listener) override {
        // Listeners are kept, but nothing in this class raises the event, so a window will not
        // hear of a change the test makes to Progress.
        return status_.Add(std::move(listener));
    }

private:
    Korvel::Views::ListenerCollection<Platform::String> status_;
};

// The mission window with its flag forced on, so that its tiles can be built and looked at.
class SwitchedOnMissionWindow final : public Korvel::Views::Engine::MissionWindowController {
public:
    using MissionWindowController::MissionWindowController;
    // Only the answer about the flag changes; the rest of the window, constructors included, is
    // the inherited one.
    bool GetFeatureFlag() const override { return true; }
};

// The real player service, and a daily reward event the test can raise with items of its choice.
class EventRaisingPlayerService final : public Korvel::Services::IPlayerService {
public:
    // The real claims are passed on to this double's listeners, so a listener removed here hears nothing.
    explicit EventRaisingPlayerService(std::shared_ptr<Korvel::Services::IPlayerService> inner) : inner_(std::move(inner)) {
        // The listener is bound to this object's address, so the subscription must not outlive the
        // object. The inner service has to be non-null, as it is used right here.
        forward_ = inner_->SubscribeToDailyRewardClaimedEvent(
            Korvel::Views::Listener<Korvel::Models::DailyRewardData>::Bind(this, &EventRaisingPlayerService::Forward));
    }
    // Ends the subscription before the members are destroyed, so the inner service, which others
    // may keep alive, cannot call Forward on an object that is gone.
    ~EventRaisingPlayerService() override { forward_->Dispose(); }

    // Reaches only the listeners of this double. The inner service is not told, so nothing is
    // claimed or paid for a raised event.
    void RaiseDailyReward(Korvel::Models::DailyRewardData data) { raised_.Invoke(std::move(data), {}); }

    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken ct) override {
        return inner_->SynchronizeWithServers(ct);
    }
    Platform::Task<bool> GiveExperience(int32_t amount, Platform::CancellationToken ct) override {
        // Like the other plain calls, this goes straight to the inner service with the caller's
        // token, so its results and effects are those of the wrapped service.
        return inner_->GiveExperience(amount, ct);
    }
    Platform::Task<bool> QuestCompleted(Platform::String id, Platform::CancellationToken ct) override {
        return inner_->QuestCompleted(std::move(id), ct);
    }
    Platform::Task<bool> GiveTakeResource(Platform::String id, int32_t amount, Platform::CancellationToken ct,
                                          bool updateRechargeTime) override {
        return inner_->GiveTakeResource(std::move(id), amount, ct, updateRechargeTime);
    }
    Platform::Task<bool> TryClaimDailyReward(Platform::String id, Platform::CancellationToken ct) override {
        return inner_->TryClaimDailyReward(std::move(id), ct);
    }
    Platform::Task<std::pair<bool, int32_t>> CanRefillEnergyWithHC(Platform::CancellationToken ct) override {
        return inner_->CanRefillEnergyWithHC(ct);
    }
    void SetLevelUpPopupBlocker(Platform::Task<bool> blockerTask) override { inner_->SetLevelUpPopupBlocker(blockerTask); }
    Platform::Task<bool> GetLevelUpPopupBlocker(Platform::CancellationToken ct) override {
        return inner_->GetLevelUpPopupBlocker(ct);
    }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::LevelUpData>> SubscribeToLevelUpEvent(
        Korvel::Views::Listener<Korvel::Models::LevelUpData> listener) override {
        // Level-up and resource listeners register with the inner service itself, since this
        // double raises no such events of its own.
        return inner_->SubscribeToLevelUpEvent(std::move(listener));
    }
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::ResourceChangedData>>
    SubscribeToResourceChangedEvent(Korvel::Views::Listener<Korvel::Models::ResourceChangedData> listener) override {
        return inner_->SubscribeToResourceChangedEvent(std::move(listener));
    }
    // The listener hears the real claims and the raised events.
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::DailyRewardData>>
    SubscribeToDailyRewardClaimedEvent(Korvel::Views::Listener<Korvel::Models::DailyRewardData> listener) override {
        // Registers here and not with the inner service. A real claim arrives through Forward, so
        // each listener hears it once; registering in both places would deliver it twice.
        return raised_.Add(std::move(listener));
    }
    Platform::Task<Korvel::Shared::Option<Korvel::Models::PlayerConfigurationModel>> LoadConfigurations(
        Platform::CancellationToken ct) override {
        return inner_->LoadConfigurations(ct);
    }
    Platform::Task<bool> SaveCurrentState(Platform::CancellationToken ct) override { return inner_->SaveCurrentState(ct); }

private:
    // Receives each daily reward event of the inner service and repeats it to this double's
    // listeners, keeping the token it came with. RaiseDailyReward passes a default token instead.
    Platform::Task<bool> Forward(Korvel::Models::DailyRewardData data, Platform::CancellationToken ct) {
        raised_.Invoke(std::move(data), ct);
        return Platform::FromResult(true);
    }

    std::shared_ptr<Korvel::Services::IPlayerService> inner_;
    // Kept so that the destructor can end the subscription made in the constructor.
    std::shared_ptr<Korvel::Views::ListenerSubscription<Korvel::Models::DailyRewardData>> forward_;
    // Serves both real and raised events. As a member it exists before the constructor body
    // subscribes, so an event forwarded right after that finds it ready.
    Korvel::Views::ListenerCollection<Korvel::Models::DailyRewardData> raised_;
};

}  // namespace Testing
