#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/clock.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/time_span.h"
#include "platform/sdk/backend/backend_api.h"
#include "platform/sdk/backend/backend_store.h"
#include "platform/sdk/backend/sqlite_connection.h"

// The game backend the SDK talks to, run in the game's own process: players, sessions, per-player
// data stores with versions, title data, catalog, virtual currencies and item instances in one
// SQLite file, or in a PostgreSQL database that several hosts share. Every call is one transaction.
namespace Platform::Sdk::Backend {

struct VirtualCurrencyDefinition {
    std::string Code;
    std::string DisplayName;
    int32_t InitialDeposit = 0;
    // Units regained per day up to RechargeMax; 0 for a currency that does not recharge.
    int32_t RechargeRate = 0;
    int32_t RechargeMax = 0;
};

// What the backend is seeded with: title data (key -> record JSON with type names), the catalog and
// the virtual currencies, each in its configured order.
struct SeedData {
    OrderedMap<std::string> TitleData;
    std::vector<CatalogItem> Catalog;
    std::vector<VirtualCurrencyDefinition> Currencies;
};

// Reads "title_data.json", "catalog.json" and "currencies.json" from the folder.
SeedData ReadSeedData(const std::filesystem::path& folder);

struct EmulatorSettings {
    // The SQLite file; ":memory:" keeps everything in memory.
    std::filesystem::path DatabaseFile = ":memory:";
    // A PostgreSQL connection string; when set, it is the store in place of the file.
    std::string DatabaseUrl;
    std::string TitleId;
    // The credential the server interface requires. Empty refuses every server call.
    std::string HostCredential;
    TimeSpan SessionLifetime = TimeSpan::FromHours(24);
    // The key the platform store signs its receipts with. Empty refuses every receipt.
    std::string ReceiptKey;
};

// A cloud function: runs as the calling player, named by the backend id.
using CloudFunction = std::function<Task<BackendResult<ExecuteFunctionResult>>(
    ExecuteFunctionRequest request, std::string playFabId, CancellationToken ct)>;

// An exclusive lock on the database file, held as long as the object lives: a second game on the
// same data folder is refused at start instead of failing its writes later. Nothing for ":memory:".
class DataFileLock {
public:
    // InvalidOperationException naming the data folder when another process holds it.
    explicit DataFileLock(const std::filesystem::path& databaseFile);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

private:
    int descriptor_ = -1;
};

class BackendEmulator : public std::enable_shared_from_this<BackendEmulator> {
public:
    // Opens or creates the file (WAL mode). The clock defaults to the ambient one.
    static std::shared_ptr<BackendEmulator> Create(EmulatorSettings settings, Clock* clock = nullptr);
    // Over a store opened by the caller; the settings' database is not read.
    static std::shared_ptr<BackendEmulator> Create(EmulatorSettings settings, std::unique_ptr<BackendStore> store,
                                                   Clock* clock = nullptr);

    // Replaces title data, catalog and currencies, in one transaction.
    void Seed(const SeedData& seed);

    // A client acting through this login state (the SDK's static player by default).
    std::shared_ptr<IBackendClientApi> CreateClient(AuthenticationContext* player = nullptr);
    // A server interface presenting this credential; calls are refused unless it is the host's.
    std::shared_ptr<IBackendServerApi> CreateServer(std::string credential);
    // Entity cloud-function execution for the client's login state.
    std::shared_ptr<IBackendCloudScript> CreateCloudScript(AuthenticationContext* player = nullptr);

    void RegisterFunction(std::string name, CloudFunction function);

    // Fault injection: the next `times` calls of the API (its SDK name, server calls prefixed
    // "Server.") fail with the code, or wait the delay on the frame clock before they run.
    void FailNext(const std::string& api, ErrorCode code, int times = 1);
    void DelayNext(const std::string& api, TimeSpan delay);
    // Ends every live session of the player at once, as a backend restart or a long pause would.
    void ExpireSessions(const std::string& playFabId);
    // Every call in arrival order, by API name.
    const std::vector<std::string>& CallLog() const { return callLog_; }
    void ClearCallLog() { callLog_.clear(); }
    int CallCount(const std::string& api) const;

