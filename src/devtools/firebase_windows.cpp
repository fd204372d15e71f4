/*
 * Runs the debug scene's windows: buttons bound in Awake start coroutines that call the document
 * store or the remote config, wait for the task to end, and put the outcome in a label or the log.
 * Test records pass through the firestore serializer on their way to and from the store. The
 * scene's references are filled by the prefab readers registered near the end, so StartDebugScene
 * registers them before it loads the scene. The document window also takes its store pointer in
 * Awake, which has to run before its operations.
 */
#include "devtools/firebase_windows.h"

#include <nlohmann/json.hpp>

#include "app/start_scene.h"
#include "devtools/firestore_serializer.h"
#include "foundation/serialization_extension.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/prefab_reader.h"
#include "platform/runtime/format.h"

namespace Korvel::Hacks {

namespace {

using Platform::EngineLog;
using Platform::Sdk::DocStore::DocumentStore;
using Platform::Sdk::RemoteConfig::RemoteConfig;

// Waits for the task without taking its outcome: the caller reads its status.
template <typename T>
Platform::Task<> Settled(Platform::Task<T> task) {
    // Faults and cancellations both leave co_await as exceptions. They are dropped here because
    // callers look at IsFaulted and IsCanceled on their own copy of the task, which relies on
    // copies sharing one state.
    try {
        co_await task;
    } catch (...) {
    }
}

// The null case matters for tasks that were canceled or otherwise ended with no stored exception.
std::string ExceptionText(const Platform::ExceptionPtr& error) {
    return error ? "Exception: " + error->ToString() : "No exception found";
}

template <typename T>
std::string FaultText(const Platform::Task<T>& task) {
    // The base exception is reported so that the log shows the underlying cause and not a wrapper
    // around it.
    const auto fault = task.Exception();
    return ExceptionText(fault ? fault->GetBaseException(fault) : nullptr);
}

// Whole milliseconds only: the division drops the rest, so anything shorter than one millisecond
// reads as 0.
std::string ElapsedMilliseconds(Platform::DateTime start) {
    return std::to_string((Platform::DateTime::UtcNow() - start).Ticks / Platform::TimeSpan::TicksPerMillisecond);
}

// A label that the prefab did not name stays null and is skipped, so an operation still runs and
// logs without it.
void Show(const Platform::Ref<Views::Engine::RichTextElement>& label, const std::string& text) {
    if (label) {
        label->SetText(Platform::String(text));
    }
}

// The action moves into the listener because it has to outlive this call. The actions bound in
// this file capture a raw this, so a component must stay alive while its buttons can fire and
// while an operation they started is running.
void Bind(const Platform::Ref<Views::Engine::ButtonElement>& button, std::function<Platform::Task<>()> action) {
    if (!button) {
        return;
    }
    button->AddListener(Views::Engine::ElementListener(
        [action = std::move(action)](Platform::String, Platform::CancellationToken) -> Platform::Task<bool> {
            // The listener's task ends only after the whole operation has ended. An exception from
            // the action passes to whoever awaits the listener, and true is then not returned.
            co_await action();
            co_return true;
        }));
}

}  // namespace

// Hides the listed windows before showing the starting one, so a StartingWindow that is also in
// Windows ends up visible. It should be in that list, since NavigateTo hides listed windows only.
void FirebaseMenu::Awake() {
    for (const auto& window : Windows) {
        if (window) {
            window->SetActive(false);
        }
    }
    if (StartingWindow) {
        StartingWindow->SetActive(true);
    }
    // The name is looked up in Windows on each click, so the list may change after Awake. With no
    // match the current window stays open; with two matches NavigateTo runs twice and the later
    // one stays visible. The captured pointer is good for the component's whole life because the
    // names passed below are string literals.
    const auto tab = [this](const Platform::Ref<Views::Engine::ButtonElement>& button, const char* window) {
        Bind(button, [this, window]() {
            for (const auto& candidate : Windows) {
                if (candidate && candidate->Name() == window) {
                    NavigateTo(candidate);
                }
            }
            return Platform::CompletedTask();
        });
    };
    tab(FirestoreButton, "FirebaseFirestoreWindow");
    tab(RemoteConfigButton, "FirebaseRemoteConfigWindow");
}

// A null target hides the listed windows and shows none. Hiding comes first, so a target that is
// itself in Windows is switched back on.
void FirebaseMenu::NavigateTo(const Platform::Ref<Platform::SceneObject>& target) {
    for (const auto& window : Windows) {
        if (window) {
            window->SetActive(false);
        }
    }
    if (target) {
        target->SetActive(true);
    }
}

void FirebaseMenu::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(StartingWindow);
    // The loop goes by reference so that the visitor gets the list's own slots and not copies. A
    // new reference member has to be added here as well as in the prefab reader below.
    for (auto& window : Windows) {
        visitor.Visit(window);
    }
    visitor.Visit(FirestoreButton);
    visitor.Visit(RemoteConfigButton);
}

