#include "platform/sdk/backend/backend_emulator.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <fstream>
#include <limits>
#include <random>
#include <set>
#include <thread>

#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"
#include "platform/sdk/backend/backend_wire.h"
#include "platform/sdk/backend/postgres_store.h"

namespace Platform::Sdk::Backend {

namespace {

using Json = nlohmann::ordered_json;

std::string RandomHex(std::size_t digits) {
    static std::random_device device;
    static const char* hex = "0123456789ABCDEF";
    std::string text;
    text.reserve(digits);
    for (std::size_t i = 0; i < digits; ++i) {
        text += hex[device() % 16];
    }
    return text;
}

template <typename T>
BackendResult<T> Refuse(ErrorCode code, std::string message) {
    return BackendResult<T>::Failure(code, std::move(message));
}

Json ReadJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw InvalidOperationException("Cannot read backend seed file " + file.string());
    }
    return Json::parse(in);
}

OrderedMap<uint32_t> ReadPrices(const Json& json) {
    OrderedMap<uint32_t> prices;
    for (const auto& [code, price] : json.items()) {
        prices[code] = price.get<uint32_t>();
    }
    return prices;
}

Json PricesToJson(const OrderedMap<uint32_t>& prices) {
    Json json = Json::object();
    for (const auto& [code, price] : prices) {
        json[code] = price;
    }
    return json;
}

bool Wanted(const std::optional<std::vector<std::string>>& keys, const std::string& key) {
    return !keys || std::find(keys->begin(), keys->end(), key) != keys->end();
}

}  // namespace

std::string NewBackendId() {
    return RandomHex(16);
}

std::string NewSessionTicket() {
    return RandomHex(16) + "-" + RandomHex(48);
}

Json CatalogItemToJson(const CatalogItem& item) {
    Json json = {
        {"ItemId", item.ItemId}, {"DisplayName", item.DisplayName}, {"Description", item.Description}};
    if (item.RealCurrencyPrices) {
        json["RealCurrencyPrices"] = PricesToJson(*item.RealCurrencyPrices);
    }
    if (item.VirtualCurrencyPrices) {
        json["VirtualCurrencyPrices"] = PricesToJson(*item.VirtualCurrencyPrices);
    }
    if (item.Bundle) {
        Json bundle = Json::object();
        if (item.Bundle->BundledItems) {
            bundle["BundledItems"] = *item.Bundle->BundledItems;
        }
        if (item.Bundle->BundledVirtualCurrencies) {
            bundle["BundledVirtualCurrencies"] = PricesToJson(*item.Bundle->BundledVirtualCurrencies);
        }
        json["Bundle"] = bundle;
    }
    if (item.Consumable) {
        Json consumable = Json::object();
        if (item.Consumable->UsageCount) {
            consumable["UsageCount"] = *item.Consumable->UsageCount;
        }
        json["Consumable"] = consumable;
    }
    if (item.ClaimPeriodSeconds) {
        json["ClaimPeriodSeconds"] = *item.ClaimPeriodSeconds;
    }
    return json;
}

CatalogItem CatalogItemFromJson(const Json& json) {
    CatalogItem item;
    item.ItemId = json.at("ItemId").get<std::string>();
    item.DisplayName = json.value("DisplayName", "");
    item.Description = json.value("Description", "");
    if (json.contains("RealCurrencyPrices")) {
        item.RealCurrencyPrices = ReadPrices(json["RealCurrencyPrices"]);
    }
    if (json.contains("VirtualCurrencyPrices")) {
        item.VirtualCurrencyPrices = ReadPrices(json["VirtualCurrencyPrices"]);
    }
    if (json.contains("Bundle")) {
        const Json& bundle = json["Bundle"];
        item.Bundle.emplace();
        if (bundle.contains("BundledItems")) {
            item.Bundle->BundledItems = bundle["BundledItems"].get<std::vector<std::string>>();
        }
        if (bundle.contains("BundledVirtualCurrencies")) {
            item.Bundle->BundledVirtualCurrencies = ReadPrices(bundle["BundledVirtualCurrencies"]);
        }
    }
    if (json.contains("Consumable")) {
        item.Consumable.emplace();
        if (json["Consumable"].contains("UsageCount")) {
            item.Consumable->UsageCount = json["Consumable"]["UsageCount"].get<uint32_t>();
        }
    }
    if (json.contains("ClaimPeriodSeconds")) {
        item.ClaimPeriodSeconds = json["ClaimPeriodSeconds"].get<uint32_t>();
    }
    return item;
}

SeedData ReadSeedData(const std::filesystem::path& folder) {
    SeedData seed;
    const Json titleData = ReadJsonFile(folder / "title_data.json");
    const Json catalog = ReadJsonFile(folder / "catalog.json");
    const Json currencies = ReadJsonFile(folder / "currencies.json");
    for (const auto& [key, value] : titleData.items()) {
        // Values are records as JSON with type names; stored as their text.
        seed.TitleData[key] = value.is_string() ? value.get<std::string>() : value.dump(2);
    }
    for (const auto& item : catalog.at("Catalog")) {
        seed.Catalog.push_back(CatalogItemFromJson(item));
    }
    for (const auto& currency : currencies.at("VirtualCurrencies")) {
        seed.Currencies.push_back(
            VirtualCurrencyDefinition{currency.at("CurrencyCode").get<std::string>(),
                                      currency.value("DisplayName", ""), currency.value("InitialDeposit", 0),
                                      currency.value("RechargeRate", 0), currency.value("RechargeMax", 0)});
    }
    return seed;
}

