#include "platform/sdk/docstore/document_store.h"

#include <deque>
#include <map>
#include <optional>

#include "platform/runtime/exception.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/random.h"
#include "platform/sdk/backend/sqlite_connection.h"

namespace Platform::Sdk::DocStore {

namespace {

std::vector<std::string> Segments(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return segments;
}

// A document path has an even number of non-empty segments, a collection path an odd one.
void CheckPath(const std::string& path, bool document) {
    const auto segments = Segments(path);
    bool valid = !path.empty();
    for (const auto& segment : segments) {
        valid = valid && !segment.empty() && segment != "." && segment != "..";
    }
    valid = valid && (segments.size() % 2 == 0) == document;
    if (!valid) {
        throw ArgumentException(std::string("\"") + path + "\" is not a " + (document ? "document" : "collection") +
                                " path");
    }
}

std::string ParentOf(const std::string& documentPath) {
    return documentPath.substr(0, documentPath.rfind('/'));
}

std::string IdOf(const std::string& documentPath) {
    return documentPath.substr(documentPath.rfind('/') + 1);
}

}  // namespace

struct DocumentStore::State {
    struct Script {
        std::deque<std::string> failures;
        std::deque<TimeSpan> delays;
        int never = 0;
    };

    std::unique_ptr<Backend::SqliteConnection> db;
    std::map<std::string, Script> scripts;
    std::vector<std::string> callLog;
    // Calls that never answer; they hold nothing of the store.
    std::vector<std::shared_ptr<void>> unanswered;

    // A task that stays pending when the operation's next call is scripted never to answer.
    template <typename T>
    std::optional<Task<T>> Unanswered(const std::string& operation) {
        auto& script = scripts[operation];
        if (script.never == 0) {
            return std::nullopt;
        }
        --script.never;
        auto source = std::make_shared<TaskCompletionSource<T>>();
        unanswered.push_back(source);
        return source->GetTask();
    }

    explicit State(const std::filesystem::path& file) : db(std::make_unique<Backend::SqliteConnection>(file)) {
        db->Execute(
            "CREATE TABLE IF NOT EXISTS docstore_documents ("
            " path TEXT PRIMARY KEY, parent TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL)");
        db->Execute("CREATE INDEX IF NOT EXISTS docstore_documents_parent ON docstore_documents(parent)");
    }

    void Write(const std::string& path, const DocumentMap& data) {
        db->Prepare(
              "INSERT INTO docstore_documents(path, parent, id, data) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(path) DO UPDATE SET data = excluded.data")
            .Bind(1, path)
            .Bind(2, ParentOf(path))
            .Bind(3, IdOf(path))
            .Bind(4, EncodeDocument(data))
            .Run();
    }

    DocumentSnapshot Read(const std::string& path) {
        DocumentSnapshot snapshot{IdOf(path), path, false, {}};
        auto& statement = db->Prepare("SELECT data FROM docstore_documents WHERE path = ?").Bind(1, path);
        if (statement.Step()) {
            snapshot.Exists = true;
            std::string text = statement.Text(0);
            statement.Rewind();
            snapshot.Data = DecodeDocument(text);
        }
        return snapshot;
    }