// The operations use Instance without a check, so none of them may be called before this has run.
void FirebaseFirestoreWindow::Awake() {
    Instance = &DocumentStore::Current();
    Bind(GetAllPlayerDataButton, [this] { return GetAllPlayerData(); });
    Bind(SetAllPlayerDataButton, [this] { return SetAllPlayerData(); });
    Bind(ResetPlayerDataButton, [this] { return ResetPlayerData(); });
}

// Instance is left out because it is no scene reference; Awake sets it for each component.
void FirebaseFirestoreWindow::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(AllPlayerDataText);
    visitor.Visit(GetAllPlayerDataButton);
    visitor.Visit(SetAllPlayerDataButton);
    visitor.Visit(ResetPlayerDataButton);
}

TestMergeItem FirebaseFirestoreWindow::CreateTestMergeItem() {
    // Called five times below, once for Nested and twice each for the list and the map. Each call
    // reads the clock, so the times inside one item can differ slightly.
    const auto nested = [] { return NestedField{69, {1, 2, 3}, Platform::DateTime::UtcNow()}; };
    TestMergeItem item;
    item.Id = "SomeMergeItem";
    item.Level = 69;
    item.Nested = nested();
    item.SemanticVersion = {1, 2, 3};
    item.NestedList = Platform::List<NestedField>(std::vector<NestedField>{nested(), nested()});
    item.NestedMap.emplace("NestedMapKey1", nested());
    item.NestedMap.emplace("NestedMapKey2", nested());
    item.TestArray = Platform::Array<Platform::String>(std::vector<Platform::String>{"TestArray1", "TestArray2"});
    item.TestBool = true;
    item.TestDouble = 69.69;
    // The nearest float to 69.69 is 69.69000244140625, and that is the number the document holds
    // after widening, unlike TestDouble.
    item.TestFloat = 69.69f;
    item.TestList = Platform::List<Platform::String>(std::vector<Platform::String>{"TestList1", "TestList2"});
    // Larger than the 32-bit maximum of 2147483647, so a path that cut integers to 32 bits would
    // show up in the record read back.
    item.TestLong = 696969696969;
    item.TestMap.emplace("TestMapKey1", "TestMapValue1");
    item.TestMap.emplace("TestMapKey2", "TestMapValue2");
    item.Time = Platform::DateTime::UtcNow();
    return item;
}

