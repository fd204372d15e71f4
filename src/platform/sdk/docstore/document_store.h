#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/task.h"
#include "platform/runtime/time_span.h"
#include "platform/sdk/docstore/document_value.h"
#include "platform/sdk/sdk_instance.h"

namespace Platform::Sdk::Backend {
class SqliteConnection;
}

// The cloud document store's stand-in: collections of documents, each a map of plain values,
// addressed by paths "collection/document/sub-collection/document". The embedded backend keeps
// them in its SQLite file; without one they live in memory.
namespace Platform::Sdk::DocStore {

struct DocumentSnapshot {
    std::string Id;
    std::string Path;
    bool Exists = false;
    DocumentMap Data;

    // The data; an absent document gives an empty map.
    const DocumentMap& ToDictionary() const { return Data; }
};

struct QuerySnapshot {
    // In the order they were first written.
    std::vector<DocumentSnapshot> Documents;
};

class DocumentStore : public SdkInstance<DocumentStore> {
public:
    // A private store in memory.
    DocumentStore();
    // Opens (creating its tables in) the SQLite file; the backend emulator's file in the program.
    explicit DocumentStore(const std::filesystem::path& databaseFile);
    ~DocumentStore();
    DocumentStore(const DocumentStore&) = delete;
    DocumentStore& operator=(const DocumentStore&) = delete;

    // Every operation answers on a later frame, as a remote store does; a scripted failure faults
    // it with InvalidOperationException. A malformed path throws ArgumentException at once.
    Task<DocumentSnapshot> GetDocument(std::string documentPath);
    Task<QuerySnapshot> GetCollection(std::string collectionPath);
    // Replaces the whole document.
    Task<> SetDocument(std::string documentPath, DocumentMap data);
    // A new document with an automatic id in the collection; answers its id.
    Task<std::string> AddDocument(std::string collectionPath, DocumentMap data);

    // 20 letters and digits, the store's automatic form.
    static std::string NewDocumentId();

    // --- Scripting, by operation name ("GetDocument", "GetCollection", "SetDocument", "AddDocument").
    void FailNext(const std::string& operation, std::string message, int times = 1);
    // The next call waits this long on the frame clock before it runs.
    void DelayNext(const std::string& operation, TimeSpan delay);
    // The next call never answers.
    void NeverAnswerNext(const std::string& operation);
    // "Operation path" per call, in arrival order.
    const std::vector<std::string>& CallLog() const;

    // The tables and scripts; pending calls hold it, so a store let go of mid-call frees it only
    // after they end.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace Platform::Sdk::DocStore
