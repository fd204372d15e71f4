#pragma once

#include <vector>

#include "devtools/firebase_test_records.h"
#include "platform/engine/addressables.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/task.h"
#include "platform/sdk/docstore/document_store.h"
#include "platform/sdk/remoteconfig/remote_config.h"
#include "views/ui_elements.h"

// The debug scene's windows, where a developer tries the cloud document store and the remote
// configuration by hand. Their messages go to the engine's log. The operations answer tasks that
// end once their results are shown, for the scene's buttons and for tests.
namespace Korvel::Hacks {

// Switches between the scene's windows.
class FirebaseMenu final : public Platform::ComponentOf<FirebaseMenu, Platform::Behaviour> {
public:
    Platform::Ref<Platform::SceneObject> StartingWindow;
    std::vector<Platform::Ref<Platform::SceneObject>> Windows;
    // The tabs: each opens its window.
    Platform::Ref<Views::Engine::ButtonElement> FirestoreButton;
    Platform::Ref<Views::Engine::ButtonElement> RemoteConfigButton;

    void NavigateTo(const Platform::Ref<Platform::SceneObject>& target);
    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

protected:
    void Awake() override;
};

class FirebaseFirestoreWindow final : public Platform::ComponentOf<FirebaseFirestoreWindow, Platform::Behaviour> {
public:
    static constexpr const char* CollectionId = "DevPlayerData";
    static constexpr const char* UserDocumentId = "TestUser";
    static constexpr const char* BoardCollectionId = "MetaMergeBoard";
    // The test item's document, in the store's automatic id form and the same on every run.
    static constexpr const char* TestDocumentId = "Qm7dEvT00lsT3stD0c1d";

    Platform::Ref<Views::Engine::RichTextElement> AllPlayerDataText;
    Platform::Ref<Views::Engine::ButtonElement> GetAllPlayerDataButton;
    Platform::Ref<Views::Engine::ButtonElement> SetAllPlayerDataButton;
    Platform::Ref<Views::Engine::ButtonElement> ResetPlayerDataButton;

    // The player document into the label; the board documents as records into the log.
    Platform::Task<> GetAllPlayerData();
    // Writes the test item into its board document.
    Platform::Task<> SetAllPlayerData();
    // Adds an empty board document with a new id.
    Platform::Task<> ResetPlayerData();
    void OnDocumentChanged() {}
    void GetAllSharedPlayerData() {}
    // The record of every kind, with each time the current UTC time.
    static TestMergeItem CreateTestMergeItem();

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

protected:
    void Awake() override;

private:
    Platform::Sdk::DocStore::DocumentStore* Instance = nullptr;
};

class FirebaseRemoteConfigWindow final : public Platform::ComponentOf<FirebaseRemoteConfigWindow, Platform::Behaviour> {
public:
    static constexpr const char* StrKey = "test_string";
    static constexpr const char* InitialStrValue = "local string";
    static constexpr const char* IntKey = "test_int";
    static constexpr int32_t InitialIntValue = 1;
    static constexpr const char* FloatKey = "test_float";
    static constexpr float InitialFloatValue = 1.1f;
    static constexpr const char* BoolKey = "test_bool";
    static constexpr bool InitialBoolValue = true;

    Platform::Ref<Views::Engine::RichTextElement> LocalConfigText;
    Platform::Ref<Views::Engine::RichTextElement> RemoteConfigText;
    Platform::Ref<Views::Engine::ButtonElement> InitLocalConfigButton;
    Platform::Ref<Views::Engine::ButtonElement> InitRemoteConfigButton;
    Platform::Ref<Views::Engine::ButtonElement> ClearCachedConfigsButton;

    Platform::Task<> InitLocalConfig();
    Platform::Task<> InitRemoteConfig();
    void ClearCachedConfigs();

    static std::string CreateConfigText(const std::string& configType, const std::string& strKey,
                                        const std::string& initialStr, const std::string& str,
                                        const std::string& intKey, int32_t initialInt, int32_t value,
                                        float initialFloat, float floatValue, const std::string& floatKey,
                                        const std::string& boolKey, bool initialBool, bool boolValue);
    static std::string CreateComparedValue(const std::string& key, const std::string& initial, const std::string& actual);

    void VisitReferences(Platform::ReferenceVisitor& visitor) override;

protected:
    void Awake() override;

private:
    // The four values as they read now, as the config text of configType.
    std::string ReadValues(const std::string& configType) const;
};

class FirebaseAuthenticationWindow final : public Platform::ComponentOf<FirebaseAuthenticationWindow, Platform::Behaviour> {};

// Makes the debug scene's components readable from prefab JSON; calling it again does nothing.
void RegisterFirebaseWindowPrefabComponents();

// The debug scene's content key.
constexpr const char* DebugSceneKey = "Scenes/Debug";

// Loads the debug scene and puts a copy of it into the current scene; faults with FormatException
// when it cannot be loaded.
Platform::Task<Platform::Ref<Platform::SceneObject>> StartDebugScene(Platform::Addressables& content);

}  // namespace Korvel::Hacks
