/*
 * Carries the SDK's client, cloud function and server calls to a backend host over HTTP. Each
 * interface method picks a route, an authentication header and a number of attempts, and Post does
 * the rest: it encodes the request, sends it and decodes the answer. The interfaces made by one
 * RemoteBackend share its options and its HTTP client. The client and the cloud functions also
 * share a login when they are given the same player context: a login writes the session ticket
 * there, and later calls read it from there.
 */
#include "platform/sdk/backend/remote_backend.h"

#include "platform/runtime/exception.h"
#include "platform/sdk/backend/backend_wire.h"

namespace Platform::Sdk::Backend {

namespace {

using HttpPtr = std::shared_ptr<Http::HttpClient>;

// One call: the request as JSON, the answer read from the body whatever the status, since a host
// answers refusals in the SDK's shape too.
template <typename Res, typename Req>
Answer<Res> Post(HttpPtr http, std::string address, Req request, Http::HttpClient::Headers headers, int attempts,
                 CancellationToken ct) {
    // Encoded once, so every attempt sends the same bytes. The parameters are taken by value
    // because the coroutine may still be suspended after the caller's own variables are gone.
    const std::string body = Wire::Encode(request).dump();
    std::string failure = "The backend could not be reached";
    // With three attempts, a failed send and an unreadable answer still leave a third try, and
    // nothing here waits in between. With zero or fewer the loop is skipped, and the call fails
    // with the initial text without sending anything.
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // The timeout is handed to each send, not to the call as a whole, so a call with three
        // attempts may last about three times as long.
        Task<Http::HttpResponse> sending =
            http->PostAsync(address, body, "application/json", headers, http->Options().Timeout, ct);
        Http::HttpResponse response;
        try {
            response = co_await sending;
        } catch (const OperationCanceledException&) {
            // Handled ahead of the general clause, so that a cancelled call ends with the
            // exception instead of counting as a failed attempt and being sent again.
            throw;
        } catch (const std::exception& error) {
            failure = error.what();
            continue;
        }
        try {
            // Whatever decodes ends the call, a refusal by the backend included; only a failed
            // send or an undecodable body leads to another attempt.
            co_return Wire::DecodeResult<Res>(response.Body);
        } catch (const std::exception&) {
            // An HTML error page with status 502, for example, gives "The backend answered HTTP
            // 502 without an answer". The loop then goes on if attempts are left.
            failure = "The backend answered HTTP " + std::to_string(response.StatusCode) + " without an answer";
        }
    }
    // Exhausted attempts are reported as a result, not thrown, so callers have to check IsSuccess.
    // The text is that of the last failure; earlier ones are overwritten.
    co_return BackendResult<Res>::Failure(ErrorCode::ConnectionError, failure);
}

// The player-facing calls. Read and Write differ only in how often they may send, so choosing
// between them for a new call means deciding whether the backend may receive it twice.
class RemoteClient final : public IBackendClientApi {
public:
    RemoteClient(std::shared_ptr<RemoteBackend> backend, HttpPtr http, AuthenticationContext* player)
        : backend_(std::move(backend)), http_(std::move(http)), player_(player) {}

