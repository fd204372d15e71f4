#pragma once

#include "platform/engine/addressables.h"
#include "platform/engine/scene_object.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/task.h"

namespace Korvel::Services {

class Bootstrap;
class GameEnvironmentFactory;
class EngineGameViewFactoryAsset;

// The start scene: one bootstrap and the start-up camera, with the names of the two factory assets.
namespace StartScene {

constexpr const char* Key = "Scenes/Start";
// Content keys of the factory assets: the folder and the factory's name.
constexpr const char* EnvironmentFactoryFolder = "Environments/";
constexpr const char* ViewFactoryFolder = "ViewFactories/";

struct Options {
    // Factory names that replace the scene's own; null keeps the scene's.
    Platform::String EnvironmentFactoryName;
    Platform::String ViewFactoryName;
    // Runs the instance without a view whatever the scene says.
    bool RunHeadlessly = false;
};

// Lets prefabs hold a Bootstrap (and the game's views): "CurrentEnvironmentFactory" and "CurrentViewFactory" name factory
// assets, "InitialCamera" refers to the start-up camera's object, "RunHeadlessly" is a flag. The insights
// component beside it is registered here too, with its way to the running game through the bootstrap.
void RegisterPrefabComponents();

// The scene's template with the factories its bootstrap will start with.
struct LoadedScene {
    std::shared_ptr<Platform::SceneObject> Template;
    Platform::String EnvironmentFactoryName;
    Platform::String ViewFactoryName;
    std::shared_ptr<GameEnvironmentFactory> EnvironmentFactory;
    std::shared_ptr<EngineGameViewFactoryAsset> ViewFactory;
    bool RunHeadlessly = false;
};

// Loads the scene's template and its two factory assets. A factory without a name stays unset, which
// the bootstrap reports. Faults with FormatException naming the content that could not be loaded (a
// factory name that is not in the content catalogue among them).
Platform::Task<LoadedScene> Load(Platform::Addressables& content, Options options, Platform::CancellationToken ct);

// The scene in the current scene graph, its bootstrap holding the factories; the bootstrap starts on
// the next frame. The template itself is left as loaded.
Platform::Ref<Platform::SceneObject> Instantiate(const LoadedScene& loaded);

// The bootstrap of a loaded scene; null when it has none.
Bootstrap* FindBootstrap(const Platform::SceneObject& scene);

}  // namespace StartScene

}  // namespace Korvel::Services
