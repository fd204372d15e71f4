#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/subscription_extensions.h"

namespace {

using Korvel::Shared::ISubscription;
namespace SubscriptionExtensions = Korvel::Shared::SubscriptionExtensions;

class RecordingSubscription final : public ISubscription {
public:
    RecordingSubscription(std::string name, std::vector<std::string>& calls)
        : name_(std::move(name)), calls_(calls) {}
    void Enable() override { calls_.push_back("enable " + name_); }
    void Disable() override { calls_.push_back("disable " + name_); }
    void Toggle(bool enable) override { enable ? Enable() : Disable(); }
    void Dispose() override { calls_.push_back("dispose " + name_); }
    bool IsEnabled() const override { return true; }
    bool IsDisposed() const override { return false; }

private:
    std::string name_;
    std::vector<std::string>& calls_;
};

// Keyed subscriptions are walked in the order they were added, a re-added key taking the place
// freed last, as the views that keep them expect.
TEST(SubscriptionMap, EnableDisableAndDisposeWalkInTheOrderOfSubscribing) {
    std::vector<std::string> calls;
    SubscriptionExtensions::SubscriptionMap map;
    for (const char* key : {"zeta", "alpha", "mid", "beta"}) {
        map[key] = std::make_shared<RecordingSubscription>(key, calls);
    }
    SubscriptionExtensions::DisposeSubscription(map, Platform::String("alpha"));
    map["omega"] = std::make_shared<RecordingSubscription>("omega", calls);

    SubscriptionExtensions::DisableAllSubscription(map);
    SubscriptionExtensions::EnableAllSubscription(map);
    SubscriptionExtensions::DisposeAllSubscriptions(map);
    EXPECT_EQ(calls, (std::vector<std::string>{"dispose alpha", "disable zeta", "disable omega",
                                               "disable mid", "disable beta", "enable zeta", "enable omega",
                                               "enable mid", "enable beta", "dispose zeta", "dispose omega",
                                               "dispose mid", "dispose beta"}));
    EXPECT_TRUE(map.empty());
}

}  // namespace
