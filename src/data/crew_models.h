/*
 * Defines the records and configurations of the crew and the player, and two ways of keeping a
 * live aggregate over them. The player and the level are bound to a model cache: they read their
 * records by id, follow reported changes and upsert their own. Crew, mission and cooldown form a
 * tree in memory, where a child holds a copy of its record and writes changes into its parent's
 * through two actions. Those actions hold the parent weakly, so children and copies can outlive
 * it. Flatten turns a nested record into a flat sequence with the containing record last.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/i_model_cache.h"
#include "data/model_contracts.h"
#include "foundation/i_korvel_logger.h"
#include "platform/runtime/array.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/time_span.h"

// The crew-mission prototype: a player with a level, a crew with missions and their cooldowns. Each
// piece is a stored record, a configuration and a live aggregate over both.
namespace Korvel::Models::Game {

// Equality compares field by field, so 90 minutes and 1 hour 30 minutes are unequal here although
// ToTimeSpan gives the same span for both.
struct TimeSpanConfig {
    int32_t Hours = 0;
    int32_t Minutes = 0;
    int32_t Seconds = 0;

    Platform::TimeSpan ToTimeSpan() const;
    bool operator==(const TimeSpanConfig&) const = default;
};

namespace TimeSpanConfigExtensions {
// Whole hours (days included, so 26 h 30 min stays 26 h 30 min), minutes and seconds; fractions of
// a second are dropped.
TimeSpanConfig ToTimeSpanConfig(Platform::TimeSpan duration);
}  // namespace TimeSpanConfigExtensions

}  // namespace Korvel::Models::Game

namespace Korvel::Models {

template <typename I, typename... Nested>
Platform::Enumerable<Shared::Boxed<I>> FlattenNestedFirst(const Shared::Boxed<I>& self,
                                                          const Nested&... nested) {
    std::vector<Shared::Boxed<I>> records;
    auto append = [&records](const auto& sequence) {
        for (const auto& record : sequence) {
            records.push_back(record);
        }
    };
    (append(nested), ...);
    records.push_back(self);
    return Platform::Enumerable<Shared::Boxed<I>>::From(std::move(records));
}

// Holds no running flag: whether the cooldown is over follows from comparing CooldownCompleted
// with the caller's time. The id is a constant, so the cooldowns of different missions are told
// apart by the mission that contains them.
struct PCooldownModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<PCooldownModel> {
    Platform::DateTime CooldownCompleted;

    PCooldownModel() = default;
    // The parent id is not kept: the record has no field for it.
    explicit PCooldownModel(const Platform::String& parentId) { (void)parentId; }
    Platform::String Id() const override { return "PCooldown"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const PCooldownModel&) const = default;
};

struct PCooldownConfiguration final : Shared::IGameDataModel, Shared::ModelValue<PCooldownConfiguration> {
    Game::TimeSpanConfig CooldownTime;

    PCooldownConfiguration() = default;
    // Conversion drops fractions of a second, so 1.5 s is kept as 1 s.
    PCooldownConfiguration(Platform::TimeSpan cooldownTime, const Platform::String& parentId)
        : CooldownTime(Game::TimeSpanConfigExtensions::ToTimeSpanConfig(cooldownTime)) {
        (void)parentId;
    }
    Platform::String Id() const override { return "PCooldown"; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }
    bool operator==(const PCooldownConfiguration&) const = default;
};

// PMissionModel's constructors take the configuration by reference before it is defined, which is
// why their bodies are in the source file.
struct PMissionConfiguration;

struct PMissionModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<PMissionModel> {
    PCooldownModel CooldownModel;

    PMissionModel() = default;
    explicit PMissionModel(const PMissionConfiguration& config);
    PMissionModel(const PMissionConfiguration& config, PCooldownModel cooldown);

    Platform::String Id() const override { return id_; }
    // The id is what PCrew::GetMission and the mission's setter match on, so a record given
    // another id pairs with another configuration.
    void SetId(Platform::String id) { id_ = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return FlattenNestedFirst<Shared::IPlayerReadOnlyDataModel>(*this, CooldownModel.Flatten());
    }
    bool operator==(const PMissionModel&) const = default;

private:
    Platform::String id_;
};

struct PMissionConfiguration final : Shared::IGameDataModel, Shared::ModelValue<PMissionConfiguration> {
    Platform::String MissionId;
    int32_t ExpReward = 0;
    PCooldownConfiguration CooldownConfig;

    // The mission ids, as choices for the editor.
    static Platform::Array<Platform::String> GetMissionIdChoices();
    // There is no separate id to keep in step: writing MissionId changes the id as well.
    Platform::String Id() const override { return MissionId; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return FlattenNestedFirst<Shared::IGameDataModel>(*this, CooldownConfig.Flatten());
    }
    bool operator==(const PMissionConfiguration&) const = default;
};

struct PCrewModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<PCrewModel> {
    Platform::Array<PMissionModel> MissionModels;

    PCrewModel() = default;
    explicit PCrewModel(Platform::Array<PMissionModel> missionModels)
        : MissionModels(std::move(missionModels)) {}
    Platform::String Id() const override { return "PCrew"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override;
    bool operator==(const PCrewModel&) const = default;
};

// Paired with PCrewModel by mission id, not by position, so the two arrays may differ in order. A
// mission needs an entry in both before PCrew can build it.
struct PCrewConfiguration final : Shared::IGameDataModel, Shared::ModelValue<PCrewConfiguration> {
    Platform::Array<PMissionConfiguration> MissionConfigs;

    Platform::String Id() const override { return "PCrew"; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override;
    bool operator==(const PCrewConfiguration&) const = default;
};

struct PLevelModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<PLevelModel> {
    // Progress within the current level, not a lifetime total: PLevel::GainExperience subtracts
    // the cost of each level it passes.
    int32_t CurrentExperience = 0;
    int32_t CurrentLevel = 0;

    PLevelModel() = default;
    // Id = parentId + "+" + "Level".
    explicit PLevelModel(const Platform::String& parentId);
    Platform::String Id() const override { return id_; }
    void SetId(Platform::String id) { id_ = std::move(id); }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IPlayerReadOnlyDataModel>(*this);
    }
    bool operator==(const PLevelModel&) const = default;

private:
    Platform::String id_;
};

struct PLevelConfiguration final : Shared::IGameDataModel, Shared::ModelValue<PLevelConfiguration> {
    int32_t MaxLevel = 0;
    Platform::Array<int32_t> ExperienceCostPerLevel;

    PLevelConfiguration() = default;
    // Members are initialized in declaration order, so MaxLevel reads the size before the array is
    // moved from. Declaring the array first would make the size come from an emptied parameter.
    explicit PLevelConfiguration(Platform::Array<int32_t> experienceCostPerLevel)
        : MaxLevel(static_cast<int32_t>(experienceCostPerLevel.size())),
          ExperienceCostPerLevel(std::move(experienceCostPerLevel)) {}
    // Names the configuration only; the player's level record has the composite id Player+Level.
    Platform::String Id() const override { return "Level"; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Shared::FlattenSelf<Shared::IGameDataModel>(*this);
    }
    bool operator==(const PLevelConfiguration&) const = default;
};

struct PPlayerModel final : Shared::IPlayerReadOnlyDataModel, Shared::ModelValue<PPlayerModel> {
    // A nested copy of the level. The cache also keeps the level as a record of its own, and
    // PPlayer's listener copies changes from that one into this.
    PLevelModel Level;

    // A player whose level record is "Player+Level".
    static PPlayerModel Create();
    Platform::String Id() const override { return "Player"; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerReadOnlyDataModel>> Flatten() const override {
        return FlattenNestedFirst<Shared::IPlayerReadOnlyDataModel>(*this, Level.Flatten());
    }
    bool operator==(const PPlayerModel&) const = default;
};

struct PPlayerConfiguration final : Shared::IGameDataModel, Shared::ModelValue<PPlayerConfiguration> {
    PLevelConfiguration LevelConfig;

    Platform::String Id() const override { return "Player"; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return FlattenNestedFirst<Shared::IGameDataModel>(*this, LevelConfig.Flatten());
    }
    bool operator==(const PPlayerConfiguration&) const = default;
};

// The aggregates.

class IPAggregationModel {
public:
    // Sub-aggregates are owned through pointers to this base, so destruction has to be virtual.
    virtual ~IPAggregationModel() = default;
    virtual Platform::String Id() const = 0;
    virtual void Dispose() = 0;
};

// The inheritance is virtual because a class such as PMission reaches this base twice, through its
// aggregate base and through IPMission. With one shared base, the GetModel and GetConfig of the
// aggregate base also serve the interface.
template <typename TModel, typename TConfig>
class IPAggregationModelOf : public virtual IPAggregationModel {
public:
    virtual TModel GetModel() const = 0;
    virtual TConfig GetConfig() const = 0;
};

class IPCooldown : public virtual IPAggregationModelOf<PCooldownModel, PCooldownConfiguration> {
public:
    virtual Platform::DateTime CooldownCompleted() const = 0;
    virtual Platform::TimeSpan CooldownTime() const = 0;
    // The time is passed in by the caller, so results depend on the record, the configuration and
    // this argument alone.
    virtual Platform::TimeSpan RemainingCooldownTime(Platform::DateTime now) const = 0;
    virtual float CooldownCompletePercentage(Platform::DateTime now) const = 0;
};

class IPMission : public virtual IPAggregationModelOf<PMissionModel, PMissionConfiguration> {
public:
    virtual int32_t ExpReward() const = 0;
    virtual const IPCooldown& Cooldown() const = 0;
};

class IPCrew : public virtual IPAggregationModelOf<PCrewModel, PCrewConfiguration> {
public:
    // Not const, although the result is: a mission not requested before is built and kept by this
    // call.
    virtual const IPMission& GetMissionReadOnly(const Platform::String& id) = 0;
    virtual std::vector<const IPMission*> GetAllMissionsReadOnly() = 0;
};

class IPLevel : public virtual IPAggregationModelOf<PLevelModel, PLevelConfiguration> {
public:
    virtual int32_t CurrentLevel() const = 0;
    virtual int32_t CurrentExperience() const = 0;
    virtual int32_t CurrentLevelExpRequirement() const = 0;
    virtual int32_t MaxLevel() const = 0;
    virtual bool IsMaxLevel() const = 0;
    virtual int32_t GetLevelExpRequirement(int32_t level) const = 0;
};

class IPPlayer : public virtual IPAggregationModel {
public:
    virtual IPLevel& Level() = 0;
};

namespace Detail {

// Sub-aggregates by id, for both kinds of aggregate.
class SubAggregationModels {
public:
    // ArgumentException, as a dictionary's Add, when the id is already there.
    template <typename T>
    std::shared_ptr<T> Add(std::shared_ptr<T> model) {
        // The key is the id at this moment; a later change of the model's id does not move the
        // entry.
        const Platform::String id = model->Id();
        if (!models_.try_emplace(id, model).second) {
            throw Platform::ArgumentException("An item with the same key has already been added.");
        }
        return model;
    }
    // InvalidCastException when the entry is another kind of aggregate.
    template <typename T>
    bool TryGet(const Platform::String& id, std::shared_ptr<T>& model) const {
        const auto found = models_.find(id);
        if (found == models_.end()) {
            model = nullptr;
            return false;
        }
        // A missing id gives false and null, while an entry of another type throws, so true always
        // comes with a usable pointer.
        model = std::dynamic_pointer_cast<T>(found->second);
        if (!model) {
            throw Platform::InvalidCastException();
        }
        return true;
    }
    std::size_t Count() const { return models_.size(); }

private:
    // Shares ownership of the sub-aggregates, which keeps references handed out by PCrew valid
    // while the entry stays.
    Platform::Dictionary<Platform::String, std::shared_ptr<IPAggregationModel>> models_;
};

}  // namespace Detail

// An aggregate bound to a model cache: it reads its record there, follows its changes and writes
// its own changes back. Its listeners point into it, so it is neither copied nor moved.
template <typename TModel, typename TConfig>
class PAggregationModel : public virtual IPAggregationModelOf<TModel, TConfig> {
public:
    // Fails with the cache's not-found error when the record is not stored.
    PAggregationModel(Platform::String id, TConfig config, std::shared_ptr<Shared::IModelCache> modelCache,
                      std::shared_ptr<Shared::IKorvelLogger> logger)
        : Config(std::move(config)),
          Logger(std::move(logger)),
          ModelCache(std::move(modelCache)),
          id_(std::move(id)) {
        // Uses the members because the parameters have been moved from. The read comes before the
        // subscription, so when the record is not stored the constructor throws with no listener
        // left behind.
        CurrentModel = ModelCache->template Get<TModel>(id_);
        Subscriptions.push_back(ModelCache->template Subscribe<TModel>(
            id_,
            std::function<void(const TModel&)>([this](const TModel& changed) { CurrentModel = changed; })));
    }
    // The listeners hold a plain this pointer and must end before the members do. Inside a
    // destructor the call reaches this class's Dispose, even if a derived class overrides it.
    ~PAggregationModel() override { Dispose(); }
    PAggregationModel(const PAggregationModel&) = delete;
    PAggregationModel& operator=(const PAggregationModel&) = delete;

    TModel GetModel() const override { return CurrentModel; }
    TConfig GetConfig() const override { return Config; }
    Platform::String Id() const override { return id_; }
    void Dispose() override {
        for (auto& subscription : Subscriptions) {
            subscription->Dispose();
        }
        // With the list emptied, a second Dispose, such as the one from the destructor, does
        // nothing.
        Subscriptions.clear();
    }
    // The record as the cache holds it now.
    TModel GetLazyModel() const { return LazyModel(); }

protected:
    TModel LazyModel() const { return ModelCache->template Get<TModel>(id_); }
    // Stores the whole record, so CurrentModel has to hold the new values before the call.
    void CommitChanges() { ModelCache->Upsert(CurrentModel); }
    template <typename T>
    void SubscribeToSubModelChanges(const T& model, std::function<void(const T&)> modelSetter) {
        // The model passed in only supplies the id to listen to. The setter is captured by value
        // because the listener outlives this call, and the subscription is kept so that Dispose
        // can end it.
        Subscriptions.push_back(ModelCache->template Subscribe<T>(
            model.Id(), std::function<void(const T&)>([this, modelSetter](const T& changed) {
                OnSubModelChanged(changed, modelSetter);
            })));
    }
    // One subscription per element, in order.
    template <typename T>
    void SubscribeToSubModelListChanges(const Platform::Array<T>& models,
                                        std::function<void(const T&)> modelSetter) {
        for (const T& model : models) {
            SubscribeToSubModelChanges(model, modelSetter);
        }
    }
    template <typename T>
    void CommitSubModelChanges(const T& model, const std::function<void(const T&)>& modelSetter) {
        // The setter comes first: upserting before it would store the parent's record without the
        // child's change.
        modelSetter(model);
        CommitChanges();
    }
    template <typename T>
    std::shared_ptr<T> AddNewSubAggregationModel(std::shared_ptr<T> model) {
        return SubModels.Add(std::move(model));
    }
    template <typename T>
    bool TryGetSubAggregationModel(const Platform::String& id, std::shared_ptr<T>& model) const {
        return SubModels.TryGet(id, model);
    }

    TConfig Config;
    std::shared_ptr<Shared::IKorvelLogger> Logger;
    std::shared_ptr<Shared::IModelCache> ModelCache;
    Detail::SubAggregationModels SubModels;
    std::vector<std::shared_ptr<Shared::ISubscription>> Subscriptions;
    // The listener overwrites this with the reported record, so edits not yet committed are lost
    // when a change arrives.
    TModel CurrentModel;

private:
    template <typename T>
    void OnSubModelChanged(const T& model, const std::function<void(const T&)>& modelSetter) {
        CommitSubModelChanges(model, modelSetter);
    }

    Platform::String id_;
};

// The root of an aggregate tree held in memory; its owner stores its record. Sub-aggregates write
// into the aggregate that made them through actions that hold it weakly: a copy gets its own
// record, configuration and sub-aggregates (built again on request), so it outlives its source, and
// an action whose aggregate is gone does nothing.
template <typename TModel, typename TConfig>
class PRootAggregationModel : public virtual IPAggregationModelOf<TModel, TConfig> {
public:
    PRootAggregationModel(TModel model, TConfig config)
        : CurrentModel(std::move(model)), Config(std::move(config)) {}
    // Sub-aggregates are left out because their actions lead to the source. The liveness handle is
    // not named here, so its default initializer makes a new one for the copy. Declaring the copy
    // operations also rules out implicit moves; std::move on an aggregate copies it.
    PRootAggregationModel(const PRootAggregationModel& other)
        : CurrentModel(other.CurrentModel), Config(other.Config) {}
    PRootAggregationModel& operator=(const PRootAggregationModel& other) {
        if (this != &other) {
            CurrentModel = other.CurrentModel;
            Config = other.Config;
            // The old sub-aggregates hold copies of the replaced record. Dropping them ends
            // references obtained from them earlier, and the next request builds new ones.
            UniqueIdSubModels = {};
            // Replacing the handle expires the old one, so an action made before the assignment no
            // longer writes into the new record.
            self_ = std::make_shared<PRootAggregationModel*>(this);
        }
        return *this;
    }

    TModel GetModel() const override { return CurrentModel; }
    TConfig GetConfig() const override { return Config; }
    Platform::String Id() const override { return CurrentModel.Id(); }
    void Dispose() override {}

    // Sub-aggregates work on copies taken when they were built; writing here directly does not
    // reach those that already exist.
    TModel CurrentModel;
    TConfig Config;

protected:
    // The root stores nothing itself.
    template <typename T>
    void CommitSubModelChanges(const T& model, const std::function<void(const T&)>& modelSetter) {
        modelSetter(model);
    }
    template <typename T>
    std::shared_ptr<T> AddNewSubAggregationModel(std::shared_ptr<T> model) {
        return UniqueIdSubModels.Add(std::move(model));
    }
    template <typename T>
    bool TryGetSubAggregationModel(const Platform::String& id, std::shared_ptr<T>& model) const {
        return UniqueIdSubModels.TryGet(id, model);
    }
    // `action` run on this aggregate (as Self) while it exists; nothing once it is gone.
    template <typename Self, typename... Args, typename F>
    std::function<void(Args...)> WhileAlive(F action) {
        return [owner = std::weak_ptr<PRootAggregationModel*>(self_), action](Args... args) {
            // The lock shows that the aggregate has been neither destroyed nor reassigned. It
            // keeps the pointer cell alive, not the aggregate.
            if (const auto alive = owner.lock()) {
                // A downcast without a check: Self has to be the actual class of the aggregate
                // that called WhileAlive.
                action(static_cast<Self&>(**alive), args...);
            }
        };
    }

    Detail::SubAggregationModels UniqueIdSubModels;

private:
    // A cell holding this aggregate's address, with the actions keeping weak references to it. It
    // is declared after the sub-aggregates and so destroyed before them, which means their actions
    // have already expired when they go.
    std::shared_ptr<PRootAggregationModel*> self_ = std::make_shared<PRootAggregationModel*>(this);
};

// A node below the root: it writes its record into its parent's through the parent's actions.
template <typename TModel, typename TConfig>
class PSubAggregationModel : public PRootAggregationModel<TModel, TConfig> {
public:
    using Setter = std::function<void(const TModel&)>;
    using Commit = std::function<void(const TModel&, const Setter&)>;

    // The setter places a record into the parent's; the commit action receives the record and that
    // setter, and decides what else the parent does. The commit action must not be empty, since
    // calling an empty std::function throws.
    PSubAggregationModel(TModel currentModel, TConfig config, Setter modelSetterAction, Commit commitAction)
        : PRootAggregationModel<TModel, TConfig>(std::move(currentModel), std::move(config)),
          ModelSetterAction(std::move(modelSetterAction)),
          CommitAction(std::move(commitAction)) {}

protected:
    void CommitChanges() { CommitAction(this->CurrentModel, ModelSetterAction); }
    // Hides the root's version: after applying a child's change, this one commits its own record
    // too, so the change climbs another step.
    template <typename T>
    void CommitSubModelChanges(const T& model, const std::function<void(const T&)>& modelSetter) {
        modelSetter(model);
        CommitChanges();
    }

    Setter ModelSetterAction;
    Commit CommitAction;
};

class PCooldown final : public PSubAggregationModel<PCooldownModel, PCooldownConfiguration>,
                        public IPCooldown {
public:
    static constexpr const char* ModelId = "PCooldown";
    using PSubAggregationModel::PSubAggregationModel;

    Platform::DateTime CooldownCompleted() const override { return CurrentModel.CooldownCompleted; }
    Platform::TimeSpan CooldownTime() const override { return Config.CooldownTime.ToTimeSpan(); }
    // Negative once the cooldown is over: with completion at 12:00, a call at 12:10 gives minus 10
    // minutes.
    Platform::TimeSpan RemainingCooldownTime(Platform::DateTime now) const override {
        return CooldownCompleted() - now;
    }
    // 1 when the cooldown starts, 0 when it ends, below 0 afterwards; not clamped.
    float CooldownCompletePercentage(Platform::DateTime now) const override {
        // This is the share still remaining: 45 s left of a 60 s cooldown gives 0.75.
        return static_cast<float>(RemainingCooldownTime(now).TotalSeconds()) /
               static_cast<float>(CooldownTime().TotalSeconds());
    }
    // Completion = now + CooldownTime, committed up the tree.
    Platform::DateTime SetCooldown(Platform::DateTime now);
};

class PMission final : public PSubAggregationModel<PMissionModel, PMissionConfiguration>, public IPMission {
public:
    static constexpr const char* Mission1 = "Mission1";
    static constexpr const char* Mission2 = "Mission2";
    static constexpr const char* Mission3 = "Mission3";

    PMission(PMissionModel currentModel, PMissionConfiguration config, Setter modelSetterAction,
             Commit commitAction);
    // A copy writes into the same parent as its source, through a cooldown of its own.
    PMission(const PMission& other);
    PMission& operator=(const PMission& other);

    int32_t ExpReward() const override { return Config.ExpReward; }
    // The reference belongs to the cooldown of this moment; assigning to the mission replaces it.
    PCooldown& Cooldown() { return *CooldownField; }
    const IPCooldown& Cooldown() const override { return *CooldownField; }

private:
    std::unique_ptr<PCooldown> MakeCooldown();

    // Made per mission and never shared, because its actions are bound to the mission that made
    // it.
    std::unique_ptr<PCooldown> CooldownField;
};

class PCrew final : public PRootAggregationModel<PCrewModel, PCrewConfiguration>, public IPCrew {
public:
    static constexpr const char* ModelId = "PCrew";
    using PRootAggregationModel::PRootAggregationModel;

    // Built on first request and kept; InvalidOperationException when the crew lacks the mission.
    PMission& GetMission(const Platform::String& id);
    // The pointers are owned by the crew and end when it is destroyed or assigned to.
    std::vector<PMission*> GetAllMissions();
    const IPMission& GetMissionReadOnly(const Platform::String& id) override { return GetMission(id); }
    std::vector<const IPMission*> GetAllMissionsReadOnly() override;
};

class PLevel final : public PAggregationModel<PLevelModel, PLevelConfiguration>, public IPLevel {
public:
    static constexpr const char* ModelId = "Level";
    using PAggregationModel::PAggregationModel;

    int32_t CurrentLevel() const override { return CurrentModel.CurrentLevel; }
    int32_t CurrentExperience() const override { return CurrentModel.CurrentExperience; }
    // Counts the costs and does not read Config.MaxLevel, so a level below the maximum has an
    // entry in the array unless it is level 0.
    int32_t MaxLevel() const override { return static_cast<int32_t>(Config.ExperienceCostPerLevel.size()); }
    // With no costs the maximum is 0, so a new record is already at it and GainExperience returns
    // 0.
    bool IsMaxLevel() const override { return CurrentLevel() >= MaxLevel(); }
    // The cost of a level; 0 outside 1..MaxLevel.
    int32_t GetLevelExpRequirement(int32_t level) const override;
    // At the maximum level this is still the last cost: with costs 100 and 200, level 2 gives 200.
    int32_t CurrentLevelExpRequirement() const override { return GetLevelExpRequirement(CurrentLevel()); }
    // The number of levels gained; nothing changes at the maximum level. ArgumentOutOfRangeException
    // for a negative amount, which would otherwise lower the experience.
    int32_t GainExperience(int32_t expGained);
};

class PPlayer final : public PAggregationModel<PPlayerModel, PPlayerConfiguration>, public IPPlayer {
public:
    static constexpr const char* ModelId = "Player";
    PPlayer(PPlayerConfiguration config, std::shared_ptr<Shared::IModelCache> modelCache,
            std::shared_ptr<Shared::IKorvelLogger> logger);

    PLevel& Level() override { return *LevelField; }

private:
    // Filled in the constructor body, since the level's id comes from the record the base reads;
    // the pointer allows that delay, as PLevel has no default constructor.
    std::unique_ptr<PLevel> LevelField;
};

}  // namespace Korvel::Models

// These stand outside the namespace and pair with the definitions in the source file, so a new
// record type needs an entry in both.
KORVEL_DECLARE_TYPE(Korvel::Models::Game::TimeSpanConfig);
KORVEL_DECLARE_TYPE(Korvel::Models::PCooldownModel);
KORVEL_DECLARE_TYPE(Korvel::Models::PCooldownConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::PMissionModel);
KORVEL_DECLARE_TYPE(Korvel::Models::PMissionConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::PCrewModel);
KORVEL_DECLARE_TYPE(Korvel::Models::PCrewConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::PLevelModel);
KORVEL_DECLARE_TYPE(Korvel::Models::PLevelConfiguration);
KORVEL_DECLARE_TYPE(Korvel::Models::PPlayerModel);
KORVEL_DECLARE_TYPE(Korvel::Models::PPlayerConfiguration);
