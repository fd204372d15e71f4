/*
 * Builds the JSON text of the whole database by appending to a single string. Three levels are
 * written: the map, a table for each record type, and the records keyed by Id. The map and table
 * braces are put together by hand, while WriteJson produces each record.
 */
#include <string>

#include "data/in_memory_database.h"
#include "platform/runtime/json_writer.h"

namespace Korvel::Services {

namespace {

constexpr const char* TableTypeName =
    "System.Collections.Generic.Dictionary`2[[System.String, mscorlib],[Korvel.Shared.IModel, Korvel.Shared]], "
    "mscorlib";
// The inner dictionary named here must stay the same type as TableTypeName.
constexpr const char* MapTypeName =
    "System.Collections.Generic.Dictionary`2[[System.Type, mscorlib],[System.Collections.Generic.Dictionary`2[["
    "System.String, mscorlib],[Korvel.Shared.IModel, Korvel.Shared]], mscorlib]], mscorlib";

// The leading comma needs no first-member case, because both kinds of object that use it already
// open with a "$type" member.
void AppendMember(std::string& out, const std::string& name) {
    out += ',';
    Platform::JsonText::AppendQuoted(out, name);
    out += ':';
}

}  // namespace

// One line: the map of tables in creation order, each table's records in table order, every object
// with its "$type".
std::string InMemoryDatabase::GetStateJson() {
    const Platform::JsonWriteOptions compact{.TypeNames = true, .Indented = false};
    std::string out = "{\"$type\":";
    Platform::JsonText::AppendQuoted(out, MapTypeName);
    state_->StateDictionary.ForEach([&](Shared::ModelType type, const std::shared_ptr<Table>& table) {
        AppendMember(out, type->TypeName());
        out += "{\"$type\":";
        Platform::JsonText::AppendQuoted(out, TableTypeName);
        table->Records.ForEach([&](const Platform::String& id, const StoredRecord& record) {
            AppendMember(out, id.Value());
            out += Platform::WriteJson(*record.Box.Type(), record.Box.Data(), compact);
        });
        out += '}';
    });
    out += '}';
    return out;
}

}  // namespace Korvel::Services
