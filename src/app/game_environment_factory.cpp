/*
 * Creates the game environment that matches the type of factory asset chosen. CreateEnvironment
 * does the shared preparation of the dependencies and then calls Construct, where each concrete
 * factory picks its environment class. The registrations below make the factories loadable by type
 * name, so a new factory needs both a Construct and a registration.
 */
#include "app/game_environment_factory.h"

#include "app/game_environments.h"
#include "platform/runtime/exception.h"

namespace Korvel::Services {

std::shared_ptr<KorvelGameEnvironment> GameEnvironmentFactory::CreateEnvironment(
    std::shared_ptr<Shared::KorvelProgress> progress) {
    // Throws when no networking configuration was loaded, so no environment is built without one.
    Dependencies->GetNetworkingConfigurationAsset()->ApplyConfiguration();
    // Progress and localisations are put in place before Construct, so the environment's
    // constructor already finds them in the dependencies.
    Dependencies->Progress = std::move(progress);
    // If either one is missing, the step is skipped and the language list stays as LoadReferences
    // left it.
    if (Dependencies->LocalizationData && Dependencies->LocalizationAsset) {
        Dependencies->LocalizationData->Localizations =
            Dependencies->LocalizationAsset->GetInitialRuntimeData();
    }
    return Construct();
}

std::shared_ptr<KorvelGameEnvironment> DevelopmentGameEnvironmentFactory::Construct() {
    return std::make_shared<DevelopmentGameEnvironment>(Dependencies);
}

std::shared_ptr<KorvelGameEnvironment> EditorGameEnvironmentFactory::Construct() {
    return std::make_shared<EditorGameEnvironment>(Dependencies);
}

std::shared_ptr<KorvelGameEnvironment> ProductionGameEnvironmentFactory::Construct() {
    return std::make_shared<ProductionGameEnvironment>(Dependencies);
}

std::shared_ptr<KorvelGameEnvironment> QmDevelopmentGameEnvironmentFactory::Construct() {
    return std::make_shared<QmDevelopmentGameEnvironment>(Dependencies);
}

std::shared_ptr<KorvelGameEnvironment> QmProductionGameEnvironmentFactory::Construct() {
    return std::make_shared<QmProductionGameEnvironment>(Dependencies);
}

}  // namespace Korvel::Services

KORVEL_DEFINE_TYPE(Korvel::Services::GameEnvironmentFactory, "Korvel.Services.GameEnvironmentFactory",
            "Korvel.Services") {
    type.template Base<Platform::ScriptableObject>();
    Korvel::Services::Detail::GameEnvironmentFactoryFields(type);
}

// Registers one concrete factory with its base type and the shared fields. The name is made from
// the class name: DevelopmentGameEnvironmentFactory becomes
// "Korvel.Services.DevelopmentGameEnvironmentFactory", so renaming a class also changes its
// registered name.
#define KORVEL_DETAIL_ENVIRONMENT_FACTORY(Name)                                        \
    KORVEL_DEFINE_TYPE(Korvel::Services::Name, "Korvel.Services." #Name, "Korvel.Services") { \
        type.template Base<Korvel::Services::GameEnvironmentFactory>();                \
        Korvel::Services::Detail::GameEnvironmentFactoryFields(type);                  \
    }                                                                                  \
    KORVEL_SCRIPTABLE(Korvel::Services::Name)

KORVEL_DETAIL_ENVIRONMENT_FACTORY(DevelopmentGameEnvironmentFactory);
KORVEL_DETAIL_ENVIRONMENT_FACTORY(EditorGameEnvironmentFactory);
KORVEL_DETAIL_ENVIRONMENT_FACTORY(ProductionGameEnvironmentFactory);
KORVEL_DETAIL_ENVIRONMENT_FACTORY(QmDevelopmentGameEnvironmentFactory);
KORVEL_DETAIL_ENVIRONMENT_FACTORY(QmProductionGameEnvironmentFactory);
