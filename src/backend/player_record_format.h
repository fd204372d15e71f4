#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/data_envelopes.h"
#include "data/model_contracts.h"
#include "foundation/i_korvel_logger.h"
#include "foundation/serialization_extension.h"
#include "foundation/shared_extensions_sequences.h"
#include "foundation/simple_type_name.h"
#include "platform/sdk/backend/backend_api.h"

// How the player's records lie on the backend: one entry per record in the store of its kind, key =
// the record's Id, value = the record as JSON with type names. Title data: one configuration record
// per entry, flattened when read.
namespace Korvel::Services::PlayerRecordFormat {

namespace Sdk = Platform::Sdk::Backend;
using LoggerPtr = std::shared_ptr<Shared::IKorvelLogger>;

// The kind's simple name ("IPlayerDataModel", "IPlayerReadOnlyDataModel"), the store's id.
template <typename TKind>
Platform::String KindName() {
    return Platform::String(Shared::Detail::SimpleTypeName<TKind>());
}

// The value text of every entry, in the backend's order; keys are not read.
std::vector<std::string> SelectUserDataJson(const Sdk::OrderedMap<Sdk::UserDataRecord>& data);

// Every value read as a record of the kind: a broken or wrong-kind value is skipped with the
// "Failed to select element" error line, a null or all-default one silently.
template <typename TKind>
std::vector<Shared::Boxed<TKind>> ReadRecords(const std::vector<std::string>& values, LoggerPtr logger) {
    std::vector<Shared::Boxed<TKind>> records;
    auto parsed = Shared::SharedExtensions::TrySelect(
        values,
        [](const std::string& text) {
            return Shared::SerializationExtension::FromJsonWithTypeCastTo<Shared::Boxed<TKind>>(text);
        },
        Shared::Option<LoggerPtr>(logger));
    for (const auto& record : parsed) {
        // A record whose fields are all default stands for nothing stored.
        if (!record.IsNull() && !record.Type()->IsDefault(record.Data())) {
            records.push_back(record);
        }
    }
    return records;
}

// A store read as the collection of its kind, its version record and id carrying the kind's name.
template <typename TKind>
Models::ModelCollectionDTO<TKind> MapUserDataToData(const Sdk::OrderedMap<Sdk::UserDataRecord>& data,
                                                    uint32_t dataVersion, LoggerPtr logger) {
    Models::ModelCollectionDTO<TKind> collection;
    collection.DataVersion = Models::DataVersionModel(dataVersion, KindName<TKind>());
    collection.Models =
        Platform::Array<Shared::Boxed<TKind>>(ReadRecords<TKind>(SelectUserDataJson(data), logger));
    collection.SetId(KindName<TKind>());
    return collection;
}

template <typename TKind>
Models::ModelCollectionDTO<TKind> MapUserDataResultToData(const Sdk::GetUserDataResult& result,
                                                          LoggerPtr logger) {
    return MapUserDataToData<TKind>(result.Data, result.DataVersion, logger);
}

// Title data: every configuration flattened (itself, then its nested records), entry by entry, in a
// collection "IGameDataModel" without a version.
Models::ModelCollectionDTO<Shared::IGameDataModel> MapTitleDataToGameData(
    const Sdk::OrderedMap<std::string>& data, LoggerPtr logger);

// The entry value of a record.
std::string ToEntryValue(const Shared::IModel& model);

}  // namespace Korvel::Services::PlayerRecordFormat
