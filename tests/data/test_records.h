#pragma once

#include "data/model_contracts.h"

// Small records for the database suite: one plain, one singleton.
namespace Korvel::Models {

struct TestValueModel final : Shared::IPlayerDataModel, Shared::ModelValue<TestValueModel> {
    Platform::String ID;
    int32_t Value = 0;

    TestValueModel() = default;
    TestValueModel(Platform::String id, int32_t value) : ID(std::move(id)), Value(value) {}

    Platform::String Id() const override { return ID; }
    Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>> Flatten() const override {
        return Platform::Enumerable<Shared::Boxed<Shared::IPlayerDataModel>>::From(
            std::vector<Shared::Boxed<Shared::IPlayerDataModel>>{*this});
    }
    bool operator==(const TestValueModel&) const = default;
};

struct TestOtherModel final : Shared::IGameDataModel, Shared::ModelValue<TestOtherModel> {
    Platform::String ID;

    TestOtherModel() = default;
    explicit TestOtherModel(Platform::String id) : ID(std::move(id)) {}

    Platform::String Id() const override { return ID; }
    Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>> Flatten() const override {
        return Platform::Enumerable<Shared::Boxed<Shared::IGameDataModel>>::From(
            std::vector<Shared::Boxed<Shared::IGameDataModel>>{*this});
    }
    bool operator==(const TestOtherModel&) const = default;
};

struct TestSingletonModel final : Shared::IFeatureFlag, Shared::ModelValue<TestSingletonModel> {
    bool Flag = false;
    Platform::String Id() const override { return "TestSingletonModel"; }
    bool FeatureFlag() const override { return Flag; }
    void SetFeatureFlag(bool value) override { Flag = value; }
    bool operator==(const TestSingletonModel&) const = default;
};

}  // namespace Korvel::Models

KORVEL_MODEL(Korvel::Models::TestValueModel, "Korvel.Models.TestValueModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IPlayerDataModel>().Field("ID", &Self::ID).Field("Value", &Self::Value);
}
KORVEL_MODEL(Korvel::Models::TestOtherModel, "Korvel.Models.TestOtherModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IGameDataModel>().Field("ID", &Self::ID);
}
KORVEL_MODEL(Korvel::Models::TestSingletonModel, "Korvel.Models.TestSingletonModel", "Korvel.Models") {
    type.Implements<Korvel::Shared::IFeatureFlag>().Field("Flag", &Self::Flag);
}
