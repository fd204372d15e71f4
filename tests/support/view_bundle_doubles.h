/*
 * Provides test doubles for the services a view bundle and a game environment need. Two of them
 * throw on any call, so a view that starts to use inventory or merging fails at the call itself.
 * The asset service answers from a map of templates that the test fills first, and logs most
 * requests so that a test can check their order. The environment resolves services from a table
 * keyed by C++ type, so a service must be added under the same type it is later asked for.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/i_inventory_service.h"
#include "board/i_merge_service.h"
#include "content/i_asset_service.h"
#include "content/i_saving_service.h"
#include "content/localization_service.h"
#include "data/in_memory_database.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/exception.h"
#include "services/service_type.h"
#include "support/capturing_logger.h"
#include "support/fake_analytics.h"
#include "views/game_environment.h"
#include "views/sound_service.h"
#include "views/view_controller_dependencies.h"

namespace Testing {

// Services the view bundle carries but the view layer never calls: every member throws.
class UnusedInventoryService final : public Korvel::Services::IInventoryService {
public:
    bool FeatureFlag() const override { throw Platform::NotImplementedException(); }
    Korvel::Models::StoreModel GetStore() const override { throw Platform::NotImplementedException(); }
    Korvel::Models::ProductModel GetProduct(Platform::String) const override {
        throw Platform::NotImplementedException();
    }
    // The task-returning members here are plain functions and not coroutines, so the exception
    // leaves the call directly; no faulted task is handed back for the caller to await.
    Platform::Task<Korvel::Services::Result<Korvel::Models::RewardDTO>> ClaimReward(
        Platform::String, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
    Platform::Task<Korvel::Services::Result<Korvel::Models::PurchaseRewardDTO>>
    PurchaseProductWithInGameResource(Platform::String, Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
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
    Platform::Task<Korvel::Services::Result<Korvel::Models::CatalogDTO>> GetCatalog(
        Platform::CancellationToken) override {
        throw Platform::NotImplementedException();
    }
};

class UnusedMergeService final : public Korvel::Services::IMergeService {
    using S = Platform::String;
    using C = Platform::CancellationToken;
    // Shortens the task-of-result type shared by most overrides; GetMergeItemConfiguration spells
    // its type out because its task carries the model without a Result around it.
    template <typename T>
    using R = Platform::Task<Korvel::Services::Result<T>>;

public:
    R<Korvel::Models::MergeBoardChangedDTO> AddMergeItems(S, Platform::Array<S>, C) override {
        throw Unused();
    }
    R<Korvel::Models::MergeBoardDTO> GetMergeBoard(S, C) override { throw Unused(); }
    Platform::Task<Korvel::Models::MergeItemConfigurationModel> GetMergeItemConfiguration(S, C) override {
        throw Unused();
    }
    R<Korvel::Models::MergeBoardDTO> CreateNewMergeBoard(S, C) override { throw Unused(); }
    R<Korvel::Models::DeletedModelsDTO> DeleteMergeBoard(S, C) override { throw Unused(); }
    R<Korvel::Models::MergeBoardDTO> MoveMergeItem(S, S, Korvel::Services::BoardPosition, C) override {
        throw Unused();
    }
    R<Korvel::Models::MergeBoardChangedDTO> MergeItems(S, S, S, C) override { throw Unused(); }
    R<Korvel::Models::MergeBoardDTO> MoveMergeItemFromHolder(S, C) override { throw Unused(); }
    R<Korvel::Models::MergeBoardChangedDTO> ResetMergeBoard(S, C) override { throw Unused(); }
    R<Korvel::Models::MergeBoardDTO> ValidateMergeActions(S,
                                                          Platform::Array<Korvel::Services::MergeBoardAction>,
                                                          C) override {
        throw Unused();
    }

private:
    // Builds the exception and leaves the throwing to the caller. A `throw` expression ends the
    // function, so the overrides need no return value.
    static Platform::NotImplementedException Unused() { return Platform::NotImplementedException(); }
};

// An asset service over templates built in the test: records what was asked ("Load:Id",
// "Instantiate:Id", "Unload:Id", "UnloadUnusedAssets") and instantiates real copies.
class TemplateAssetService final : public Korvel::Services::Engine::IAssetService {
public:
    // Template by id. The map shares ownership, so a template lives at least as long as its entry,
    // and lookups are by exact, case-sensitive id.
    std::map<std::string, std::shared_ptr<Platform::SceneObject>> Templates;
    // Requests in the order they came. LoadSprite, SynchronizeWithServers, UnloadAll and IsLoaded
    // leave no entry here.
    std::vector<std::string> Calls;
    // What Unload returns; a test sets it to false to play a refused unload.
    bool UnloadAnswer = true;

    // Registers a template, under its object's name when no id is given. Adding a second template
    // with the same id replaces the first.
    void Add(std::shared_ptr<Platform::SceneObject> templateObject, std::string id = {}) {
        if (id.empty()) {
            // The name has to be read before the pointer is moved into the map below, which leaves
            // templateObject null.
            id = templateObject->Name();
        }
        Templates[id] = std::move(templateObject);
    }

    // Hands out the template itself, not a copy, so changes made to the result show in later
    // instances. The predicate and the last text are ignored, and an unknown id gives a completed
    // task with a null object instead of an error.
    Platform::Task<std::shared_ptr<Platform::Object>> LoadViewAssetUntyped(
        Platform::String id, Platform::CancellationToken, std::function<bool(const Platform::Object&)>,
        std::string) override {
        // Logged with the prefix "LoadAsset:", which keeps these requests apart from the "Load:"
        // entries of LoadSceneObject.
        Calls.push_back("LoadAsset:" + id.Value());
        auto found = Templates.find(id.Value());
        return Platform::FromResult(found == Templates.end()
                                        ? std::shared_ptr<Platform::Object>()
                                        : std::shared_ptr<Platform::Object>(found->second));
    }
    Platform::Task<Platform::Ref<Platform::Sprite>> LoadSprite(Platform::String,
                                                               Platform::CancellationToken) override {
        return Platform::FromResult(Platform::Ref<Platform::Sprite>());
    }
    Platform::Task<bool> SynchronizeWithServers(Platform::CancellationToken) override {
        return Platform::FromResult(true);
    }
    // Answers whether the id can be loaded, not what was loaded: a known id completes with a null
    // scene object, so a caller must not dereference the result. An unknown id gives a task that
    // failed with KeyNotFoundException.
    Platform::Task<std::shared_ptr<Korvel::Services::Engine::ISceneObject>> LoadSceneObject(
        Platform::String id, Platform::CancellationToken) override {
        // Logged before the lookup, so a failed request appears in Calls too.
        Calls.push_back("Load:" + id.Value());
        if (!Templates.count(id.Value())) {
            return Platform::Task<std::shared_ptr<Korvel::Services::Engine::ISceneObject>>::FromException(
                std::make_shared<Platform::KeyNotFoundException>("no template " + id.Value()));
        }
        return Platform::FromResult(std::shared_ptr<Korvel::Services::Engine::ISceneObject>());
    }
    // Makes a new instance of the template on each call. An unknown id fails the task with
    // ArgumentException, unlike LoadSceneObject, which uses KeyNotFoundException.
    Platform::Task<Platform::Ref<Platform::SceneObject>> InstantiateTemplate(
        Platform::String id, Platform::CancellationToken,
        std::shared_ptr<Korvel::Services::Engine::ITransform> parent) override {
        Calls.push_back("Instantiate:" + id.Value());
        auto found = Templates.find(id.Value());
        if (found == Templates.end()) {
            return Platform::Task<Platform::Ref<Platform::SceneObject>>::FromException(
                std::make_shared<Platform::ArgumentException>("no template " + id.Value()));
        }
        // Stays null when no parent is given, and Instantiate then receives that null ref.
        Platform::Ref<Platform::Transform> parentTransform;
        if (parent) {
            parent->TryGetEngineTransform(parentTransform);
        }
        return Platform::FromResult(
            Platform::SceneObject::Instantiate(*found->second, parentTransform, false));
    }
    // Records the request and gives the preset answer. The template stays in the map, so IsLoaded
    // is still true for it and it can be instantiated again.
    bool Unload(Platform::String id) override {
        Calls.push_back("Unload:" + id.Value());
        return UnloadAnswer;
    }
    bool UnloadAll() override { return true; }
    void UnloadUnusedAssets() override { Calls.push_back("UnloadUnusedAssets"); }
    // True for any id that has a template, whether or not a load was asked for.
    bool IsLoaded(Platform::String id) const override { return Templates.count(id.Value()) != 0; }
};

class TestEnvironmentDependencies final : public Korvel::Services::IGameEnvironmentDependencies {
public:
    // Public and mutable, so a test can change a link after the environment was built; the getter
    // reads the current value.
    Platform::String PrivacyPolicyLink = "https://example.com/privacy";
    Platform::String StorePageLink = "https://example.com/store";
    Platform::String GetPrivacyPolicyLink() const override { return PrivacyPolicyLink; }
    Platform::String GetStorePageLink() const override { return StorePageLink; }
};

// A game environment over a table of services by type; a type it lacks throws as the container does.
class TestEnvironment final : public Korvel::Services::GameEnvironment {
public:
    // Files the service under T, which is deduced from the pointer's static type. A shared_ptr to
    // a concrete class is therefore not found by its interface: name the interface, as in
    // Add<IInterface>(service), or convert the pointer first. A second service of the same T
    // replaces the first.
    template <typename T>
    void Add(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
    }
    std::shared_ptr<void> Resolve(const Korvel::Services::ServiceType& type) override {
        auto found = services_.find(type.Index);
        if (found == services_.end()) {
            throw Platform::KeyNotFoundException("The given key '" + type.FullName + "' was not present.");
        }
        // The type is erased to void, so the caller has to cast back to exactly the T used in Add;
        // a cast to a base or derived type could give a wrong address.
        return found->second;
    }
    std::shared_ptr<const Korvel::Services::IGameEnvironmentDependencies> Dependencies() const override {
        return DependenciesValue;
    }

    // Kept by its concrete type so that tests can edit the links, while Dependencies hands out the
    // same object as a const interface.
    std::shared_ptr<TestEnvironmentDependencies> DependenciesValue =
        std::make_shared<TestEnvironmentDependencies>();

private:
    // A shared_ptr<void> made from a typed one keeps the original deleter, so services are still
    // destroyed correctly.
    std::map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace Testing
