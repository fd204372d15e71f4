#include <gtest/gtest.h>

#include "data/in_memory_database.h"
#include "services/dependency_service.h"
#include "services/legacy_service.h"
#include "services/service_test_records.h"
#include "support/capturing_logger.h"

namespace Korvel::Services::ContainerTesting {

// A service on the base that the environment never registers: the container builds it.
class ShopService : public LegacyService {
public:
    KORVEL_CONSTRUCTORS(ShopService, Ctor<ServiceDependencies>);
    using LegacyService::LegacyService;
    Platform::Task<Result<Models::ServiceTestRecord>> Buy(Platform::String id,
                                                          Platform::CancellationToken ct) {
        return SendLocalRequest(
            [](Platform::String productId, Platform::CancellationToken) {
                return Platform::FromResult(
                    Result<Models::ServiceTestRecord>(Models::ServiceTestRecord(productId, 1)));
            },
            id, ct, "Buy");
    }
};

}  // namespace Korvel::Services::ContainerTesting

namespace Korvel::Services {
namespace {

using DependencyExtensions::Register;

TEST(DependencyService, BuildsTheEnvironmentsServicesAndAnUnregisteredServiceOnTheSharedDependencies) {
    DependencyList list;
    Register<Shared::IKorvelLogger, Testing::CapturingLogger>(
        list, [](IDependencyService&) { return std::make_shared<Testing::CapturingLogger>(); }, false);
    Register<Shared::IAsynchronousDatabase, Shared::ISynchronousDatabase, InMemoryDatabase>(
        list,
        [](IDependencyService& c) {
            return std::make_shared<InMemoryDatabase>(c.Resolve<Shared::IKorvelLogger>());
        },
        false);
    Register<Shared::ICache, InMemoryCache>(
        list,
        [](IDependencyService& c) {
            return std::make_shared<InMemoryCache>(c.Resolve<Shared::IKorvelLogger>());
        },
        false);
    Register<ServiceDependencies>(
        list,
        [](IDependencyService& c) {
            return std::make_shared<ServiceDependencies>("1.2.3", c.Resolve<Shared::ISynchronousDatabase>(),
                                                         c.Resolve<Shared::ICache>(),
                                                         c.Resolve<Shared::IKorvelLogger>(), nullptr);
        },
        false);
    DependencyService container(list);

    auto shop = container.Resolve<ContainerTesting::ShopService>();
    EXPECT_EQ(shop, container.Resolve<ContainerTesting::ShopService>());
    shop->Buy("sword", {}).Result();
    auto database = container.Resolve<Shared::IAsynchronousDatabase>();
    EXPECT_EQ(static_cast<Shared::ISynchronousDatabase*>(container.Resolve<InMemoryDatabase>().get()),
              container.Resolve<Shared::ISynchronousDatabase>().get());
    EXPECT_TRUE(container.Resolve<Shared::ISynchronousDatabase>()->ContainsModel(
        Shared::ModelTypeOf<Models::ServiceTestRecord>(), "sword"));
}

}  // namespace
}  // namespace Korvel::Services