namespace {

// The task and the label are taken by value because a coroutine keeps its parameters in its own
// frame across the wait. On failure the label keeps its old text and only the log tells of it.
Platform::Task<> ShowPlayerDocument(Platform::Task<Platform::Sdk::DocStore::DocumentSnapshot> read,
                                    Platform::Ref<Views::Engine::RichTextElement> label) {
    co_await Settled(read);
    if (read.IsFaulted() || read.IsCanceled()) {
        EngineLog::Error("Unable to read the TestUser document. " + FaultText(read));
        co_return;
    }
    const std::string json = FirebaseExtensions::ToJson(read.Result().ToDictionary());
    EngineLog::Info("Snapshot data for TestUser document: " + json);
    Show(label, json);
}

// One document that does not fit is logged and replaced by a marker record, and the loop goes on,
// so the combined output has an entry for it too.
Platform::Task<> LogBoardDocuments(Platform::Task<Platform::Sdk::DocStore::QuerySnapshot> query,
                                   Platform::DateTime start) {
    co_await Settled(query);
    if (query.IsFaulted() || query.IsCanceled()) {
        EngineLog::Error("Unable to read the MetaMergeBoard documents. " + FaultText(query));
        co_return;
    }
    const auto serializer = FirebaseExtensions::GetOrCreateFirestoreSerializer<TestMergeItem>();
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const auto& document : query.Result().Documents) {
        TestMergeItem item;
        if (!serializer->TryCreateGenericObjectFromDictionary(document.ToDictionary(), item)) {
            EngineLog::Error("Error converting snapshot. Error: the document " + document.Id +
                             " holds values that do not fit a TestMergeItem");
            // A failed fill may have set the members that did fit. Starting again from an empty
            // item keeps such leftovers out of the marker, which carries just the document's id
            // and a Level of -1.
            item = TestMergeItem();
            item.Id = Platform::String(document.Id);
            item.Level = -1;
        }
        const std::string json = Shared::SerializationExtension::ToJson(item);
        EngineLog::Info("Snapshot data for inner document " + document.Id + ": " + json);
        // The text is parsed again so that the record nests as an object in the combined dump
        // instead of as one escaped string. The ordered JSON type keeps the documents in query
        // order.
        all[document.Id] = nlohmann::ordered_json::parse(json);
    }
    EngineLog::Info("Snapshot data for inner document MetaMergeBoard document: " + all.dump(2));
    EngineLog::Info("Time elapsed: " + ElapsedMilliseconds(start) + "ms");
}

}  // namespace

// Issues both store requests before awaiting either. Each helper logs the failure of its own
// request, so a failed player read does not keep the board documents out of the log. The paths are
// DevPlayerData/TestUser and, below it, DevPlayerData/TestUser/MetaMergeBoard.
Platform::Task<> FirebaseFirestoreWindow::GetAllPlayerData() {
    const std::string user = std::string(CollectionId) + "/" + UserDocumentId;
    auto read = Instance->GetDocument(user);
    // Taken after the player read was issued and just before the query, so the logged time covers
    // the query and the conversion and logging of its records.
    const Platform::DateTime start = Platform::DateTime::UtcNow();
    auto query = Instance->GetCollection(user + "/" + BoardCollectionId);
    auto shown = ShowPlayerDocument(read, AllPlayerDataText);
    auto logged = LogBoardDocuments(query, start);
    co_await shown;
    co_await logged;
}

// The document id is fixed, so pressing the button again writes to the same document, whereas
// ResetPlayerData adds another one each time. The map is built before the clock is read, which
// keeps conversion out of the logged time.
Platform::Task<> FirebaseFirestoreWindow::SetAllPlayerData() {
    const DocumentMap map = FirebaseExtensions::FromObject(CreateTestMergeItem());
    const Platform::DateTime start = Platform::DateTime::UtcNow();
    auto write = Instance->SetDocument(std::string(CollectionId) + "/" + UserDocumentId + "/" + BoardCollectionId +
                                           "/" + TestDocumentId,
                                       map);
    co_await Settled(write);
    if (write.IsFaulted() || write.IsCanceled()) {
        EngineLog::Error("Set player data failed. " + FaultText(write));
        co_return;
    }
    EngineLog::Info("Set player data - Time elapsed: " + ElapsedMilliseconds(start) + "ms");
}

// Deletes nothing: the documents already on the board stay. An empty map has no value that could
// fail to fit, so GetAllPlayerData later logs such a document as a record of default values, with
// Level 0.
Platform::Task<> FirebaseFirestoreWindow::ResetPlayerData() {
    const Platform::DateTime start = Platform::DateTime::UtcNow();
    auto write = Instance->AddDocument(std::string(CollectionId) + "/" + UserDocumentId + "/" + BoardCollectionId, {});
    co_await Settled(write);
    if (write.IsFaulted() || write.IsCanceled()) {
        EngineLog::Error("Reset player data failed. " + FaultText(write));
        co_return;
    }
    EngineLog::Info("Reset player data - Time elapsed: " + ElapsedMilliseconds(start) + "ms");
}

void FirebaseRemoteConfigWindow::Awake() {
    Bind(InitLocalConfigButton, [this] { return InitLocalConfig(); });
    Bind(InitRemoteConfigButton, [this] { return InitRemoteConfig(); });
    // Clearing is synchronous, so a finished task is returned to suit the signature that Bind
    // expects.
    Bind(ClearCachedConfigsButton, [this] {
        ClearCachedConfigs();
        return Platform::CompletedTask();
    });
}

