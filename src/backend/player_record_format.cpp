/*
 * Turns the stored texts of user data and title data into typed records, and a single record back
 * into entry text, with the type name inside the JSON.
 */
#include "backend/player_record_format.h"

namespace Korvel::Services::PlayerRecordFormat {

std::vector<std::string> SelectUserDataJson(const Sdk::OrderedMap<Sdk::UserDataRecord>& data) {
    std::vector<std::string> values;
    values.reserve(data.size());
    for (const auto& [key, record] : data) {
        values.push_back(record.Value);
    }
    return values;
}

Models::ModelCollectionDTO<Shared::IGameDataModel> MapTitleDataToGameData(
    const Sdk::OrderedMap<std::string>& data, LoggerPtr logger) {
    std::vector<std::string> values;
    for (const auto& [key, value] : data) {
        values.push_back(value);
    }
    std::vector<Shared::Boxed<Shared::IGameDataModel>> flattened;
    // ReadRecords has already dropped null boxes, so each configuration can be dereferenced here
    // without a check.
    for (const auto& configuration : ReadRecords<Shared::IGameDataModel>(values, logger)) {
        for (const auto& record : configuration->Flatten()) {
            flattened.push_back(record);
        }
    }
    Models::ModelCollectionDTO<Shared::IGameDataModel> collection;
    collection.Models = Platform::Array<Shared::Boxed<Shared::IGameDataModel>>(std::move(flattened));
    collection.SetId(KindName<Shared::IGameDataModel>());
    return collection;
}

// The type name in the text is what lets ReadRecords rebuild the concrete record, as it never sees
// the entry's key.
std::string ToEntryValue(const Shared::IModel& model) {
    return Shared::SerializationExtension::ToJsonWithType(Shared::ModelBox::CopyOf(model));
}

}  // namespace Korvel::Services::PlayerRecordFormat
