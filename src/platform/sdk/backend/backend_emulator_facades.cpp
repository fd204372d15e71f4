/*
 * Turns calls on the client, server and cloud-function interfaces into operations of one shared
 * emulator, and chooses which SDK object the process currently uses. A call is wrapped in a lambda
 * and passed to Serve, which logs it, applies an injected fault or delay and then runs the lambda.
 * Identity is settled before the operation: client and cloud calls resolve a session ticket to a
 * player id, while server calls compare a credential and take the player from the request. Client
 * facades made over the same login state share it, so a login through one is seen by the others.
 * The factories need an emulator already owned by a shared_ptr, as Create returns it.
 */
#include "platform/sdk/backend/backend_emulator.h"

namespace Platform::Sdk::Backend {

namespace {

// Returns the pointer by reference so that Scope can both read and replace it. Null means no scope
// is active. There is one pointer for the whole process, not one per thread, so a scope changes
// what Current answers everywhere.
BackendSdk*& ScopedSdk() {
    static BackendSdk* sdk = nullptr;
    return sdk;
}

// Built on first use and kept until the process exits. InstallProcessWide assigns into this same
// object, so a reference obtained earlier from Current sees the new contents.
BackendSdk& ProcessSdk() {
    static BackendSdk sdk;
    return sdk;
}

// Carries a failure from one result type to another: the code and message are kept, and the
// payload type becomes that of the outer call.
template <typename T>
BackendResult<T> Forward(const BackendError& error) {
    return BackendResult<T>::Failure(error.Error, error.ErrorMessage);
}

// Constant-time comparison, so the answer time says nothing about how much of a guess was right.
bool SameCredential(const std::string& presented, const std::string& expected) {
    // An unset expected credential must refuse everyone: without this test two empty strings would
    // pass, as the loop would run zero times and leave the difference at 0. The size test also
    // keeps presented[i] within range.
    if (expected.empty() || presented.size() != expected.size()) {
        return false;
    }
    // Gathers differing bits from all positions, with no early exit. For 'a' (0x61) against 'c'
    // (0x63) the XOR is 0x02, and since OR never clears a bit, later equal characters cannot bring
    // the result back to 0.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(presented[i] ^ expected[i]);
    }
    return difference == 0;
}

// Acts as whichever player the borrowed login state holds. Login writes that state and the other
// calls read the ticket from it, so the object behind the pointer must outlive this client and any
// call still waiting.
class EmulatorClient final : public IBackendClientApi {
public:
    EmulatorClient(std::shared_ptr<BackendEmulator> emulator, AuthenticationContext* player)
        : emulator_(std::move(emulator)), player_(player) {}

    // Goes straight to Serve rather than through AsPlayer, because there is no ticket to resolve
    // before a login. The lambda captures the emulator and the login state instead of this, so a
    // delayed call does not depend on the client object still existing.
    Answer<LoginResult> LoginWithCustomID(LoginWithCustomIDRequest request, CancellationToken ct) override {
        auto emulator = emulator_;
        AuthenticationContext* player = player_;
        return emulator->Serve<LoginResult>("LoginWithCustomID", ct, [emulator, player, request] {
            auto result = emulator->LoginWithCustomId(request);
            // A failed login leaves the previous identity in place. On success all three values
            // are replaced together, so an id is never paired with another session's ticket.
            if (result.IsSuccess()) {
                *player = AuthenticationContext{result.Payload.PlayFabId, result.Payload.SessionTicket,
                                                result.Payload.EntityToken};
            }
            return result;
        });
    }

    // The player id is unused, but going through AsPlayer still makes the call require a live
    // session.
    Answer<GetTimeResult> GetTime(GetTimeRequest, CancellationToken ct) override {
        return AsPlayer<GetTimeResult>("GetTime", ct, [](BackendEmulator& emulator, const std::string&) {
            return BackendResult<GetTimeResult>::Success(GetTimeResult{emulator.Now()});
        });
    }

    Answer<GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(GetPlayerCombinedInfoRequest request,
                                                              CancellationToken ct) override {
        return AsPlayer<GetPlayerCombinedInfoResult>(
            "GetPlayerCombinedInfo", ct, [request](BackendEmulator& emulator, const std::string& self) {
                // The player comes from the ticket; a player id in the request is ignored here,
                // unlike in the server's version.
                return emulator.GetPlayerCombinedInfo(self, request.InfoRequestParameters);
            });
    }