std::shared_ptr<BackendEmulator> BackendEmulator::Create(EmulatorSettings settings, Clock* clock) {
    std::unique_ptr<BackendStore> store;
    if (!settings.DatabaseUrl.empty()) {
        store = std::make_unique<PostgresStore>(settings.DatabaseUrl);
    }
    return Create(std::move(settings), std::move(store), clock);
}

std::shared_ptr<BackendEmulator> BackendEmulator::Create(EmulatorSettings settings,
                                                         std::unique_ptr<BackendStore> store, Clock* clock) {
    return std::shared_ptr<BackendEmulator>(new BackendEmulator(std::move(settings), std::move(store), clock));
}

void BackendEmulator::BackOff(int attempt) {
    // Seeded again in a forked process: workers forked from one host must not pause in step and
    // collide again and again.
    static thread_local std::minstd_rand random;
    static thread_local pid_t seededIn = 0;
    if (seededIn != ::getpid()) {
        random.seed(std::random_device{}());
        seededIn = ::getpid();
    }
    const unsigned limit = 100u << std::min(attempt, 8);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % (limit + 1)));
}

void BackendEmulator::LogInternalError(const std::string& detail) {
    EngineLog::Error("Backend call failed: " + detail);
}

DataFileLock::DataFileLock(const std::filesystem::path& databaseFile) {
    if (databaseFile.empty() || databaseFile == ":memory:") {
        return;
    }
    const std::filesystem::path lockFile = databaseFile.string() + ".lock";
    descriptor_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
        throw InvalidOperationException("The backend data file " + lockFile.string() + " cannot be opened: " +
                                        std::strerror(errno));
    }
    // The system drops the lock when the process ends, however it ends.
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor_);
        descriptor_ = -1;
        throw InvalidOperationException("The data folder " + std::filesystem::absolute(databaseFile).parent_path().string() +
                                        " is in use by another running game. Close that game, or start this one "
                                        "with another data folder.");
    }
}

DataFileLock::~DataFileLock() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

BackendEmulator::BackendEmulator(EmulatorSettings settings, std::unique_ptr<BackendStore> store, Clock* clock)
    : settings_(std::move(settings)), clock_(clock), db_(std::move(store)) {
    if (!db_) {
        lock_ = std::make_unique<DataFileLock>(settings_.DatabaseFile);
        db_ = std::make_unique<SqliteConnection>(settings_.DatabaseFile);
    }
    if (db_->Kind() == StoreKind::Sqlite) {
        // Automatic checkpoints keep the log short; a checkpoint truncates it back to at most 1 MiB.
        db_->Execute(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; "
            "PRAGMA wal_autocheckpoint=1000; PRAGMA journal_size_limit=1048576;");
    }
    CreateSchema();
}