void FirebaseRemoteConfigWindow::VisitReferences(Platform::ReferenceVisitor& visitor) {
    visitor.Visit(LocalConfigText);
    visitor.Visit(RemoteConfigText);
    visitor.Visit(InitLocalConfigButton);
    visitor.Visit(InitRemoteConfigButton);
    visitor.Visit(ClearCachedConfigsButton);
}

// For the key test_int, an initial value of 1 and an actual value of 5, the line is "test_int: 1 -
// 5".
std::string FirebaseRemoteConfigWindow::CreateComparedValue(const std::string& key, const std::string& initial,
                                                            const std::string& actual) {
    return Platform::Format("{0}: {1} - {2}\n", key, initial, actual);
}

// Mind the argument order: the float key comes after its two values, while the other three keys
// come before theirs. The output starts with a heading such as "Local Config:" and then has one
// line each for the string, integer, float and bool.
std::string FirebaseRemoteConfigWindow::CreateConfigText(const std::string& configType, const std::string& strKey,
                                                         const std::string& initialStr, const std::string& str,
                                                         const std::string& intKey, int32_t initialInt, int32_t value,
                                                         float initialFloat, float floatValue,
                                                         const std::string& floatKey, const std::string& boolKey,
                                                         bool initialBool, bool boolValue) {
    return configType + " Config:\n" + CreateComparedValue(strKey, initialStr, str) +
           CreateComparedValue(intKey, std::to_string(initialInt), std::to_string(value)) +
           CreateComparedValue(floatKey, Platform::Format("{0}", initialFloat), Platform::Format("{0}", floatValue)) +
           CreateComparedValue(boolKey, Platform::Format("{0}", initialBool), Platform::Format("{0}", boolValue));
}

// The configType argument only changes the heading. Both callers read the same four keys from the
// shared config, so what is shown depends on which values are in force at that moment. Exceptions
// are left to the callers, which catch them and put them in their label.
std::string FirebaseRemoteConfigWindow::ReadValues(const std::string& configType) const {
    const RemoteConfig& config = RemoteConfig::Current();
    const std::string text = config.GetValue(StrKey).StringValue();
    const int64_t number = config.GetValue(IntKey).LongValue();
    const double real = config.GetValue(FloatKey).DoubleValue();
    const bool flag = config.GetValue(BoolKey).BooleanValue();
    // A value that does not fit the window's field is refused rather than cut to fit.
    if (number < INT32_MIN || number > INT32_MAX) {
        // The first refused value above the range is 2147483648; a plain cast would show a
        // different number as if it were the configured one.
        throw Platform::OverflowException("The value of " + std::string(IntKey) + " does not fit an Int32");
    }
    // The default 1.1f was widened to a double when it was set and narrows back to the same float
    // here, so an unchanged default prints alike in both columns.
    return CreateConfigText(configType, StrKey, InitialStrValue, text, IntKey, InitialIntValue,
                            static_cast<int32_t>(number), InitialFloatValue, static_cast<float>(real), FloatKey,
                            BoolKey, InitialBoolValue, flag);
}

namespace {

// Logs first, so the message is kept even when the label is null.
void Report(const Platform::Ref<Views::Engine::RichTextElement>& label, const std::string& text) {
    EngineLog::Error(text);
    Show(label, text);
}

}  // namespace