    Answer<GetUserDataResult> GetUserData(GetUserDataRequest request, CancellationToken ct) override {
        return ReadStore("GetUserData", BackendEmulator::UserDataStore, std::move(request), ct);
    }
    Answer<GetUserDataResult> GetUserReadOnlyData(GetUserDataRequest request, CancellationToken ct) override {
        return ReadStore("GetUserReadOnlyData", BackendEmulator::ReadOnlyDataStore, std::move(request), ct);
    }

    Answer<UpdateUserDataResult> UpdateUserData(UpdateUserDataRequest request, CancellationToken ct) override {
        return AsPlayer<UpdateUserDataResult>(
            "UpdateUserData", ct, [request](BackendEmulator& emulator, const std::string& self) {
                // Works on a copy because Guarded may run the lambda again after a store conflict,
                // and the captured request has to be intact for that. Overwriting the id limits a
                // client to writing its own store, whatever player the request names.
                UpdateUserDataRequest own = request;
                own.PlayFabId = self;
                return emulator.UpdateUserData(own, BackendEmulator::UserDataStore);
            });
    }

    Answer<GetCatalogItemsResult> GetCatalogItems(GetCatalogItemsRequest, CancellationToken ct) override {
        return AsPlayer<GetCatalogItemsResult>(
            "GetCatalogItems", ct,
            [](BackendEmulator& emulator, const std::string&) { return emulator.GetCatalogItems(); });
    }

    Answer<GetUserInventoryResult> GetUserInventory(GetUserInventoryRequest, CancellationToken ct) override {
        return AsPlayer<GetUserInventoryResult>("GetUserInventory", ct,
                                                [](BackendEmulator& emulator, const std::string& self) {
                                                    return emulator.GetUserInventory(self);
                                                });
    }

    Answer<PurchaseItemResult> PurchaseItem(PurchaseItemRequest request, CancellationToken ct) override {
        return AsPlayer<PurchaseItemResult>("PurchaseItem", ct,
                                            [request](BackendEmulator& emulator, const std::string& self) {
                                                return emulator.PurchaseItem(self, request);
                                            });
    }

    Answer<ConsumeItemResult> ConsumeItem(ConsumeItemRequest request, CancellationToken ct) override {
        // The client consumes only its own instances, whatever player the request names.
        return AsPlayer<ConsumeItemResult>(
            "ConsumeItem", ct, [request](BackendEmulator& emulator, const std::string& self) {
                return emulator.ConsumeItem(self, request.ItemInstanceId, request.ConsumeCount, request.RequestId);
            });
    }

    Answer<ValidateGooglePlayPurchaseResult> ValidateGooglePlayPurchase(ValidateGooglePlayPurchaseRequest request,
                                                                        CancellationToken ct) override {
        return AsPlayer<ValidateGooglePlayPurchaseResult>(
            "ValidateGooglePlayPurchase", ct, [request](BackendEmulator& emulator, const std::string& self) {
                return emulator.ValidateGooglePlayPurchase(self, request);
            });
    }

    // Looks only at the local login state and does not pass through Serve, so it is neither logged
    // nor subject to injected faults. A session ended on the emulator's side shows up in the next
    // real call instead.
    bool IsClientLoggedIn() const override { return player_->IsLoggedIn(); }
    // Clears the local state only; the session in the emulator is not ended. A delayed client call
    // that has not yet resolved its ticket will find the cleared one.
    void ForgetAllCredentials() override { *player_ = AuthenticationContext{}; }

private:
    // Runs the work with the player id behind the current ticket. The ticket is read and resolved
    // inside the work, after any injected delay, so a session that expires during the delay is
    // refused and a login made meanwhile decides who acts. A retry after a conflict repeats both
    // the lookup and the work.
    template <typename T, typename Work>
    Answer<T> AsPlayer(std::string api, CancellationToken ct, Work work) {
        auto emulator = emulator_;
        AuthenticationContext* player = player_;
        return emulator->Serve<T>(std::move(api), ct, [emulator, player, work]() -> BackendResult<T> {
            auto self = emulator->ResolveTicket(player->SessionTicket);
            if (!self.IsSuccess()) {
                return Forward<T>(*self.Error);
            }
            return work(*emulator, self.Payload);
        });
    }

