#include "platform/sdk/backend/backend_emulator.h"

namespace Platform::Sdk::Backend {

// What each request id was first sent with, so that the id sent with another request is refused;
// and the ids by age, which every player's purge goes through. The same in both stores.
const char* const BackendEmulator::RequestIdsKeepTheirRequest = R"sql(
ALTER TABLE call_answers ADD COLUMN request TEXT NOT NULL DEFAULT '';
CREATE INDEX call_answers_by_age ON call_answers(created);
)sql";

// The same tables as the embedded file, with 64-bit numbers and an explicit "rowid" that keeps
// the insertion order the answers list entries in. A new version is a new entry at the end.
std::vector<std::string> BackendEmulator::PostgresSchema() {
    return {R"sql(
CREATE TABLE players(
    id TEXT PRIMARY KEY, custom_id TEXT UNIQUE NOT NULL, entity_id TEXT NOT NULL,
    created BIGINT NOT NULL, last_login BIGINT, origination TEXT NOT NULL);
CREATE TABLE sessions(
    ticket TEXT PRIMARY KEY, player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE,
    expires BIGINT NOT NULL);
CREATE INDEX sessions_by_player ON sessions(player);
CREATE INDEX sessions_by_expiry ON sessions(expires);
CREATE TABLE user_data(
    rowid BIGSERIAL, player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, store INTEGER NOT NULL,
    key TEXT NOT NULL, value TEXT NOT NULL, permission INTEGER NOT NULL, updated BIGINT NOT NULL,
    UNIQUE(player, store, key));
CREATE TABLE data_versions(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, store INTEGER NOT NULL,
    version BIGINT NOT NULL, PRIMARY KEY(player, store));
CREATE TABLE title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE catalog_items(item_id TEXT PRIMARY KEY, item TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE currencies(
    code TEXT PRIMARY KEY, display_name TEXT NOT NULL, initial BIGINT NOT NULL,
    recharge_rate BIGINT NOT NULL, recharge_max BIGINT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE balances(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, code TEXT NOT NULL,
    amount BIGINT NOT NULL, recharge_from BIGINT NOT NULL, PRIMARY KEY(player, code));
CREATE TABLE item_instances(
    rowid BIGSERIAL, instance_id TEXT PRIMARY KEY,
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, item_id TEXT NOT NULL,
    remaining_uses BIGINT, bundle_contents TEXT, bundle_parent TEXT NOT NULL);
CREATE INDEX item_instances_by_player ON item_instances(player, rowid);
CREATE TABLE receipts(
    order_id TEXT PRIMARY KEY, player TEXT NOT NULL, item_id TEXT NOT NULL, fulfillment TEXT NOT NULL);
)sql",
            // The first answer of each call made with a request id, kept for a day; the last claim of each
            // reward that has a period.
            R"sql(
CREATE TABLE call_answers(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, request_id TEXT NOT NULL,
    api TEXT NOT NULL, answer TEXT NOT NULL, created BIGINT NOT NULL, PRIMARY KEY(player, request_id));
CREATE TABLE reward_claims(
    player TEXT NOT NULL REFERENCES players(id) ON DELETE CASCADE, item_id TEXT NOT NULL,
    claimed BIGINT NOT NULL, PRIMARY KEY(player, item_id));
)sql",
            RequestIdsKeepTheirRequest};
}

}  // namespace Platform::Sdk::Backend
