#pragma once

#include <memory>
#include <string>

#include "app/game_environment_dependencies.h"
#include "app/korvel_game_environment.h"
#include "foundation/task_extension.h"
#include "platform/engine/scriptable_object.h"

namespace Korvel::Services {

class IGameEnvironmentFactory {
public:
    virtual ~IGameEnvironmentFactory() = default;
    virtual std::shared_ptr<KorvelGameEnvironment> CreateEnvironment(
        std::shared_ptr<Shared::KorvelProgress> progress) = 0;
};

// A configuration asset that chooses the environment of the game instance and carries its
// configuration. Each kind of environment has its own factory asset type.
class GameEnvironmentFactory : public Platform::ScriptableObject, public IGameEnvironmentFactory {
public:
    GameEnvironmentFactory() : Dependencies(std::make_shared<GameEnvironmentDependencies>()) {}

    Platform::String MenuPrefix;
    std::shared_ptr<GameEnvironmentDependencies> Dependencies;

    void OnAfterLoad(Platform::ScriptableLoadContext& context) override {
        Dependencies->LoadReferences(context);
    }

    // Applies the networking configuration, hands the loading-bar reporter and the built-in
    // languages to the configuration, then builds the environment over it.
    std::shared_ptr<KorvelGameEnvironment> CreateEnvironment(
        std::shared_ptr<Shared::KorvelProgress> progress) override;

protected:
    virtual std::shared_ptr<KorvelGameEnvironment> Construct() = 0;
};

class DevelopmentGameEnvironment;
class EditorGameEnvironment;
class ProductionGameEnvironment;
class QmDevelopmentGameEnvironment;
class QmProductionGameEnvironment;

class DevelopmentGameEnvironmentFactory : public GameEnvironmentFactory {
protected:
    std::shared_ptr<KorvelGameEnvironment> Construct() override;
};
class EditorGameEnvironmentFactory final : public DevelopmentGameEnvironmentFactory {
protected:
    std::shared_ptr<KorvelGameEnvironment> Construct() override;
};
class ProductionGameEnvironmentFactory final : public GameEnvironmentFactory {
protected:
    std::shared_ptr<KorvelGameEnvironment> Construct() override;
};
class QmDevelopmentGameEnvironmentFactory final : public GameEnvironmentFactory {
protected:
    std::shared_ptr<KorvelGameEnvironment> Construct() override;
};
class QmProductionGameEnvironmentFactory final : public GameEnvironmentFactory {
protected:
    std::shared_ptr<KorvelGameEnvironment> Construct() override;
};

}  // namespace Korvel::Services

namespace Korvel::Services::Detail {
// The serialised fields every factory asset type declares; the registry does not inherit fields.
template <typename TBuilder>
void GameEnvironmentFactoryFields(TBuilder& type) {
    using Self = Korvel::Services::GameEnvironmentFactory;
    type.Field("MenuPrefix", &Self::MenuPrefix)
        .Property(
            "Dependencies", [](const Self& self) { return *self.Dependencies; },
            [](Self& self, const Korvel::Services::GameEnvironmentDependencies& dependencies) {
                *self.Dependencies = dependencies;
            });
}
}  // namespace Korvel::Services::Detail

KORVEL_DECLARE_TYPE(Korvel::Services::GameEnvironmentFactory);
KORVEL_DECLARE_TYPE(Korvel::Services::DevelopmentGameEnvironmentFactory);
KORVEL_DECLARE_TYPE(Korvel::Services::EditorGameEnvironmentFactory);
KORVEL_DECLARE_TYPE(Korvel::Services::ProductionGameEnvironmentFactory);
KORVEL_DECLARE_TYPE(Korvel::Services::QmDevelopmentGameEnvironmentFactory);
KORVEL_DECLARE_TYPE(Korvel::Services::QmProductionGameEnvironmentFactory);