// Two try blocks divide the work: the first catches what SetDefaultsAsync throws while it is being
// called, the second catches the fault of the finished task and errors from reading the values.
// The defaults have to be in place before ReadValues, hence the wait between them.
Platform::Task<> FirebaseRemoteConfigWindow::InitLocalConfig() {
    EngineLog::Info("InitLocalConfig");
    Show(LocalConfigText, "Loading...");
    Platform::Task<> defaults;
    try {
        // The integer and the float are widened to match the LongValue and DoubleValue calls in
        // ReadValues, which narrows them again.
        defaults = RemoteConfig::Current().SetDefaultsAsync(
            {{StrKey, std::string(InitialStrValue)},
             {IntKey, int64_t{InitialIntValue}},
             {FloatKey, static_cast<double>(InitialFloatValue)},
             {BoolKey, InitialBoolValue}});
    } catch (const std::exception& error) {
        Report(LocalConfigText, Platform::Format("Error in {0}. Exception: {1}", "InitLocalConfig", error));
        co_return;
    }
    co_await Settled(defaults);
    try {
        // Result is called only because it throws the stored error of a faulted task, which sends
        // that error to the catch below.
        if (defaults.IsFaulted()) {
            defaults.Result();
        }
        Show(LocalConfigText, ReadValues("Local"));
    } catch (const std::exception& error) {
        Report(LocalConfigText, Platform::Format("Error in {0}. Exception: {1}", "SetDefaultsAsync", error));
    }
}

// Works in a fixed order: fetch, check the fetch status, activate, then read. A fetch task that is
// canceled or faulted ends the run before activation, while an unsuccessful status or a faulted
// activation is reported and the values are still read and shown.
Platform::Task<> FirebaseRemoteConfigWindow::InitRemoteConfig() {
    EngineLog::Info("InitRemoteConfig");
    Show(RemoteConfigText, "Loading...");
    RemoteConfig& config = RemoteConfig::Current();
    Platform::Task<> fetch;
    try {
        fetch = config.FetchAsync(Platform::TimeSpan());
    } catch (const std::exception& error) {
        Report(RemoteConfigText, Platform::Format("Error in {0}. Exception: {1}", "InitRemoteConfig", error));
        co_return;
    }
    co_await Settled(fetch);
    if (fetch.IsCanceled()) {
        Report(RemoteConfigText, "FetchAsync not completed.");
        co_return;
    }
    if (fetch.IsFaulted()) {
        Report(RemoteConfigText, "FetchAsync not completed successfully. " + FaultText(fetch));
        co_return;
    }
    // Kept until the end because each Show replaces the label's whole text; without it the final
    // values would wipe out the fetch failure.
    std::string status;
    // Declared outside the try block because the task is awaited and examined after it.
    Platform::Task<bool> activate;
    try {
        const auto info = config.Info();
        if (info.LastFetchStatus != Platform::Sdk::RemoteConfig::FetchStatus::Success) {
            status = Platform::Format("Fetch was unsuccessful {0}: {1}. {2}: {3}", "LastFetchStatus",
                                      ToString(info.LastFetchStatus), "LastFetchFailureReason",
                                      ToString(info.LastFetchFailureReason));
            Report(RemoteConfigText, status);
        }
        activate = config.ActivateAsync();
    } catch (const std::exception& error) {
        Report(RemoteConfigText, Platform::Format("Error in {0}. Exception: {1}", "FetchAsync", error));
        co_return;
    }
    co_await Settled(activate);
    if (activate.IsCanceled()) {
        Report(RemoteConfigText, "ActivateAsync not completed.");
        co_return;
    }
    // The final label lists the fetch status if there was a problem, then an activation fault if
    // there was one, then the "Remote Config:" block.
    std::string shown = status.empty() ? "" : status + "\n";
    // No return here, unlike for a canceled activation: the values in force can still be read. The
    // bool that activation yields is not looked at, so the text is the same for true and false.
    if (activate.IsFaulted()) {
        const std::string fault = "ActivateAsync not completed successfully. " + FaultText(activate);
        Report(RemoteConfigText, fault);
        shown += fault + "\n";
    }
    try {
        // Remote values, so the label says so.
        Show(RemoteConfigText, shown + ReadValues("Remote"));
    } catch (const std::exception& error) {
        Report(RemoteConfigText, Platform::Format("Error in {0}. Exception: {1}", "ActivateAsync", error));
    }
}

// Only the file on disk is removed. The config object is handed over as const and keeps the values
// it already holds, which is why the text asks for a restart.
void FirebaseRemoteConfigWindow::ClearCachedConfigs() {
    Show(LocalConfigText, "Cached configs cleared - Restart and init local config to see changes.");
    FirebaseExtensions::ClearCachedConfigs(RemoteConfig::Current());
}