    Answer<GetUserDataResult> ReadStore(std::string api, int store, GetUserDataRequest request,
                                        CancellationToken ct) {
        return AsPlayer<GetUserDataResult>(
            std::move(api), ct, [store, request](BackendEmulator& emulator, const std::string& self) {
                // Another player's store shows only its public entries.
                const bool other = !request.PlayFabId.empty() && request.PlayFabId != self;
                // The flag selects both the player and the filter. For self "A1", a request naming
                // nobody or "A1" reads A1's store in full, while one naming "B2" reads B2's store
                // with publicOnly set.
                return emulator.GetUserData(other ? request.PlayFabId : self, store, request.Keys, other);
            });
    }

    std::shared_ptr<BackendEmulator> emulator_;
    AuthenticationContext* player_;
};

// Has no player of its own: where an operation concerns a player, the request names it and is
// passed on as given. What authorises a call is the credential, compared anew for each one.
class EmulatorServer final : public IBackendServerApi {
public:
    EmulatorServer(std::shared_ptr<BackendEmulator> emulator, std::string credential)
        : emulator_(std::move(emulator)), credential_(std::move(credential)) {}

    Answer<GetUserDataResult> GetUserData(GetUserDataRequest request, CancellationToken ct) override {
        // The "Server." prefix keeps these calls apart from the client's in the log and the fault
        // table: FailNext("GetUserData") hits the next client read and leaves this one alone. The
        // final false asks for private entries too, even though the caller is not the player.
        return Authorised<GetUserDataResult>("Server.GetUserData", ct, [request](BackendEmulator& emulator) {
            return emulator.GetUserData(request.PlayFabId, BackendEmulator::UserDataStore, request.Keys,
                                        false);
        });
    }
    Answer<UpdateUserDataResult> UpdateUserData(UpdateUserDataRequest request,
                                                CancellationToken ct) override {
        return Authorised<UpdateUserDataResult>(
            "Server.UpdateUserData", ct, [request](BackendEmulator& emulator) {
                return emulator.UpdateUserData(request, BackendEmulator::UserDataStore);
            });
    }
    Answer<GetUserDataResult> GetUserReadOnlyData(GetUserDataRequest request, CancellationToken ct) override {
        return Authorised<GetUserDataResult>(
            "Server.GetUserReadOnlyData", ct, [request](BackendEmulator& emulator) {
                return emulator.GetUserData(request.PlayFabId, BackendEmulator::ReadOnlyDataStore,
                                            request.Keys, false);
            });
    }
    // The client interface has no counterpart: it can read this store, but its UpdateUserData goes
    // to the user data store.
    Answer<UpdateUserDataResult> UpdateUserReadOnlyData(UpdateUserDataRequest request,
                                                        CancellationToken ct) override {
        return Authorised<UpdateUserDataResult>(
            "Server.UpdateUserReadOnlyData", ct, [request](BackendEmulator& emulator) {
                return emulator.UpdateUserData(request, BackendEmulator::ReadOnlyDataStore);
            });
    }
    Answer<GetTitleDataResult> GetTitleData(GetTitleDataRequest request, CancellationToken ct) override {
        return Authorised<GetTitleDataResult>(
            "Server.GetTitleData", ct,
            [request](BackendEmulator& emulator) { return emulator.GetTitleData(request.Keys); });
    }
    Answer<GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(GetPlayerCombinedInfoRequest request,
                                                              CancellationToken ct) override {
        return Authorised<GetPlayerCombinedInfoResult>(
            "Server.GetPlayerCombinedInfo", ct, [request](BackendEmulator& emulator) {
                return emulator.GetPlayerCombinedInfo(request.PlayFabId, request.InfoRequestParameters);
            });
    }
    Answer<GetTimeResult> GetTime(GetTimeRequest, CancellationToken ct) override {
        return Authorised<GetTimeResult>("Server.GetTime", ct, [](BackendEmulator& emulator) {
            return BackendResult<GetTimeResult>::Success(GetTimeResult{emulator.Now()});
        });
    }
    Answer<DeletePlayerResult> DeletePlayer(DeletePlayerRequest request, CancellationToken ct) override {
        return Authorised<DeletePlayerResult>(
            "Server.DeletePlayer", ct,
            [request](BackendEmulator& emulator) { return emulator.DeletePlayer(request.PlayFabId); });
    }
    Answer<GrantItemsToUserResult> GrantItemsToUser(GrantItemsToUserRequest request,
                                                    CancellationToken ct) override {
        return Authorised<GrantItemsToUserResult>(
            "Server.GrantItemsToUser", ct,
            [request](BackendEmulator& emulator) { return emulator.GrantItemsToUser(request); });
    }
    Answer<ModifyUserVirtualCurrencyResult> AddUserVirtualCurrency(AddUserVirtualCurrencyRequest request,
                                                                   CancellationToken ct) override {
        return Authorised<ModifyUserVirtualCurrencyResult>(
            "Server.AddUserVirtualCurrency", ct,
            [request](BackendEmulator& emulator) { return emulator.AddUserVirtualCurrency(request); });
    }
    Answer<RevokeInventoryItemsResult> RevokeInventoryItems(RevokeInventoryItemsRequest request,
                                                            CancellationToken ct) override {
        return Authorised<RevokeInventoryItemsResult>(
            "Server.RevokeInventoryItems", ct,
            [request](BackendEmulator& emulator) { return emulator.RevokeInventoryItems(request); });
    }
    Answer<ConsumeItemResult> ConsumeItem(ConsumeItemRequest request, CancellationToken ct) override {
        return Authorised<ConsumeItemResult>("Server.ConsumeItem", ct, [request](BackendEmulator& emulator) {
            // The owner comes from the request here, where the client's version uses the ticket's
            // player. The request id goes along so that a repeated call can be told from a new
            // one.
            return emulator.ConsumeItem(request.PlayFabId, request.ItemInstanceId, request.ConsumeCount,
                                        request.RequestId);
        });
    }
    Answer<GetCatalogItemsResult> GetCatalogItems(GetCatalogItemsRequest, CancellationToken ct) override {
        return Authorised<GetCatalogItemsResult>("Server.GetCatalogItems", ct, [](BackendEmulator& emulator) {
            return emulator.GetCatalogItems();
        });
    }
    Answer<GetUserInventoryResult> GetUserInventory(GetUserInventoryRequest request,
                                                    CancellationToken ct) override {
        return Authorised<GetUserInventoryResult>(
            "Server.GetUserInventory", ct,
            [request](BackendEmulator& emulator) { return emulator.GetUserInventory(request.PlayFabId); });
    }

private:
    template <typename T, typename Work>
    Answer<T> Authorised(std::string api, CancellationToken ct, Work work) {
        auto emulator = emulator_;
        // Compared before Serve and captured as a bool, so the lambda needs neither this nor the
        // credential text.
        const bool allowed = SameCredential(credential_, emulator->Settings().HostCredential);
        return emulator->Serve<T>(std::move(api), ct, [emulator, allowed, work]() -> BackendResult<T> {
            // Refusing inside the work means a refused call is still logged and still uses up an
            // injected fault or delay, and an injected failure is answered ahead of this one.
            if (!allowed) {
                return BackendResult<T>::Failure(ErrorCode::NotAuthorizedByTitle,
                                                 "The server interface needs the host's credential");
            }
            return work(*emulator);
        });
    }