    const EmulatorSettings& Settings() const { return settings_; }
    BackendStore& Connection() { return *db_; }

    // The operations behind both interfaces; the facades check identity first. Each runs in one
    // transaction and answers the SDK's result.
    BackendResult<LoginResult> LoginWithCustomId(const LoginWithCustomIDRequest& request);
    // The player of a live ticket, else NotAuthenticated.
    BackendResult<std::string> ResolveTicket(const std::string& ticket);
    BackendResult<GetUserDataResult> GetUserData(const std::string& playFabId, int store,
                                                 const std::optional<std::vector<std::string>>& keys,
                                                 bool publicOnly);
    BackendResult<UpdateUserDataResult> UpdateUserData(const UpdateUserDataRequest& request, int store);
    BackendResult<GetTitleDataResult> GetTitleData(const std::optional<std::vector<std::string>>& keys);
    BackendResult<GetPlayerCombinedInfoResult> GetPlayerCombinedInfo(
        const std::string& playFabId, const GetPlayerCombinedInfoRequestParams& params);
    BackendResult<GetCatalogItemsResult> GetCatalogItems();
    BackendResult<GetUserInventoryResult> GetUserInventory(const std::string& playFabId);
    BackendResult<PurchaseItemResult> PurchaseItem(const std::string& playFabId,
                                                   const PurchaseItemRequest& request);
    BackendResult<ConsumeItemResult> ConsumeItem(const std::string& playFabId, const std::string& instanceId,
                                                 int32_t count, const std::string& requestId = {});
    BackendResult<DeletePlayerResult> DeletePlayer(const std::string& playFabId);
    BackendResult<GrantItemsToUserResult> GrantItemsToUser(const GrantItemsToUserRequest& request);
    BackendResult<ModifyUserVirtualCurrencyResult> AddUserVirtualCurrency(
        const AddUserVirtualCurrencyRequest& request);
    BackendResult<RevokeInventoryItemsResult> RevokeInventoryItems(
        const RevokeInventoryItemsRequest& request);
    BackendResult<ValidateGooglePlayPurchaseResult> ValidateGooglePlayPurchase(
        const std::string& playFabId, const ValidateGooglePlayPurchaseRequest& request);
    DateTime Now() const;

    static constexpr int UserDataStore = 0;
    static constexpr int ReadOnlyDataStore = 1;

    // Runs `work` as one call of `api`: logged, then an injected fault or delay, then the work.
    template <typename T, typename Work>
    Answer<T> Serve(std::string api, CancellationToken ct, Work work) {
        auto self = shared_from_this();
        callLog_.push_back(api);
        Fault fault = TakeFault(api);
        if (fault.Delay.Ticks > 0) {
            co_await Delay(fault.Delay, ct);
        }
        if (fault.Code) {
            co_return BackendResult<T>::Failure(*fault.Code, "Injected fault for " + api);
        }
        BackendResult<T> answer = Guarded<T>(work, db_->CallDeadline());
        // No read of this call stays open past it.
        db_->RewindAll();
        co_return answer;
    }

    // An error inside the work (its transaction already rolled back) answers InternalServerError
    // with a generic text, the detail logged on the backend's side; a database out of reach or a
    // deadline passed ConnectionError. Work that met a concurrent writer runs again: until the
    // call's deadline when it has one, else up to MaxAttempts times.
    template <typename T, typename Work>
    static BackendResult<T> Guarded(Work& work, const BackendStore::Deadline& deadline = std::nullopt) {
        for (int attempt = 1;; ++attempt) {
            try {
                return work();
            } catch (const StoreConflict&) {
                const bool late = deadline ? std::chrono::steady_clock::now() >= *deadline : attempt >= MaxAttempts;
                if (late) {
                    return BackendResult<T>::Failure(ErrorCode::ConnectionError, TimedOutMessage);
                }
                BackOff(attempt);
            } catch (const StoreTimeout&) {
                return BackendResult<T>::Failure(ErrorCode::ConnectionError, TimedOutMessage);
            } catch (const StoreUnavailable&) {
                // The database's own words (its address among them) stay on the backend's side.
                return BackendResult<T>::Failure(ErrorCode::ConnectionError, "The backend's database cannot be reached");
            } catch (const std::exception& error) {
                LogInternalError(error.what());
                return BackendResult<T>::Failure(ErrorCode::InternalServerError, InternalErrorMessage);
            }
        }
    }
    static constexpr const char* TimedOutMessage = "The backend did not answer in time";
    static constexpr const char* InternalErrorMessage = "The backend could not complete the call";
    // The detail of an internal error, for the backend's log only.
    static void LogInternalError(const std::string& detail);
    static constexpr int MaxAttempts = 30;
    // A short random pause, growing with the attempts, so that writers that collided do not
    // collide again.
    static void BackOff(int attempt);

