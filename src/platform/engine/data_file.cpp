/*
 * Reads JSON data files and renames one that the reader refuses, so that the caller carries on
 * without it. ReadJson turns only a JsonException into nullopt; other exceptions pass through to
 * its caller.
 */
#include "platform/engine/data_file.h"

#include <string>

#include "platform/engine/engine_log.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/format.h"
#include "platform/runtime/json_reader.h"

namespace Platform::DataFile {

std::optional<JsonToken> ReadJson(const std::filesystem::path& file, std::uintmax_t maxBytes, std::string_view what) {
    try {
        return ReadJsonFile(file, maxBytes);
    } catch (const JsonException& error) {
        SetAside(file, what, error.Message());
        return std::nullopt;
    }
}

void SetAside(const std::filesystem::path& file, std::string_view what, std::string_view reason) {
    // The reason may quote the file's own text.
    const std::string line = std::string(what) + " " + file.string() + " could not be read (" +
                             BoundedText(reason) + ")";
    std::error_code error;
    std::filesystem::path aside;
    // With "state.json.unreadable-1" present, "state.json" becomes "state.json.unreadable-2".
    // symlink_status does not follow links, so even a dangling link counts as taken.
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".unreadable-" + std::to_string(n);
        if (std::filesystem::symlink_status(aside, error).type() == std::filesystem::file_type::not_found) {
            break;
        }
    }
    // On POSIX a rename replaces an existing target, which is why a free name is looked for first.
    std::filesystem::rename(file, aside, error);
    if (error) {
        EngineLog::Error(line + " and could not be moved aside: " + error.message() + ". Starting without it.");
        return;
    }
    EngineLog::Error(line + "; moved it to " + aside.string() + ". Starting without it.");
}

}  // namespace Platform::DataFile