    Answer<LoginResult> LoginWithCustomID(LoginWithCustomIDRequest request, CancellationToken ct) override {
        return Login(http_, Address("LoginWithCustomID"), std::move(request), player_, ct);
    }
    Answer<GetTimeResult> GetTime(GetTimeRequest request, CancellationToken ct) override {
        return Read<GetTimeResult>("GetTime", std::move(request), ct);
    }
    Answer<GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(GetPlayerCombinedInfoRequest request,
                                                              CancellationToken ct) override {
        return Read<GetPlayerCombinedInfoResult>("GetPlayerCombinedInfo", std::move(request), ct);
    }
    Answer<GetUserDataResult> GetUserData(GetUserDataRequest request, CancellationToken ct) override {
        return Read<GetUserDataResult>("GetUserData", std::move(request), ct);
    }
    Answer<GetUserDataResult> GetUserReadOnlyData(GetUserDataRequest request, CancellationToken ct) override {
        return Read<GetUserDataResult>("GetUserReadOnlyData", std::move(request), ct);
    }
    Answer<UpdateUserDataResult> UpdateUserData(UpdateUserDataRequest request, CancellationToken ct) override {
        return Write<UpdateUserDataResult>("UpdateUserData", std::move(request), ct);
    }
    Answer<GetCatalogItemsResult> GetCatalogItems(GetCatalogItemsRequest request, CancellationToken ct) override {
        return Read<GetCatalogItemsResult>("GetCatalogItems", std::move(request), ct);
    }
    Answer<GetUserInventoryResult> GetUserInventory(GetUserInventoryRequest request, CancellationToken ct) override {
        return Read<GetUserInventoryResult>("GetUserInventory", std::move(request), ct);
    }
    // When the answer is lost, the purchase may still have gone through. The ConnectionError the
    // caller gets then does not tell which, and sending again here could charge the player twice.
    Answer<PurchaseItemResult> PurchaseItem(PurchaseItemRequest request, CancellationToken ct) override {
        return Write<PurchaseItemResult>("PurchaseItem", std::move(request), ct);
    }
    Answer<ConsumeItemResult> ConsumeItem(ConsumeItemRequest request, CancellationToken ct) override {
        return Write<ConsumeItemResult>("ConsumeItem", std::move(request), ct);
    }
    Answer<ValidateGooglePlayPurchaseResult> ValidateGooglePlayPurchase(ValidateGooglePlayPurchaseRequest request,
                                                                        CancellationToken ct) override {
        // The backend grants an order once and answers the same again, so asking twice is safe.
        return Read<ValidateGooglePlayPurchaseResult>("ValidateGooglePlayPurchase", std::move(request), ct);
    }

    // Looks only at the local context; the backend is not asked whether it still accepts the
    // ticket.
    bool IsClientLoggedIn() const override { return player_->IsLoggedIn(); }
    // Clears the context in place, so everything else using the same one is logged out with it.
    // Calls already started keep the copy of the ticket in their headers, and the backend is not
    // told.
    void ForgetAllCredentials() override { *player_ = AuthenticationContext{}; }

private:
    // The parts are joined as they are, with no separator added, which relies on the constructor
    // having removed trailing slashes from the base address.
    std::string Address(const std::string& call) const {
        return backend_->Options().BaseAddress + Wire::ClientRoute + call;
    }
    // Read anew for each call, so a call started after a login carries the new ticket. Nothing
    // here checks that the player is logged in; the ticket is sent as it stands.
    Http::HttpClient::Headers Ticket() const { return {{Wire::TicketHeader, player_->SessionTicket}}; }

    template <typename Res, typename Req>
    Answer<Res> Read(const std::string& call, Req request, CancellationToken ct) {
        return Post<Res>(http_, Address(call), std::move(request), Ticket(), backend_->Options().ReadAttempts, ct);
    }
    // Sent once whatever ReadAttempts says, because a missing answer does not show whether the
    // change was made.
    template <typename Res, typename Req>
    Answer<Res> Write(const std::string& call, Req request, CancellationToken ct) {
        return Post<Res>(http_, Address(call), std::move(request), Ticket(), 1, ct);
    }

    // The login state is written only once the answer is in, on the main thread.
    static Answer<LoginResult> Login(HttpPtr http, std::string address, LoginWithCustomIDRequest request,
                                     AuthenticationContext* player, CancellationToken ct) {
        // No ticket header goes out, since this call is what obtains one. The function is static
        // and works on its own copies, so it does not need the client object while it waits, but
        // the player context must still exist when it resumes.
        Answer<LoginResult> sending = Post<LoginResult>(http, std::move(address), std::move(request), {}, 1, ct);
        BackendResult<LoginResult> result = co_await sending;
        // A failed login leaves the earlier login state untouched. Of two overlapping logins on
        // one context, the one that finishes last determines the ticket.
        if (result.IsSuccess()) {
            *player = AuthenticationContext{result.Payload.PlayFabId, result.Payload.SessionTicket,
                                            result.Payload.EntityToken};
        }
        co_return result;
    }