    std::optional<CloudFunction> FindFunction(const std::string& name) const;

private:
    BackendEmulator(EmulatorSettings settings, std::unique_ptr<BackendStore> store, Clock* clock);

    struct Fault {
        std::optional<ErrorCode> Code;
        TimeSpan Delay;
    };
    Fault TakeFault(const std::string& api);

    bool PlayerExists(const std::string& playFabId);
    // Inside the call's transaction: the first answer of an earlier call with the player's request
    // id, and the record of this one's; `asked` is what the call asks, which a repeat must ask too.
    // Concurrent repeats collide on the key and run again.
    template <typename T>
    std::optional<BackendResult<T>> RecordedAnswer(const std::string& playFabId, const std::string& requestId,
                                                   const char* api, const std::string& asked);
    template <typename T>
    void RecordAnswer(const std::string& playFabId, const std::string& requestId, const char* api,
                      const std::string& asked, const T& answer);
    uint32_t StoreVersion(const std::string& playFabId, int store);
    OrderedMap<UserDataRecord> ReadStore(const std::string& playFabId, int store,
                                         const std::optional<std::vector<std::string>>& keys,
                                         bool publicOnly);
    std::vector<ItemInstance> ReadInventory(const std::string& playFabId);
    void ReadBalances(const std::string& playFabId, OrderedMap<int32_t>& balances,
                      OrderedMap<VirtualCurrencyRechargeTime>& rechargeTimes);
    std::optional<CatalogItem> FindCatalogItem(const std::string& itemId);
    std::optional<VirtualCurrencyDefinition> FindCurrency(const std::string& code);
    // Adds to a balance (clamped to the int range); the new balance.
    int32_t AddToBalance(const std::string& playFabId, const std::string& code, int64_t amount);
    // Grants one catalog item (a bundle with its contents and currencies); the instances made.
    std::vector<ItemInstance> GrantItem(const std::string& playFabId, const CatalogItem& item,
                                        const std::string& bundleParent);
    GetPlayerCombinedInfoResultPayload ReadCombinedInfo(const std::string& playFabId,
                                                        const GetPlayerCombinedInfoRequestParams& params);
    void CreateSchema();
    // The schema's versions in a shared PostgreSQL database.
    static std::vector<std::string> PostgresSchema();
    // A schema step both stores share.
    static const char* const RequestIdsKeepTheirRequest;
    void SeedOnce(const SeedData& seed);

    EmulatorSettings settings_;
    Clock* clock_;
    std::unique_ptr<DataFileLock> lock_;
    std::unique_ptr<BackendStore> db_;
    std::map<std::string, std::deque<Fault>> faults_;
    std::vector<std::string> callLog_;
    std::map<std::string, CloudFunction> functions_;
    std::optional<DateTime> lastRequestIdPurge_;
};

// Ids as the backend makes them: 16 upper-case hex digits for players, longer random tickets.
std::string NewBackendId();
std::string NewSessionTicket();

// JSON forms of the catalog and currency records (seed files and stored catalog rows).
nlohmann::ordered_json CatalogItemToJson(const CatalogItem& item);
CatalogItem CatalogItemFromJson(const nlohmann::ordered_json& json);

}  // namespace Platform::Sdk::Backend