    std::shared_ptr<BackendEmulator> emulator_;
    std::string credential_;
};

class EmulatorCloudScript final : public IBackendCloudScript {
public:
    EmulatorCloudScript(std::shared_ptr<BackendEmulator> emulator, AuthenticationContext* player)
        : emulator_(std::move(emulator)), player_(player) {}

    Task<BackendResult<ExecuteFunctionResult>> ExecuteFunction(ExecuteFunctionRequest request,
                                                               CancellationToken ct) override {
        auto emulator = emulator_;
        // A ticket in the request wins over the login state's; the latter is used only when the
        // request's is empty. The choice is made at the time of the call, so unlike in AsPlayer, a
        // login during an injected delay does not change who the function runs as. It must also
        // come before the request is moved below.
        const std::string ticket = request.AuthenticationContext.SessionTicket.empty()
                                       ? player_->SessionTicket
                                       : request.AuthenticationContext.SessionTicket;
        return Run(emulator, std::move(request), ticket, ct);
    }

private:
    // Static, with its parameters taken by value, so the coroutine keeps its own copies and the
    // facade may go away while the function is still running.
    static Task<BackendResult<ExecuteFunctionResult>> Run(std::shared_ptr<BackendEmulator> emulator,
                                                          ExecuteFunctionRequest request, std::string ticket,
                                                          CancellationToken ct) {
        using R = BackendResult<ExecuteFunctionResult>;
        // The call's own gate (faults, delays, ticket), then the function outside the gate so it can
        // call the emulator itself.
        // Named rather than temporary: temporaries inside a co_await expression are not safe here.
        auto resolve = [emulator, ticket] { return emulator->ResolveTicket(ticket); };
        // Every function is logged and faulted under the one name "ExecuteFunction", so an
        // injected fault hits whichever function is called next. Guarded's retries and error
        // answers cover the ticket lookup alone; the function itself is not run again by them.
        Task<BackendResult<std::string>> gating =
            emulator->Serve<std::string>("ExecuteFunction", ct, resolve);
        auto gate = co_await gating;
        // Injected faults, store failures and refused tickets all arrive here, and the function
        // does not run.
        if (!gate.IsSuccess()) {
            co_return R::Failure(gate.Error->Error, gate.Error->ErrorMessage);
        }
        auto function = emulator->FindFunction(request.FunctionName);
        // An unknown name is a successful call whose payload carries an error, so a caller has to
        // check the payload's Error as well as IsSuccess. The lookup comes after the gate, so a
        // caller without a live session gets the ticket's failure instead.
        if (!function) {
            ExecuteFunctionResult missing;
            missing.FunctionName = request.FunctionName;
            missing.Error = FunctionExecutionError{
                "CloudScriptNotFound", "No function named " + request.FunctionName + " was found"};
            co_return R::Success(std::move(missing));
        }
        // Copied first, because the next statement moves the request into the function.
        const std::string name = request.FunctionName;
        // The function gets the player id from the resolved ticket, not one supplied by the
        // caller. The optional holds its own copy of the callable in this coroutine, which keeps
        // the callable's captures alive until the await below completes.
        Task<R> running = (*function)(std::move(request), gate.Payload, ct);
        R result = co_await running;
        // Set on success and failure alike, replacing whatever the function put there, so the name
        // reported is the one requested.
        result.Payload.FunctionName = name;
        co_return result;
    }