    // Shared ownership keeps the options alive, which are read again at every call.
    std::shared_ptr<RemoteBackend> backend_;
    HttpPtr http_;
    // Not owned: it must outlive this client and any login still under way.
    AuthenticationContext* player_;
};

class RemoteCloudScript final : public IBackendCloudScript {
public:
    RemoteCloudScript(std::shared_ptr<RemoteBackend> backend, HttpPtr http, AuthenticationContext* player)
        : backend_(std::move(backend)), http_(std::move(http)), player_(player) {}

    Task<BackendResult<ExecuteFunctionResult>> ExecuteFunction(ExecuteFunctionRequest request,
                                                               CancellationToken ct) override {
        // A ticket in the request wins over the player's; an empty one falls back to it. The copy
        // is made before the request is moved into the call below, since a moved-from request may
        // no longer hold its ticket.
        const std::string ticket = request.AuthenticationContext.SessionTicket.empty()
                                       ? player_->SessionTicket
                                       : request.AuthenticationContext.SessionTicket;
        // A function may write; the game's services decide whether to call it again.
        return Post<ExecuteFunctionResult>(http_, backend_->Options().BaseAddress + Wire::FunctionRoute,
                                           std::move(request), {{Wire::TicketHeader, ticket}}, 1, ct);
    }

private:
    std::shared_ptr<RemoteBackend> backend_;
    HttpPtr http_;
    AuthenticationContext* player_;
};

// Authenticates with the host credential instead of a player's ticket, so it needs no login and
// has no player context.
class RemoteServer final : public IBackendServerApi {
public:
    RemoteServer(std::shared_ptr<RemoteBackend> backend, HttpPtr http, std::string credential)
        : backend_(std::move(backend)), http_(std::move(http)), credential_(std::move(credential)) {}

    Answer<GetUserDataResult> GetUserData(GetUserDataRequest request, CancellationToken ct) override {
        return Call<GetUserDataResult>("GetUserData", std::move(request), ct);
    }
    Answer<UpdateUserDataResult> UpdateUserData(UpdateUserDataRequest request, CancellationToken ct) override {
        return Call<UpdateUserDataResult>("UpdateUserData", std::move(request), ct);
    }
    Answer<GetUserDataResult> GetUserReadOnlyData(GetUserDataRequest request, CancellationToken ct) override {
        return Call<GetUserDataResult>("GetUserReadOnlyData", std::move(request), ct);
    }
    Answer<UpdateUserDataResult> UpdateUserReadOnlyData(UpdateUserDataRequest request,
                                                        CancellationToken ct) override {
        return Call<UpdateUserDataResult>("UpdateUserReadOnlyData", std::move(request), ct);
    }
    Answer<GetTitleDataResult> GetTitleData(GetTitleDataRequest request, CancellationToken ct) override {
        return Call<GetTitleDataResult>("GetTitleData", std::move(request), ct);
    }
    Answer<GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(GetPlayerCombinedInfoRequest request,
                                                              CancellationToken ct) override {
        return Call<GetPlayerCombinedInfoResult>("GetPlayerCombinedInfo", std::move(request), ct);
    }
    Answer<GetTimeResult> GetTime(GetTimeRequest request, CancellationToken ct) override {
        return Call<GetTimeResult>("GetTime", std::move(request), ct);
    }
    Answer<DeletePlayerResult> DeletePlayer(DeletePlayerRequest request, CancellationToken ct) override {
        return Call<DeletePlayerResult>("DeletePlayer", std::move(request), ct);
    }
    Answer<GrantItemsToUserResult> GrantItemsToUser(GrantItemsToUserRequest request, CancellationToken ct) override {
        return Call<GrantItemsToUserResult>("GrantItemsToUser", std::move(request), ct);
    }
    Answer<ModifyUserVirtualCurrencyResult> AddUserVirtualCurrency(AddUserVirtualCurrencyRequest request,
                                                                   CancellationToken ct) override {
        return Call<ModifyUserVirtualCurrencyResult>("AddUserVirtualCurrency", std::move(request), ct);
    }
    Answer<RevokeInventoryItemsResult> RevokeInventoryItems(RevokeInventoryItemsRequest request,
                                                            CancellationToken ct) override {
        return Call<RevokeInventoryItemsResult>("RevokeInventoryItems", std::move(request), ct);
    }
    Answer<ConsumeItemResult> ConsumeItem(ConsumeItemRequest request, CancellationToken ct) override {
        return Call<ConsumeItemResult>("ConsumeItem", std::move(request), ct);
    }
    Answer<GetCatalogItemsResult> GetCatalogItems(GetCatalogItemsRequest request, CancellationToken ct) override {
        return Call<GetCatalogItemsResult>("GetCatalogItems", std::move(request), ct);
    }
    Answer<GetUserInventoryResult> GetUserInventory(GetUserInventoryRequest request, CancellationToken ct) override {
        return Call<GetUserInventoryResult>("GetUserInventory", std::move(request), ct);
    }

private:
    // Every server call goes out once, reads such as GetTime included: ReadAttempts has no effect
    // here, and repeating is left to the caller.
    template <typename Res, typename Req>
    Answer<Res> Call(const std::string& call, Req request, CancellationToken ct) {
        return Post<Res>(http_, backend_->Options().BaseAddress + Wire::ServerRoute + call, std::move(request),
                         {{Wire::CredentialHeader, credential_}}, 1, ct);
    }