void BackendEmulator::CreateSchema() {
    if (db_->Kind() == StoreKind::Postgres) {
        db_->Migrate(PostgresSchema());
        return;
    }
    // Files made before the schema had a version hold exactly this first version.
    db_->Migrate({R"sql(
CREATE TABLE IF NOT EXISTS players(
    id TEXT PRIMARY KEY, custom_id TEXT UNIQUE NOT NULL, entity_id TEXT NOT NULL,
    created INTEGER NOT NULL, last_login INTEGER, origination TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
    ticket TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS user_data(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, store INTEGER NOT NULL,
    key TEXT NOT NULL, value TEXT NOT NULL, permission INTEGER NOT NULL, updated INTEGER NOT NULL,
    UNIQUE(player, store, key));
CREATE TABLE IF NOT EXISTS data_versions(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, store INTEGER NOT NULL,
    version INTEGER NOT NULL, PRIMARY KEY(player, store));
CREATE TABLE IF NOT EXISTS title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS catalog_items(item_id TEXT PRIMARY KEY, item TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS currencies(
    code TEXT PRIMARY KEY, display_name TEXT NOT NULL, initial INTEGER NOT NULL,
    recharge_rate INTEGER NOT NULL, recharge_max INTEGER NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS balances(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, code TEXT NOT NULL,
    amount INTEGER NOT NULL, recharge_from INTEGER NOT NULL, PRIMARY KEY(player, code));
CREATE TABLE IF NOT EXISTS item_instances(
    instance_id TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    item_id TEXT NOT NULL, remaining_uses INTEGER, bundle_contents TEXT, bundle_parent TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS receipts(
    order_id TEXT PRIMARY KEY, player TEXT NOT NULL, item_id TEXT NOT NULL, fulfillment TEXT NOT NULL);
)sql",
                 R"sql(
CREATE TABLE call_answers(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, request_id TEXT NOT NULL,
    api TEXT NOT NULL, answer TEXT NOT NULL, created INTEGER NOT NULL, PRIMARY KEY(player, request_id));
CREATE TABLE reward_claims(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, item_id TEXT NOT NULL,
    claimed INTEGER NOT NULL, PRIMARY KEY(player, item_id));
)sql",
                 RequestIdsKeepTheirRequest});
}

void BackendEmulator::Seed(const SeedData& seed) {
    // Hosts starting together over one database each seed it; the later ones wait their turn.
    for (int attempt = 1;; ++attempt) {
        try {
            SeedOnce(seed);
            return;
        } catch (const StoreConflict&) {
            if (attempt >= MaxAttempts) {
                throw;
            }
            BackOff(attempt);
        }
    }
}

void BackendEmulator::SeedOnce(const SeedData& seed) {
    BackendStore::Transaction transaction(*db_);
    db_->Execute("DELETE FROM title_data; DELETE FROM catalog_items; DELETE FROM currencies;");
    int ord = 0;
    for (const auto& [key, value] : seed.TitleData) {
        db_->Prepare("INSERT INTO title_data(key, value, ord) VALUES(?, ?, ?)")
            .Bind(1, key)
            .Bind(2, value)
            .Bind(3, ord++)
            .Run();
    }
    ord = 0;
    for (const auto& item : seed.Catalog) {
        db_->Prepare("INSERT INTO catalog_items(item_id, item, ord) VALUES(?, ?, ?)")
            .Bind(1, item.ItemId)
            .Bind(2, CatalogItemToJson(item).dump())
            .Bind(3, ord++)
            .Run();
    }
    ord = 0;
    for (const auto& currency : seed.Currencies) {
        db_->Prepare(
               "INSERT INTO currencies(code, display_name, initial, recharge_rate, recharge_max, ord) "
               "VALUES(?, ?, ?, ?, ?, ?)")
            .Bind(1, currency.Code)
            .Bind(2, currency.DisplayName)
            .Bind(3, currency.InitialDeposit)
            .Bind(4, currency.RechargeRate)
            .Bind(5, currency.RechargeMax)
            .Bind(6, ord++)
            .Run();
    }
    transaction.Commit();
}

DateTime BackendEmulator::Now() const {
    const DateTime now = (clock_ != nullptr ? *clock_ : Clock::Current()).UtcNow();
    return DateTime(now.Ticks, DateTimeKind::Utc);
}

void BackendEmulator::FailNext(const std::string& api, ErrorCode code, int times) {
    for (int i = 0; i < times; ++i) {
        faults_[api].push_back(Fault{code, TimeSpan()});
    }
}

void BackendEmulator::DelayNext(const std::string& api, TimeSpan delay) {
    faults_[api].push_back(Fault{std::nullopt, delay});
}

BackendEmulator::Fault BackendEmulator::TakeFault(const std::string& api) {
    auto found = faults_.find(api);
    if (found == faults_.end() || found->second.empty()) {
        return Fault{};
    }
    Fault fault = found->second.front();
    found->second.pop_front();
    return fault;
}

int BackendEmulator::CallCount(const std::string& api) const {
    return static_cast<int>(std::count(callLog_.begin(), callLog_.end(), api));
}

void BackendEmulator::RegisterFunction(std::string name, CloudFunction function) {
    functions_[std::move(name)] = std::move(function);
}

std::optional<CloudFunction> BackendEmulator::FindFunction(const std::string& name) const {
    auto found = functions_.find(name);
    if (found == functions_.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool BackendEmulator::PlayerExists(const std::string& playFabId) {
    auto& query = db_->Prepare("SELECT 1 FROM players WHERE id = ?");
    return query.Bind(1, playFabId).Step();
}

uint32_t BackendEmulator::StoreVersion(const std::string& playFabId, int store) {
    auto& query = db_->Prepare("SELECT version FROM data_versions WHERE player = ? AND store = ?");
    query.Bind(1, playFabId).Bind(2, store);
    return query.Step() ? static_cast<uint32_t>(query.Int(0)) : 0U;
}

BackendResult<LoginResult> BackendEmulator::LoginWithCustomId(const LoginWithCustomIDRequest& request) {
    if (request.CustomId.empty()) {
        return Refuse<LoginResult>(ErrorCode::InvalidParams, "CustomId is required");
    }
    if (!settings_.TitleId.empty() && request.TitleId != settings_.TitleId) {
        return Refuse<LoginResult>(ErrorCode::InvalidParams, "Unknown title id");
    }
    BackendStore::Transaction transaction(*db_);
    const DateTime now = Now();
    LoginResult result;
    auto& find = db_->Prepare("SELECT id, entity_id, last_login FROM players WHERE custom_id = ?");
    find.Bind(1, request.CustomId);
    if (find.Step()) {
        result.PlayFabId = find.Text(0);
        result.EntityToken = EntityKey{find.Text(1), "title_player_account"};
        if (!find.IsNull(2)) {
            result.LastLoginTime = DateTime(find.Int(2), DateTimeKind::Utc);
        }
    } else {
        if (!request.CreateAccount) {
            return Refuse<LoginResult>(ErrorCode::AccountNotFound, "User not found");
        }
        result.PlayFabId = NewBackendId();
        result.EntityToken = EntityKey{NewBackendId(), "title_player_account"};
        result.NewlyCreated = true;
        db_->Prepare(
               "INSERT INTO players(id, custom_id, entity_id, created, last_login, origination) "
               "VALUES(?, ?, ?, ?, NULL, 'CustomId')")
            .Bind(1, result.PlayFabId)
            .Bind(2, request.CustomId)
            .Bind(3, result.EntityToken.Id)
            .Bind(4, now.Ticks)
            .Run();
        auto& currencies = db_->Prepare("SELECT code, initial FROM currencies ORDER BY ord");
        std::vector<std::pair<std::string, int64_t>> deposits;
        while (currencies.Step()) {
            deposits.emplace_back(currencies.Text(0), currencies.Int(1));
        }
        for (const auto& [code, initial] : deposits) {
            db_->Prepare("INSERT INTO balances(player, code, amount, recharge_from) VALUES(?, ?, ?, ?)")
                .Bind(1, result.PlayFabId)
                .Bind(2, code)
                .Bind(3, initial)
                .Bind(4, now.Ticks)
                .Run();
        }
    }
    db_->Prepare("UPDATE players SET last_login = ? WHERE id = ?")
        .Bind(1, now.Ticks)
        .Bind(2, result.PlayFabId)
        .Run();
    db_->Prepare("DELETE FROM sessions WHERE expires <= ?").Bind(1, now.Ticks).Run();
    result.SessionTicket = NewSessionTicket();
    db_->Prepare("INSERT INTO sessions(ticket, player, expires) VALUES(?, ?, ?)")
        .Bind(1, result.SessionTicket)
        .Bind(2, result.PlayFabId)
        .Bind(3, (now + settings_.SessionLifetime).Ticks)
        .Run();
    if (request.InfoRequestParameters) {
        result.InfoResultPayload = ReadCombinedInfo(result.PlayFabId, *request.InfoRequestParameters);
    }
    transaction.Commit();
    return BackendResult<LoginResult>::Success(std::move(result));
}

void BackendEmulator::ExpireSessions(const std::string& playFabId) {
    db_->Prepare("UPDATE sessions SET expires = 0 WHERE player = ?").Bind(1, playFabId).Run();
}

BackendResult<std::string> BackendEmulator::ResolveTicket(const std::string& ticket) {
    if (ticket.empty()) {
        return Refuse<std::string>(ErrorCode::NotAuthenticated, "Not logged in");
    }
    auto& query = db_->Prepare("SELECT player, expires FROM sessions WHERE ticket = ?");
    query.Bind(1, ticket);
    if (!query.Step()) {
        return Refuse<std::string>(ErrorCode::NotAuthenticated, "Invalid session ticket");
    }
    if (query.Int(1) <= Now().Ticks) {
        return Refuse<std::string>(ErrorCode::NotAuthenticated, "Session ticket expired");
    }
    std::string player = query.Text(0);
    query.Rewind();
    return BackendResult<std::string>::Success(std::move(player));
}

OrderedMap<UserDataRecord> BackendEmulator::ReadStore(const std::string& playFabId, int store,
                                                      const std::optional<std::vector<std::string>>& keys,
                                                      bool publicOnly) {
    OrderedMap<UserDataRecord> data;
    auto& query = db_->Prepare(
        "SELECT key, value, permission, updated FROM user_data WHERE player = ? AND store = ? ORDER BY "
        "rowid");
    query.Bind(1, playFabId).Bind(2, store);
    while (query.Step()) {
        const auto permission = static_cast<UserDataPermission>(query.Int(2));
        std::string key = query.Text(0);
        if (!Wanted(keys, key) || (publicOnly && permission != UserDataPermission::Public)) {
            continue;
        }
        data[key] = UserDataRecord{query.Text(1), permission, DateTime(query.Int(3), DateTimeKind::Utc)};
    }
    return data;
}

BackendResult<GetUserDataResult> BackendEmulator::GetUserData(
    const std::string& playFabId, int store, const std::optional<std::vector<std::string>>& keys,
    bool publicOnly) {
    BackendStore::Transaction transaction(*db_);
    if (!PlayerExists(playFabId)) {
        return Refuse<GetUserDataResult>(ErrorCode::AccountNotFound, "User not found");
    }
    GetUserDataResult result{playFabId, ReadStore(playFabId, store, keys, publicOnly),
                             StoreVersion(playFabId, store)};
    transaction.Commit();
    return BackendResult<GetUserDataResult>::Success(std::move(result));
}

BackendResult<UpdateUserDataResult> BackendEmulator::UpdateUserData(const UpdateUserDataRequest& request,
                                                                    int store) {
    BackendStore::Transaction transaction(*db_);
    if (!PlayerExists(request.PlayFabId)) {
        return Refuse<UpdateUserDataResult>(ErrorCode::AccountNotFound, "User not found");
    }
    const DateTime now = Now();
    if (request.Data) {
        for (const auto& [key, value] : *request.Data) {
            auto& upsert = db_->Prepare(
                "INSERT INTO user_data(player, store, key, value, permission, updated) "
                "VALUES(?1, ?2, ?3, ?4, COALESCE(?5, 0), ?6) ON CONFLICT(player, store, key) DO UPDATE SET "
                "value = excluded.value, permission = COALESCE(?5, user_data.permission), updated = "
                "excluded.updated");
            upsert.Bind(1, request.PlayFabId).Bind(2, store).Bind(3, key).Bind(4, value).Bind(6, now.Ticks);
            if (request.Permission) {
                upsert.Bind(5, static_cast<int>(*request.Permission));
            }
            upsert.Run();
        }
    }
    if (request.KeysToRemove) {
        for (const auto& key : *request.KeysToRemove) {
            db_->Prepare("DELETE FROM user_data WHERE player = ? AND store = ? AND key = ?")
                .Bind(1, request.PlayFabId)
                .Bind(2, store)
                .Bind(3, key)
                .Run();
        }
    }
    // The bump answers the new version itself, sparing a read of it; its change is made by the
    // first step, so the statement is rewound, not run again.
    auto& bump = db_->Prepare(
        "INSERT INTO data_versions(player, store, version) VALUES(?, ?, 1) "
        "ON CONFLICT(player, store) DO UPDATE SET version = data_versions.version + 1 RETURNING version");
    bump.Bind(1, request.PlayFabId).Bind(2, store);
    UpdateUserDataResult result{bump.Step() ? static_cast<uint32_t>(bump.Int(0)) : 0U};
    bump.Rewind();
    transaction.Commit();
    return BackendResult<UpdateUserDataResult>::Success(result);
}

BackendResult<GetTitleDataResult> BackendEmulator::GetTitleData(
    const std::optional<std::vector<std::string>>& keys) {
    GetTitleDataResult result;
    auto& query = db_->Prepare("SELECT key, value FROM title_data ORDER BY ord");
    while (query.Step()) {
        std::string key = query.Text(0);
        if (Wanted(keys, key)) {
            result.Data[key] = query.Text(1);
        }
    }
    return BackendResult<GetTitleDataResult>::Success(std::move(result));
}

std::optional<CatalogItem> BackendEmulator::FindCatalogItem(const std::string& itemId) {
    auto& query = db_->Prepare("SELECT item FROM catalog_items WHERE item_id = ?");
    query.Bind(1, itemId);
    if (!query.Step()) {
        return std::nullopt;
    }
    return CatalogItemFromJson(Json::parse(query.Text(0)));
}

std::optional<VirtualCurrencyDefinition> BackendEmulator::FindCurrency(const std::string& code) {
    auto& query = db_->Prepare(
        "SELECT code, display_name, initial, recharge_rate, recharge_max FROM currencies WHERE code = ?");
    query.Bind(1, code);
    if (!query.Step()) {
        return std::nullopt;
    }
    return VirtualCurrencyDefinition{query.Text(0), query.Text(1), static_cast<int32_t>(query.Int(2)),
                                     static_cast<int32_t>(query.Int(3)), static_cast<int32_t>(query.Int(4))};
}

BackendResult<GetCatalogItemsResult> BackendEmulator::GetCatalogItems() {
    GetCatalogItemsResult result;
    auto& query = db_->Prepare("SELECT item FROM catalog_items ORDER BY ord");
    while (query.Step()) {
        result.Catalog.push_back(CatalogItemFromJson(Json::parse(query.Text(0))));
    }
    return BackendResult<GetCatalogItemsResult>::Success(std::move(result));
}

std::vector<ItemInstance> BackendEmulator::ReadInventory(const std::string& playFabId) {
    std::vector<ItemInstance> items;
    auto& query = db_->Prepare(
        "SELECT instance_id, item_id, remaining_uses, bundle_contents, bundle_parent FROM item_instances "
        "WHERE player = ? ORDER BY rowid");
    query.Bind(1, playFabId);
    while (query.Step()) {
        ItemInstance item{query.Text(0), query.Text(1), std::nullopt, std::nullopt, query.Text(4)};
        if (!query.IsNull(2)) {
            item.RemainingUses = static_cast<int32_t>(query.Int(2));
        }
        if (!query.IsNull(3)) {
            item.BundleContents = Json::parse(query.Text(3)).get<std::vector<std::string>>();
        }
        items.push_back(std::move(item));
    }
    return items;
}

void BackendEmulator::ReadBalances(const std::string& playFabId, OrderedMap<int32_t>& balances,
                                   OrderedMap<VirtualCurrencyRechargeTime>& rechargeTimes) {
    struct Row {
        std::string Code;
        int64_t Amount;
        int64_t RechargeFrom;
        int64_t Rate;
        int64_t Max;
    };
    std::vector<Row> rows;
    auto& query = db_->Prepare(
        "SELECT b.code, b.amount, b.recharge_from, c.recharge_rate, c.recharge_max FROM balances b "
        "JOIN currencies c ON c.code = b.code WHERE b.player = ? ORDER BY c.ord");
    query.Bind(1, playFabId);
    while (query.Step()) {
        rows.push_back(Row{query.Text(0), query.Int(1), query.Int(2), query.Int(3), query.Int(4)});
    }
    const int64_t now = Now().Ticks;
    for (Row& row : rows) {
        if (row.Rate > 0 && row.Max > 0) {
            const int64_t period = TimeSpan::FromDays(1).Ticks / row.Rate;
            if (row.Amount >= row.Max) {
                row.RechargeFrom = now;
            } else {
                const int64_t gained = std::min((now - row.RechargeFrom) / period, row.Max - row.Amount);
                row.Amount += gained;
                row.RechargeFrom = row.Amount >= row.Max ? now : row.RechargeFrom + gained * period;
            }
            db_->Prepare("UPDATE balances SET amount = ?, recharge_from = ? WHERE player = ? AND code = ?")
                .Bind(1, row.Amount)
                .Bind(2, row.RechargeFrom)
                .Bind(3, playFabId)
                .Bind(4, row.Code)
                .Run();
            const DateTime next(row.RechargeFrom + period, DateTimeKind::Utc);
            rechargeTimes[row.Code] = VirtualCurrencyRechargeTime{
                static_cast<int32_t>(row.Max), next,
                static_cast<int32_t>((next.Ticks - now) / TimeSpan::TicksPerSecond)};
        }
        balances[row.Code] = static_cast<int32_t>(row.Amount);
    }
}

int32_t BackendEmulator::AddToBalance(const std::string& playFabId, const std::string& code, int64_t amount) {
    OrderedMap<int32_t> balances;
    OrderedMap<VirtualCurrencyRechargeTime> recharge;
    ReadBalances(playFabId, balances, recharge);
    const int64_t current = (balances.count(code) > 0) ? balances[code] : 0;
    const int64_t next = std::clamp<int64_t>(current + amount, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max());
    db_->Prepare(
           "INSERT INTO balances(player, code, amount, recharge_from) VALUES(?1, ?2, ?3, ?4) "
           "ON CONFLICT(player, code) DO UPDATE SET amount = ?3")
        .Bind(1, playFabId)
        .Bind(2, code)
        .Bind(3, next)
        .Bind(4, Now().Ticks)
        .Run();
    return static_cast<int32_t>(next);
}

std::vector<ItemInstance> BackendEmulator::GrantItem(const std::string& playFabId, const CatalogItem& item,
                                                     const std::string& bundleParent) {
    std::vector<ItemInstance> granted;
    ItemInstance instance{NewBackendId(), item.ItemId, std::nullopt, std::nullopt, bundleParent};
    if (item.Consumable && item.Consumable->UsageCount) {
        instance.RemainingUses = static_cast<int32_t>(*item.Consumable->UsageCount);
    }
    const bool isBundle = item.Bundle && item.Bundle->BundledItems && !item.Bundle->BundledItems->empty();
    if (isBundle) {
        instance.BundleContents = *item.Bundle->BundledItems;
    }
    db_->Prepare(
           "INSERT INTO item_instances(instance_id, player, item_id, remaining_uses, bundle_contents, "
           "bundle_parent) "
           "VALUES(?, ?, ?, ?, ?, ?)")
        .Bind(1, instance.ItemInstanceId)
        .Bind(2, playFabId)
        .Bind(3, instance.ItemId)
        .Bind(4, instance.RemainingUses)
        .Bind(5, instance.BundleContents ? std::optional<std::string>(Json(*instance.BundleContents).dump())
                                         : std::optional<std::string>())
        .Bind(6, bundleParent)
        .Run();
    granted.push_back(instance);
    if (item.Bundle) {
        if (item.Bundle->BundledItems) {
            for (const auto& contentId : *item.Bundle->BundledItems) {
                auto content = FindCatalogItem(contentId);
                if (!content) {
                    throw InvalidOperationException("Bundle " + item.ItemId + " names unknown item " +
                                                    contentId);
                }
                auto inner = GrantItem(playFabId, *content, instance.ItemInstanceId);
                granted.insert(granted.end(), inner.begin(), inner.end());
            }
        }
        if (item.Bundle->BundledVirtualCurrencies) {
            for (const auto& [code, amount] : *item.Bundle->BundledVirtualCurrencies) {
                AddToBalance(playFabId, code, amount);
            }
        }
    }
    return granted;
}

BackendResult<GetUserInventoryResult> BackendEmulator::GetUserInventory(const std::string& playFabId) {
    BackendStore::Transaction transaction(*db_);
    if (!PlayerExists(playFabId)) {
        return Refuse<GetUserInventoryResult>(ErrorCode::AccountNotFound, "User not found");
    }
    GetUserInventoryResult result;
    result.PlayFabId = playFabId;
    result.Inventory = ReadInventory(playFabId);
    ReadBalances(playFabId, result.VirtualCurrency, result.VirtualCurrencyRechargeTimes);
    transaction.Commit();
    return BackendResult<GetUserInventoryResult>::Success(std::move(result));
}

namespace {

// Characters, not bytes: a UTF-8 byte that continues a character is not counted.
std::size_t CharacterCount(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

template <typename T>
std::optional<BackendResult<T>> BackendEmulator::RecordedAnswer(const std::string& playFabId,
                                                                const std::string& requestId, const char* api,
                                                                const std::string& asked) {
    if (requestId.empty()) {
        return std::nullopt;
    }
    if (CharacterCount(requestId) > MaxRequestIdLength) {
        return Refuse<T>(ErrorCode::InvalidParams, "The request id is longer than " +
                                                       std::to_string(MaxRequestIdLength) + " characters");
    }
    auto& query =
        db_->Prepare("SELECT api, answer, request FROM call_answers WHERE player = ? AND request_id = ?");
    query.Bind(1, playFabId).Bind(2, requestId);
    if (!query.Step()) {
        return std::nullopt;
    }
    // Only the same call asking the same again is a repeat; an answer recorded before requests were
    // kept says nothing of what it answered.
    const std::string recorded = query.Text(2);
    if (query.Text(0) != api || (!recorded.empty() && recorded != asked)) {
        return Refuse<T>(ErrorCode::InvalidParams, "The request id was sent before with another request");
    }
    return BackendResult<T>::Success(Wire::Decode<T>(Wire::Json::parse(query.Text(1))));
}

template <typename T>
void BackendEmulator::RecordAnswer(const std::string& playFabId, const std::string& requestId, const char* api,
                                   const std::string& asked, const T& answer) {
    if (requestId.empty()) {
        return;
    }
    const DateTime now = Now();
    // A retry comes within minutes; a day is plenty, and keeps the table the size of a day's taps.
    // Every player's old ids go, at most once an hour, so that a player who never comes back leaves
    // nothing behind.
    if (!lastRequestIdPurge_ || now - *lastRequestIdPurge_ >= TimeSpan::FromHours(1)) {
        lastRequestIdPurge_ = now;
        db_->Prepare("DELETE FROM call_answers WHERE created < ?").Bind(1, (now - TimeSpan::FromDays(1)).Ticks).Run();
    }
    db_->Prepare(
           "INSERT INTO call_answers(player, request_id, api, answer, created, request) VALUES(?, ?, ?, ?, ?, ?)")
        .Bind(1, playFabId)
        .Bind(2, requestId)
        .Bind(3, api)
        .Bind(4, Wire::Encode(answer).dump())
        .Bind(5, now.Ticks)
        .Bind(6, asked)
        .Run();
}

BackendResult<PurchaseItemResult> BackendEmulator::PurchaseItem(const std::string& playFabId,
                                                                const PurchaseItemRequest& request) {
    BackendStore::Transaction transaction(*db_);
    const std::string asked =
        Json{{"ItemId", request.ItemId}, {"VirtualCurrency", request.VirtualCurrency}, {"Price", request.Price}}.dump();
    if (auto earlier = RecordedAnswer<PurchaseItemResult>(playFabId, request.RequestId, "PurchaseItem", asked)) {
        transaction.Commit();
        return *earlier;
    }
    auto item = FindCatalogItem(request.ItemId);
    if (!item) {
        return Refuse<PurchaseItemResult>(ErrorCode::ItemNotFound, "Item not found: " + request.ItemId);
    }
    if (!item->VirtualCurrencyPrices || !item->VirtualCurrencyPrices->count(request.VirtualCurrency) ||
        static_cast<int64_t>(item->VirtualCurrencyPrices->at(request.VirtualCurrency)) != request.Price) {
        return Refuse<PurchaseItemResult>(ErrorCode::InvalidParams,
                                          "Price does not match the catalog for " + request.ItemId);
    }
    OrderedMap<int32_t> balances;
    OrderedMap<VirtualCurrencyRechargeTime> recharge;
    ReadBalances(playFabId, balances, recharge);
    const int64_t balance =
        (balances.count(request.VirtualCurrency) > 0) ? balances[request.VirtualCurrency] : 0;
    if (balance < request.Price) {
        return Refuse<PurchaseItemResult>(ErrorCode::InsufficientFunds, "Insufficient funds");
    }
    AddToBalance(playFabId, request.VirtualCurrency, -static_cast<int64_t>(request.Price));
    PurchaseItemResult result{GrantItem(playFabId, *item, "")};
    RecordAnswer(playFabId, request.RequestId, "PurchaseItem", asked, result);
    transaction.Commit();
    return BackendResult<PurchaseItemResult>::Success(std::move(result));
}

BackendResult<ConsumeItemResult> BackendEmulator::ConsumeItem(const std::string& playFabId,
                                                              const std::string& instanceId, int32_t count,
                                                              const std::string& requestId) {
    BackendStore::Transaction transaction(*db_);
    const std::string asked = Json{{"ItemInstanceId", instanceId}, {"ConsumeCount", count}}.dump();
    if (auto earlier = RecordedAnswer<ConsumeItemResult>(playFabId, requestId, "ConsumeItem", asked)) {
        transaction.Commit();
        return *earlier;
    }
    auto& query =
        db_->Prepare("SELECT remaining_uses FROM item_instances WHERE instance_id = ? AND player = ?");
    query.Bind(1, instanceId).Bind(2, playFabId);
    if (!query.Step()) {
        return Refuse<ConsumeItemResult>(ErrorCode::ItemNotFound, "Item instance not found: " + instanceId);
    }
    if (query.IsNull(0) || count <= 0 || query.Int(0) < count) {
        return Refuse<ConsumeItemResult>(ErrorCode::InvalidParams, "Not enough uses left on " + instanceId);
    }
    const int32_t remaining = static_cast<int32_t>(query.Int(0)) - count;
    if (remaining == 0) {
        db_->Prepare("DELETE FROM item_instances WHERE instance_id = ?").Bind(1, instanceId).Run();
    } else {
        db_->Prepare("UPDATE item_instances SET remaining_uses = ? WHERE instance_id = ?")
            .Bind(1, remaining)
            .Bind(2, instanceId)
            .Run();
    }
    const ConsumeItemResult result{instanceId, remaining};
    RecordAnswer(playFabId, requestId, "ConsumeItem", asked, result);
    transaction.Commit();
    return BackendResult<ConsumeItemResult>::Success(result);
}

BackendResult<DeletePlayerResult> BackendEmulator::DeletePlayer(const std::string& playFabId) {
    BackendStore::Transaction transaction(*db_);
    if (!PlayerExists(playFabId)) {
        return Refuse<DeletePlayerResult>(ErrorCode::AccountNotFound, "User not found");
    }
    db_->Prepare("DELETE FROM players WHERE id = ?").Bind(1, playFabId).Run();
    transaction.Commit();
    return BackendResult<DeletePlayerResult>::Success({});
}

BackendResult<GrantItemsToUserResult> BackendEmulator::GrantItemsToUser(
    const GrantItemsToUserRequest& request) {
    BackendStore::Transaction transaction(*db_);
    if (!PlayerExists(request.PlayFabId)) {
        return Refuse<GrantItemsToUserResult>(ErrorCode::AccountNotFound, "User not found");
    }
    GrantItemsToUserResult result;
    const DateTime now = Now();
    for (const auto& itemId : request.ItemIds) {
        auto item = FindCatalogItem(itemId);
        // A reward with a period is the player's once per period, however often it is asked for;
        // the claim and the grant commit together.
        if (item && item->ClaimPeriodSeconds) {
            auto& last = db_->Prepare("SELECT claimed FROM reward_claims WHERE player = ? AND item_id = ?");
            last.Bind(1, request.PlayFabId).Bind(2, itemId);
            const TimeSpan period = TimeSpan::FromSeconds(static_cast<double>(*item->ClaimPeriodSeconds));
            if (last.Step() && now < DateTime(last.Int(0), DateTimeKind::Utc) + period) {
                return Refuse<GrantItemsToUserResult>(
                    ErrorCode::InvalidParams,
                    itemId + " was claimed already; it can be claimed again from " +
                        (DateTime(last.Int(0), DateTimeKind::Utc) + period).ToString("MM/dd/yyyy HH:mm:ss") + " UTC");
            }
            db_->Prepare(
                   "INSERT INTO reward_claims(player, item_id, claimed) VALUES(?, ?, ?) "
                   "ON CONFLICT(player, item_id) DO UPDATE SET claimed = excluded.claimed")
                .Bind(1, request.PlayFabId)
                .Bind(2, itemId)
                .Bind(3, now.Ticks)
                .Run();
        }
        if (!item) {
            GrantedItemInstance failed;
            failed.ItemId = itemId;
            failed.PlayFabId = request.PlayFabId;
            result.ItemGrantResults.push_back(failed);
            continue;
        }
        for (auto& instance : GrantItem(request.PlayFabId, *item, "")) {
            GrantedItemInstance granted;
            static_cast<ItemInstance&>(granted) = instance;
            granted.PlayFabId = request.PlayFabId;
            granted.Result = true;
            result.ItemGrantResults.push_back(std::move(granted));
        }
    }
    transaction.Commit();
    return BackendResult<GrantItemsToUserResult>::Success(std::move(result));
}

BackendResult<ModifyUserVirtualCurrencyResult> BackendEmulator::AddUserVirtualCurrency(
    const AddUserVirtualCurrencyRequest& request) {
    BackendStore::Transaction transaction(*db_);
    if (!PlayerExists(request.PlayFabId)) {
        return Refuse<ModifyUserVirtualCurrencyResult>(ErrorCode::AccountNotFound, "User not found");
    }
    if (!FindCurrency(request.VirtualCurrency)) {
        return Refuse<ModifyUserVirtualCurrencyResult>(ErrorCode::InvalidParams,
                                                       "Unknown virtual currency " + request.VirtualCurrency);
    }
    if (request.Amount < 0) {
        return Refuse<ModifyUserVirtualCurrencyResult>(ErrorCode::InvalidParams,
                                                       "Amount must not be negative");
    }
    OrderedMap<int32_t> before;
    OrderedMap<VirtualCurrencyRechargeTime> recharge;
    ReadBalances(request.PlayFabId, before, recharge);
    const int32_t previous =
        (before.count(request.VirtualCurrency) > 0) ? before[request.VirtualCurrency] : 0;
    const int32_t balance = AddToBalance(request.PlayFabId, request.VirtualCurrency, request.Amount);
    transaction.Commit();
    return BackendResult<ModifyUserVirtualCurrencyResult>::Success(ModifyUserVirtualCurrencyResult{
        request.PlayFabId, request.VirtualCurrency, balance - previous, balance});
}

BackendResult<RevokeInventoryItemsResult> BackendEmulator::RevokeInventoryItems(
    const RevokeInventoryItemsRequest& request) {
    BackendStore::Transaction transaction(*db_);
    RevokeInventoryItemsResult result;
    for (const auto& item : request.Items) {
        db_->Prepare("DELETE FROM item_instances WHERE instance_id = ? AND player = ?")
            .Bind(1, item.ItemInstanceId)
            .Bind(2, item.PlayFabId)
            .Run();
        if (db_->Changes() == 0) {
            result.Errors.push_back(
                RevokeItemError{ErrorCode::ItemNotFound, "Item instance not found", item});
        }
    }
    transaction.Commit();
    return BackendResult<RevokeInventoryItemsResult>::Success(std::move(result));
}

GetPlayerCombinedInfoResultPayload BackendEmulator::ReadCombinedInfo(
    const std::string& playFabId, const GetPlayerCombinedInfoRequestParams& params) {
    GetPlayerCombinedInfoResultPayload payload;
    if (params.GetUserAccountInfo) {
        auto& query = db_->Prepare("SELECT created, last_login, origination FROM players WHERE id = ?");
        query.Bind(1, playFabId);
        if (query.Step()) {
            UserAccountInfo info;
            info.PlayFabId = playFabId;
            info.Created = DateTime(query.Int(0), DateTimeKind::Utc);
            info.TitleInfo.Created = info.Created;
            if (!query.IsNull(1)) {
                info.TitleInfo.LastLogin = DateTime(query.Int(1), DateTimeKind::Utc);
            }
            info.TitleInfo.Origination = query.Text(2);
            payload.AccountInfo = info;
        }
    }
    if (params.GetUserData) {
        payload.UserData = ReadStore(playFabId, UserDataStore, params.UserDataKeys, false);
        payload.UserDataVersion = StoreVersion(playFabId, UserDataStore);
    }
    if (params.GetUserReadOnlyData) {
        payload.UserReadOnlyData =
            ReadStore(playFabId, ReadOnlyDataStore, params.UserReadOnlyDataKeys, false);
        payload.UserReadOnlyDataVersion = StoreVersion(playFabId, ReadOnlyDataStore);
    }
    if (params.GetUserInventory) {
        payload.UserInventory = ReadInventory(playFabId);
    }
    if (params.GetUserVirtualCurrency) {
        payload.UserVirtualCurrency.emplace();
        payload.UserVirtualCurrencyRechargeTimes.emplace();
        ReadBalances(playFabId, *payload.UserVirtualCurrency, *payload.UserVirtualCurrencyRechargeTimes);
    }
    if (params.GetTitleData) {
        payload.TitleData = GetTitleData(params.TitleDataKeys).Payload.Data;
    }
    return payload;
}

BackendResult<GetPlayerCombinedInfoResult> BackendEmulator::GetPlayerCombinedInfo(
    const std::string& playFabId, const GetPlayerCombinedInfoRequestParams& params) {
    BackendStore::Transaction transaction(*db_);
    if (!PlayerExists(playFabId)) {
        return Refuse<GetPlayerCombinedInfoResult>(ErrorCode::AccountNotFound, "User not found");
    }
    GetPlayerCombinedInfoResult result{playFabId, ReadCombinedInfo(playFabId, params)};
    transaction.Commit();
    return BackendResult<GetPlayerCombinedInfoResult>::Success(std::move(result));
}

}  // namespace Platform::Sdk::Backend
