/*
 * Forwards backend calls to an inner client and can replace the answers of purchases and item uses
 * with a connection error. LoseNext fills a counter per call name, and MaybeLose takes one from it
 * for each answer to be lost. A test can then read RequestIds to compare the ids the game sent on
 * its first try and on its retry.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/backend/backend_api.h"

// The SDK's client interface in front of a real one, where the answers of chosen calls are lost
// on the way back after the backend has run them: the game sees a connection error for a call
// that did happen, as it does when a host dies between its commit and its answer. Records the
// request id of every purchase and item use it passes on.
namespace Testing {

namespace Sdk = Platform::Sdk::Backend;

class LostAnswerClient final : public Platform::Sdk::Backend::IBackendClientApi {
public:
    using CancellationToken = Platform::CancellationToken;
    template <typename T>
    using Answer = Platform::Sdk::Backend::Answer<T>;

    explicit LostAnswerClient(std::shared_ptr<Platform::Sdk::Backend::IBackendClientApi> inner)
        : inner_(std::move(inner)) {}

    // The next `times` answers of the call ("PurchaseItem", "ConsumeItem") are lost.
    void LoseNext(const std::string& api, int times = 1) { lose_[api] += times; }
    // Ids of both kinds share one list in the order of the calls, and a retry that reuses its id
    // appears as a duplicate. The reference follows later calls too.
    const std::vector<std::string>& RequestIds() const { return requestIds_; }

    // Plain forwards like this one never look at lose_, so LoseNext has no effect under their
    // names.
    Answer<Sdk::LoginResult> LoginWithCustomID(Sdk::LoginWithCustomIDRequest request, CancellationToken ct) override {
        return inner_->LoginWithCustomID(std::move(request), ct);
    }
    Answer<Sdk::GetTimeResult> GetTime(Sdk::GetTimeRequest request, CancellationToken ct) override {
        return inner_->GetTime(std::move(request), ct);
    }
    Answer<Sdk::GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(Sdk::GetPlayerCombinedInfoRequest request,
                                                                   CancellationToken ct) override {
        return inner_->GetPlayerCombinedInfo(std::move(request), ct);
    }
    Answer<Sdk::GetUserDataResult> GetUserData(Sdk::GetUserDataRequest request, CancellationToken ct) override {
        return inner_->GetUserData(std::move(request), ct);
    }
    Answer<Sdk::GetUserDataResult> GetUserReadOnlyData(Sdk::GetUserDataRequest request,
                                                       CancellationToken ct) override {
        return inner_->GetUserReadOnlyData(std::move(request), ct);
    }
    Answer<Sdk::UpdateUserDataResult> UpdateUserData(Sdk::UpdateUserDataRequest request,
                                                     CancellationToken ct) override {
        return inner_->UpdateUserData(std::move(request), ct);
    }
    Answer<Sdk::GetCatalogItemsResult> GetCatalogItems(Sdk::GetCatalogItemsRequest request,
                                                       CancellationToken ct) override {
        return inner_->GetCatalogItems(std::move(request), ct);
    }
    Answer<Sdk::GetUserInventoryResult> GetUserInventory(Sdk::GetUserInventoryRequest request,
                                                         CancellationToken ct) override {
        return inner_->GetUserInventory(std::move(request), ct);
    }
    Answer<Sdk::PurchaseItemResult> PurchaseItem(Sdk::PurchaseItemRequest request, CancellationToken ct) override {
        // The id has to be copied before the next line moves the request away.
        requestIds_.push_back(request.RequestId);
        // The inner call is an argument, so it is made before MaybeLose decides; a lost answer
        // never means a skipped call.
        return MaybeLose("PurchaseItem", inner_->PurchaseItem(std::move(request), ct));
    }
    Answer<Sdk::ConsumeItemResult> ConsumeItem(Sdk::ConsumeItemRequest request, CancellationToken ct) override {
        requestIds_.push_back(request.RequestId);
        return MaybeLose("ConsumeItem", inner_->ConsumeItem(std::move(request), ct));
    }
    // Neither recorded nor lost, although it concerns a purchase.
    Answer<Sdk::ValidateGooglePlayPurchaseResult> ValidateGooglePlayPurchase(
        Sdk::ValidateGooglePlayPurchaseRequest request, CancellationToken ct) override {
        return inner_->ValidateGooglePlayPurchase(std::move(request), ct);
    }
    bool IsClientLoggedIn() const override { return inner_->IsClientLoggedIn(); }
    void ForgetAllCredentials() override { inner_->ForgetAllCredentials(); }

private:
    template <typename T>
    Answer<T> MaybeLose(const std::string& api, Answer<T> running) {
        // A name not seen before gets an entry of 0, which lets the answer through. After
        // LoseNext("PurchaseItem", 2) the counter goes 2, 1, 0 over two lost purchases, and the
        // third returns its real answer.
        auto& left = lose_[api];
        if (left <= 0) {
            return running;
        }
        // Counted when the call is made, not when its answer arrives, so overlapping calls each
        // use up their own loss.
        --left;
        return Lost(std::move(running));
    }
    // Static and taking the answer by value, this coroutine holds all it needs in its own frame
    // and does not depend on the client staying alive.
    template <typename T>
    static Answer<T> Lost(Answer<T> running) {
        // Waiting first means the inner call has finished before the game sees the error and can
        // retry. The result is dropped, so a refusal by the backend also reaches the game as a
        // connection error.
        co_await running;
        co_return Platform::Sdk::Backend::BackendResult<T>::Failure(Platform::Sdk::Backend::ErrorCode::ConnectionError,
                                                                    "The answer was lost on its way");
    }

    std::shared_ptr<Platform::Sdk::Backend::IBackendClientApi> inner_;
    // Losses still to come, by call name; LoseNext adds to them, so two calls with 1 lose two
    // answers.
    std::map<std::string, int> lose_;
    std::vector<std::string> requestIds_;
};

}  // namespace Testing