    std::shared_ptr<RemoteBackend> backend_;
    HttpPtr http_;
    std::string credential_;
};

}  // namespace

// The HTTP client is built from the stored options because the parameter has already been moved
// from. This needs options_ to be declared before http_, as members are initialised in order of
// declaration.
RemoteBackend::RemoteBackend(RemoteBackendOptions options)
    : options_(std::move(options)), http_(std::make_shared<Http::HttpClient>(options_.Http)) {
    Http::HttpAddress::Parse(options_.BaseAddress);
    // Removes every trailing slash, so a path ending in "api//" becomes "api". The check for empty
    // comes first because back() on an empty string is undefined.
    while (!options_.BaseAddress.empty() && options_.BaseAddress.back() == '/') {
        options_.BaseAddress.pop_back();
    }
}

// The backend has to be owned by a shared pointer from the start: the methods that create
// interfaces call shared_from_this, which throws std::bad_weak_ptr otherwise.
std::shared_ptr<RemoteBackend> RemoteBackend::Create(RemoteBackendOptions options) {
    return std::shared_ptr<RemoteBackend>(new RemoteBackend(std::move(options)));
}

// Without a player the client works on the process-wide context. A separate context gives a
// separate login, and the cloud functions need the same one to send that login's ticket.
std::shared_ptr<IBackendClientApi> RemoteBackend::CreateClient(AuthenticationContext* player) {
    return std::make_shared<RemoteClient>(shared_from_this(), http_, player != nullptr ? player : &StaticPlayer());
}

std::shared_ptr<IBackendCloudScript> RemoteBackend::CreateCloudScript(AuthenticationContext* player) {
    return std::make_shared<RemoteCloudScript>(shared_from_this(), http_,
                                               player != nullptr ? player : &StaticPlayer());
}

// The credential is not checked here; a wrong one shows only in the answer to a call.
std::shared_ptr<IBackendServerApi> RemoteBackend::CreateServer(std::string credential) {
    return std::make_shared<RemoteServer>(shared_from_this(), http_, std::move(credential));
}

// Sends no call to the host, so an unreachable one is noticed at the first request, not here.
// Client and cloud functions are both created on the process-wide player, so a login through one
// serves the other, and each holds the backend itself.
std::shared_ptr<RemoteBackend> StartRemoteBackend(RemoteBackendOptions options, const std::string& titleId) {
    auto backend = RemoteBackend::Create(std::move(options));
    BackendSdk sdk;
    sdk.Client = backend->CreateClient();
    sdk.CloudScript = backend->CreateCloudScript();
    BackendSdk::InstallProcessWide(std::move(sdk));
    BackendSettings::Static().TitleId = titleId;
    return backend;
}

}  // namespace Platform::Sdk::Backend