    QuerySnapshot Query(const std::string& collection) {
        std::vector<std::pair<std::string, std::string>> rows;
        auto& statement =
            db->Prepare("SELECT path, data FROM docstore_documents WHERE parent = ? ORDER BY rowid").Bind(1, collection);
        while (statement.Step()) {
            rows.emplace_back(statement.Text(0), statement.Text(1));
        }
        QuerySnapshot query;
        for (auto& [path, text] : rows) {
            query.Documents.push_back({IdOf(path), path, true, DecodeDocument(text)});
        }
        return query;
    }
};

namespace {

// Runs after what the operation's script asks: a delay, a failure, or no answer at all.
Task<> Answer(std::shared_ptr<DocumentStore::State> state, std::string operation) {
    auto& script = state->scripts[operation];
    TimeSpan delay;
    if (!script.delays.empty()) {
        delay = script.delays.front();
        script.delays.pop_front();
    }
    std::string failure;
    bool failing = !script.failures.empty();
    if (failing) {
        failure = script.failures.front();
        script.failures.pop_front();
    }
    co_await NextFrame();
    if (delay > TimeSpan()) {
        co_await Delay(delay);
    }
    if (failing) {
        throw InvalidOperationException(failure);
    }
}

Task<DocumentSnapshot> RunGet(std::shared_ptr<DocumentStore::State> state, std::string path) {
    co_await Answer(state, "GetDocument");
    co_return state->Read(path);
}

Task<QuerySnapshot> RunQuery(std::shared_ptr<DocumentStore::State> state, std::string path) {
    co_await Answer(state, "GetCollection");
    co_return state->Query(path);
}

Task<> RunSet(std::shared_ptr<DocumentStore::State> state, std::string path, DocumentMap data) {
    co_await Answer(state, "SetDocument");
    state->Write(path, data);
}

Task<std::string> RunAdd(std::shared_ptr<DocumentStore::State> state, std::string collection, DocumentMap data) {
    co_await Answer(state, "AddDocument");
    std::string id = DocumentStore::NewDocumentId();
    state->Write(collection + "/" + id, data);
    co_return id;
}

}  // namespace

DocumentStore::DocumentStore() : DocumentStore(":memory:") {}

DocumentStore::DocumentStore(const std::filesystem::path& databaseFile)
    : state_(std::make_shared<State>(databaseFile)) {}

DocumentStore::~DocumentStore() = default;

Task<DocumentSnapshot> DocumentStore::GetDocument(std::string documentPath) {
    state_->callLog.push_back("GetDocument " + documentPath);
    CheckPath(documentPath, true);
    if (auto never = state_->Unanswered<DocumentSnapshot>("GetDocument")) {
        return *never;
    }
    return RunGet(state_, std::move(documentPath));
}

Task<QuerySnapshot> DocumentStore::GetCollection(std::string collectionPath) {
    state_->callLog.push_back("GetCollection " + collectionPath);
    CheckPath(collectionPath, false);
    if (auto never = state_->Unanswered<QuerySnapshot>("GetCollection")) {
        return *never;
    }
    return RunQuery(state_, std::move(collectionPath));
}

Task<> DocumentStore::SetDocument(std::string documentPath, DocumentMap data) {
    state_->callLog.push_back("SetDocument " + documentPath);
    CheckPath(documentPath, true);
    if (auto never = state_->Unanswered<void>("SetDocument")) {
        return *never;
    }
    return RunSet(state_, std::move(documentPath), std::move(data));
}

Task<std::string> DocumentStore::AddDocument(std::string collectionPath, DocumentMap data) {
    state_->callLog.push_back("AddDocument " + collectionPath);
    CheckPath(collectionPath, false);
    if (auto never = state_->Unanswered<std::string>("AddDocument")) {
        return *never;
    }
    return RunAdd(state_, std::move(collectionPath), std::move(data));
}

std::string DocumentStore::NewDocumentId() {
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local Random random;
    std::string id;
    for (int i = 0; i < 20; ++i) {
        id.push_back(Alphabet[random.Next(0, static_cast<int>(sizeof(Alphabet) - 1))]);
    }
    return id;
}

void DocumentStore::FailNext(const std::string& operation, std::string message, int times) {
    for (int i = 0; i < times; ++i) {
        state_->scripts[operation].failures.push_back(message);
    }
}

void DocumentStore::DelayNext(const std::string& operation, TimeSpan delay) {
    state_->scripts[operation].delays.push_back(delay);
}

void DocumentStore::NeverAnswerNext(const std::string& operation) {
    ++state_->scripts[operation].never;
}

const std::vector<std::string>& DocumentStore::CallLog() const {
    return state_->callLog;
}

}  // namespace Platform::Sdk::DocStore
