/*
 * Checks which services each kind of environment builds, in what order, and which are shared,
 * missing or refused. Most tests build the container with InitializeDependencies and then compare
 * its creation order or the objects it resolves. The environments are used directly, without the
 * doubles of TestEnvironment, so the game's own registration is what is tested. The last tests
 * cover the time before the container exists and the static pointer to the active environment.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/environment_fixture.h"
#include "backend/backend_database.h"
#include "board/i_merge_service.h"
#include "data/in_memory_database.h"
#include "data/store_models.h"
#include "monetization/analytics_aggregation_service.h"
#include "monetization/appsflyer_analytics_service.h"
#include "monetization/firebase_analytics_service.h"
#include "monetization/i_acquisition_data_service.h"
#include "monetization/i_ad_service.h"
#include "monetization/i_notification_service.h"
#include "progression/i_player_service.h"

namespace {

using namespace Korvel::Services;
using Korvel::Shared::IAsynchronousDatabase;
using Korvel::Shared::ISynchronousDatabase;

class EnvironmentRegistration : public Testing::EnvironmentFixture {};

TEST_F(EnvironmentRegistration, AliasesShareOneInstance) {
    QmDevelopmentGameEnvironment environment(MakeDependencies());
    environment.InitializeDependencies(assets);

    const auto synchronous = environment.Resolve<ISynchronousDatabase>();
    // One object can have different addresses through different interfaces. The cast brings both
    // pointers to the same type, so that equal means the same object.
    EXPECT_EQ(static_cast<IAsynchronousDatabase*>(synchronous.get()),
              environment.Resolve<IAsynchronousDatabase>().get());
    EXPECT_EQ(static_cast<ISynchronousDatabase*>(environment.Resolve<InMemoryDatabase>().get()),
              synchronous.get());
    const auto typed = environment.Resolve<ILocalizationService<Platform::Ui::FontAssetPtr>>();
    EXPECT_EQ(static_cast<ILocalizationService<>*>(typed.get()),
              environment.Resolve<ILocalizationService<>>().get());
    // The container has to hand back the very service it was given, not a copy or one of its own.
    EXPECT_EQ(environment.Resolve<Engine::IAssetService>(), assets);
}

TEST_F(EnvironmentRegistration, ContainerIsBuiltDepthFirstInTheGameOrder) {
    QmDevelopmentGameEnvironment environment(MakeDependencies());
    environment.InitializeDependencies(assets);

    // Aliases complete right after their main type; the asset service is handed in, not built.
    std::vector<std::string> order;
    // A service is listed once it is complete, so those it depends on stand before it.
    for (const std::string& name : environment.CreationOrder()) {
        if (name != "IAsynchronousDatabase" && name != ServiceTypeOf<ILocalizationService<>>().Name &&
            name != "IAssetService") {
            order.push_back(name);
        }
    }
    // The whole sequence is compared, so a new service, or a dependency resolved earlier than
    // before, changes this list.
    const std::vector<std::string> expected{
        "IKorvelLogger",
        "ISynchronousDatabase",
        "ISavingService",
        "IAnalyticsAggregationService",
        "ICache",
        "ServiceDependencies",
        ServiceTypeOf<ILocalizationService<Platform::Ui::FontAssetPtr>>().Name,
        "BackendDatabase",
        "IAccountService",
        "IInventoryService",
        "IMergeService",
        "IAcquisitionDataService",
        "IAdService",
        "ISoundService",
        "INotificationService",
        "IMissionService",
        "IPlayerService",
        "IMergeQuestService",
        "ICarCollectionService",
        "IAdStreakService",
        "IParticleService"};
    EXPECT_EQ(order, expected);
}

TEST_F(EnvironmentRegistration, LeftOutServicesAreNamedAtStartUp) {
    QmProductionGameEnvironment environment(MakeDependencies());
    environment.InitializeDependencies(assets);

    // Empty, so MissingServices has to be empty as well. For a name entered here the loop below
    // would also demand a warning in the engine log.
    const std::vector<std::string> missing{};
    EXPECT_EQ(environment.MissingServices(), missing);
    EXPECT_NE(environment.TryResolve<IPlayerService>(), nullptr);
    for (const std::string& name : missing) {
        const std::string text = name + " is left out of the registration: its subsystem is not built yet";
        EXPECT_TRUE(std::any_of(engineLog.Lines().begin(), engineLog.Lines().end(),
                                [&](const Testing::EngineLogLine& line) {
                                    return line.Channel == Platform::LogChannel::Warning &&
                                           line.Line.find(text) != std::string::npos;
                                }))
            << name;
    }
}

// The names of the aggregation service's back-ends, in fan-out order.
template <typename TEnvironment>
std::vector<std::string> AnalyticsBackEnds(TEnvironment& environment) {
    // The cast needs the real aggregation service. An environment wrapped in TestEnvironment would
    // return its recorder here instead.
    const auto aggregation =
        std::dynamic_pointer_cast<AnalyticsAggregationService>(environment.template Resolve<IAnalyticsAggregationService>());
    std::vector<std::string> names;
    for (const auto& backEnd : aggregation->AnalyticsServices()) {
        // Tells the back-ends apart by their concrete type; one that is neither shows up as other,
        // so an unexpected addition fails the comparison.
        if (dynamic_cast<Engine::FirebaseAnalyticsService*>(backEnd.get())) {
            names.push_back("Firebase");
        } else if (dynamic_cast<Engine::AppsflyerAnalyticsService*>(backEnd.get())) {
            names.push_back("Appsflyer");
        } else {
            names.push_back("other");
        }
    }
    return names;
}

TEST_F(EnvironmentRegistration, TheGameReportsToAnalyticsAloneAndTheFrameworkToAttributionToo) {
    // The two Qm environments report to Firebase alone, while the two they are compared with add
    // Appsflyer after it. Both pairs include a production and a development kind, so the
    // difference does not come from that.
    QmDevelopmentGameEnvironment game(MakeDependencies());
    game.InitializeDependencies(assets);
    QmProductionGameEnvironment gameProduction(MakeDependencies());
    gameProduction.InitializeDependencies(assets);
    DevelopmentGameEnvironment framework(MakeDependencies());
    framework.InitializeDependencies(assets);
    ProductionGameEnvironment frameworkProduction(MakeDependencies());
    frameworkProduction.InitializeDependencies(assets);
    EXPECT_EQ(AnalyticsBackEnds(game), std::vector<std::string>{"Firebase"});
    EXPECT_EQ(AnalyticsBackEnds(gameProduction), std::vector<std::string>{"Firebase"});
    EXPECT_EQ(AnalyticsBackEnds(framework), (std::vector<std::string>{"Firebase", "Appsflyer"}));
    EXPECT_EQ(AnalyticsBackEnds(frameworkProduction), (std::vector<std::string>{"Firebase", "Appsflyer"}));
    // The missing attribution back-end does not take the acquisition service away: the game can
    // still resolve it.
    EXPECT_NE(game.TryResolve<IAcquisitionDataService>(), nullptr);
    EXPECT_NE(frameworkProduction.TryResolve<INotificationService>(), nullptr);
}

TEST_F(EnvironmentRegistration, ProductionBuildsTheUnregisteredBackendDatabaseOnce) {
    ProductionGameEnvironment environment(MakeDependencies());
    environment.InitializeDependencies(assets);

    EXPECT_FALSE(environment.IsRegistered(ServiceTypeOf<BackendDatabase>()));
    // The type is not registered, yet Resolve builds it on demand. The second call has to return
    // the same object, which shows that the container keeps it.
    const auto backend = environment.Resolve<BackendDatabase>();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(environment.Resolve<BackendDatabase>(), backend);
    // Read after both calls, so an entry added by building on demand would be seen.
    const auto& order = environment.CreationOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), "BackendDatabase"), 0)
        << "built by the container, not listed";
}

TEST_F(EnvironmentRegistration, ProductionHoldsNoServerInterface) {
    ProductionGameEnvironment environment(MakeDependencies());
    environment.InitializeDependencies(assets);
    for (const auto& name : environment.CreationOrder()) {
        EXPECT_EQ(name.find("Server"), std::string::npos) << name;
    }
    // Its backend database has no way to the server interface: reading title data is refused.
    const auto backend = environment.Resolve<BackendDatabase>();
    // The refusal comes as a faulted task and not as an exception from the call. Await is avoided
    // because it would record the expected fault as a test failure.
    auto read = static_cast<IAsynchronousDatabase&>(*backend).GetOrDefault<Korvel::Models::ProductModel>(
        "SC100", Platform::CancellationToken(), "test");
    RunUntilComplete(read);
    ASSERT_TRUE(read.IsFaulted());
    auto error = read.Exception();
    // Looks for part of the innermost message, as the fault may be wrapped on its way through the
    // tasks.
    EXPECT_NE(error->GetBaseException(error)->Message().find("not usable in production builds"), std::string::npos);
}

TEST_F(EnvironmentRegistration, EditorBuildsExactlyTheDevelopmentServices) {
    DevelopmentGameEnvironment development(MakeDependencies());
    development.InitializeDependencies(assets);
    EditorGameEnvironment editor(MakeDependencies());
    editor.InitializeDependencies(assets);
    // Compared with a development environment built alongside and not with a fixed list, so a
    // service added to both needs no change here.
    EXPECT_EQ(editor.CreationOrder(), development.CreationOrder());
    EXPECT_EQ(editor.MissingServices(), development.MissingServices());
}

TEST_F(EnvironmentRegistration, ResolveBeforeTheContainerExistsNamesTheFix) {
    // InitializeDependencies is left out on purpose; this is the state under test.
    ProductionGameEnvironment environment(MakeDependencies());
    try {
        environment.Resolve<ISynchronousDatabase>();
        // Reached only if Resolve returns normally, which would otherwise let the test pass
        // without checking the message.
        FAIL() << "no error";
    } catch (const Platform::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(),
                  "Unable to call resolve before DependencyService has been created. Make sure "
                  "InitializeDependencies has been run");
    }
}

TEST_F(EnvironmentRegistration, DisposingAnOlderEnvironmentKeepsTheNewerOneActive) {
    // Held by pointers so that the test can end the older environment while the newer one lives.
    // Construction alone makes an environment the active one, and the newest wins.
    auto first = std::make_unique<ProductionGameEnvironment>(MakeDependencies());
    EXPECT_EQ(KorvelGameEnvironment::ActivePrimaryEnvironment(), first.get());
    auto second = std::make_unique<ProductionGameEnvironment>(MakeDependencies());
    EXPECT_EQ(KorvelGameEnvironment::ActivePrimaryEnvironment(), second.get());

    // Neither the disposal nor the destruction of the older one may clear the pointer, as it
    // already names the second.
    first->Dispose();
    first.reset();
    EXPECT_EQ(KorvelGameEnvironment::ActivePrimaryEnvironment(), second.get());
    // Disposing the active environment does clear the pointer, even though the object itself still
    // exists.
    second->Dispose();
    EXPECT_EQ(KorvelGameEnvironment::ActivePrimaryEnvironment(), nullptr);
}

}  // namespace