    std::shared_ptr<BackendEmulator> emulator_;
    AuthenticationContext* player_;
};

}  // namespace

// Null is replaced here because the facade dereferences the pointer unchecked. Clients created
// without a player share the static login state, so logging in through one logs in the others.
std::shared_ptr<IBackendClientApi> BackendEmulator::CreateClient(AuthenticationContext* player) {
    return std::make_shared<EmulatorClient>(shared_from_this(), player != nullptr ? player : &StaticPlayer());
}

// The credential is not checked at this point: a wrong one still yields a server object, whose
// calls are then refused one by one.
std::shared_ptr<IBackendServerApi> BackendEmulator::CreateServer(std::string credential) {
    return std::make_shared<EmulatorServer>(shared_from_this(), std::move(credential));
}

std::shared_ptr<IBackendCloudScript> BackendEmulator::CreateCloudScript(AuthenticationContext* player) {
    return std::make_shared<EmulatorCloudScript>(shared_from_this(),
                                                 player != nullptr ? player : &StaticPlayer());
}

// An active scope takes precedence over the process-wide SDK. A reference obtained inside a scope
// is to the caller's object and stays valid only as long as that object does.
BackendSdk& BackendSdk::Current() {
    return ScopedSdk() != nullptr ? *ScopedSdk() : ProcessSdk();
}

// While a scope is active the change is not visible through Current; it shows once the outermost
// scope has ended.
void BackendSdk::InstallProcessWide(BackendSdk sdk) {
    ProcessSdk() = std::move(sdk);
}

// The old pointer is saved in the initializer, before the body replaces it. The SDK is borrowed,
// so it must outlive the scope.
BackendSdk::Scope::Scope(BackendSdk& sdk) : previous_(ScopedSdk()) {
    ScopedSdk() = &sdk;
}

// Scopes must end in reverse order of creation. With A and then B opened, the pointer goes null,
// A, B, and back through A to null; ending A first would let B's destructor put back a pointer to
// A's SDK after its scope is over.
BackendSdk::Scope::~Scope() {
    ScopedSdk() = previous_;
}

}  // namespace Platform::Sdk::Backend