namespace {

using Json = nlohmann::ordered_json;

// A key that is absent from the JSON leaves the field as it was, normally null, and Bind and Show
// then skip it silently. A misspelled name therefore gives a dead button or label, not an error.
// The context keeps the reference pending, so the field must not move until the prefab has been
// read.
template <typename T>
void Read(const Json& f, const char* name, Platform::Ref<T>& field, Platform::PrefabReadContext& ctx) {
    if (const auto found = f.find(name); found != f.end()) {
        ctx.Reference(field, *found);
    }
}

}  // namespace

void RegisterFirebaseWindowPrefabComponents() {
    using Platform::PrefabReadContext;
    using Platform::PrefabReader;
    // The menu's name stands for the whole group, since the four components are registered
    // together. A component added to this function is covered by the same check.
    if (PrefabReader::IsRegistered("FirebaseMenu")) {
        return;
    }
    PrefabReader::RegisterComponent<FirebaseMenu>("FirebaseMenu", [](FirebaseMenu& c, const Json& f,
                                                                     PrefabReadContext& ctx) {
        Read(f, "StartingWindow", c.StartingWindow, ctx);
        Read(f, "FirestoreButton", c.FirestoreButton, ctx);
        Read(f, "RemoteConfigButton", c.RemoteConfigButton, ctx);
        if (const auto windows = f.find("Windows"); windows != f.end()) {
            // Sized once: the pending references point into the list.
            c.Windows.resize(windows->size());
            // Filled by index so that the list keeps the JSON order, which decides the last match
            // when two windows share a name.
            for (std::size_t i = 0; i < windows->size(); ++i) {
                ctx.Reference(c.Windows[i], (*windows)[i]);
            }
        }
    });
    PrefabReader::RegisterComponent<FirebaseFirestoreWindow>(
        "FirebaseFirestoreWindow", [](FirebaseFirestoreWindow& c, const Json& f, PrefabReadContext& ctx) {
            Read(f, "AllPlayerDataText", c.AllPlayerDataText, ctx);
            Read(f, "GetAllPlayerDataButton", c.GetAllPlayerDataButton, ctx);
            Read(f, "SetAllPlayerDataButton", c.SetAllPlayerDataButton, ctx);
            Read(f, "ResetPlayerDataButton", c.ResetPlayerDataButton, ctx);
        });
    PrefabReader::RegisterComponent<FirebaseRemoteConfigWindow>(
        "FirebaseRemoteConfigWindow", [](FirebaseRemoteConfigWindow& c, const Json& f, PrefabReadContext& ctx) {
            Read(f, "LocalConfigText", c.LocalConfigText, ctx);
            Read(f, "RemoteConfigText", c.RemoteConfigText, ctx);
            Read(f, "InitLocalConfigButton", c.InitLocalConfigButton, ctx);
            Read(f, "InitRemoteConfigButton", c.InitRemoteConfigButton, ctx);
            Read(f, "ClearCachedConfigsButton", c.ClearCachedConfigsButton, ctx);
        });
    // It has no fields to fill, but its name is registered all the same so that the reader knows
    // the component when it meets it.
    PrefabReader::RegisterComponent<FirebaseAuthenticationWindow>(
        "FirebaseAuthenticationWindow", [](FirebaseAuthenticationWindow&, const Json&, PrefabReadContext&) {});
}

// Registration comes before the load because the components must be known by name when the scene's
// prefab is read. Repeated starts do not register this file's components twice.
Platform::Task<Platform::Ref<Platform::SceneObject>> StartDebugScene(Platform::Addressables& content) {
    Services::StartScene::RegisterPrefabComponents();
    RegisterFirebaseWindowPrefabComponents();
    Platform::AsyncOperationHandle handle = content.LoadAssetAsync<Platform::SceneObject>(DebugSceneKey);
    co_await handle.Completion();
    // Completion only says that the load has ended, not how, so the status is checked before the
    // result is used.
    if (handle.Status() != Platform::AsyncOperationStatus::Succeeded) {
        throw Platform::FormatException(std::string("The debug scene \"") + DebugSceneKey +
                                        "\" could not be loaded: " + handle.Error());
    }
    const auto scene = std::dynamic_pointer_cast<Platform::SceneObject>(handle.Result());
    co_return Platform::SceneObject::Instantiate(*scene);
}

}  // namespace Korvel::Hacks
