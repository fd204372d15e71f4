#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/object.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/task.h"

namespace Platform {

enum class AsyncOperationStatus { None, Succeeded, Failed };

namespace detail {
struct AddressableOperation;
}
class ScriptableLoadContext;

// The handle of one content operation. It completes on a later frame than the one that started it;
// a failed operation holds no result and an error text naming the key.
class AsyncOperationHandle {
public:
    AsyncOperationHandle() = default;
    explicit AsyncOperationHandle(std::shared_ptr<detail::AddressableOperation> operation)
        : operation_(std::move(operation)) {}

    bool IsValid() const { return operation_ != nullptr; }
    bool IsDone() const;
    AsyncOperationStatus Status() const;
    // The loaded object (a template scene object or an asset); null until done and on failure.
    std::shared_ptr<Object> Result() const;
    const std::string& Error() const;
    const std::string& Key() const;
    // Completes when the operation is done, successfully or not.
    Task<> Completion() const;

    bool operator==(const AsyncOperationHandle& other) const { return operation_ == other.operation_; }

private:
    friend class Addressables;
    std::shared_ptr<detail::AddressableOperation> operation_;
};

// The addressable content system: keys map to files under the content folder through the
// catalogue file ("catalog.json": {"Entries": {"key": {"Path": "prefabs/x.json", "Type": "Prefab"}}},
// types Prefab, SpriteAtlas, Text, Sprite, ScriptableObject (configuration assets, scriptable_object.h)).
// Loads complete on a later frame; each loaded asset is counted by the handles that hold it, and
// UnloadUnusedAssets frees those that no handle holds.
class Addressables {
public:
    static constexpr const char* CatalogFileName = "catalog.json";

    Addressables(std::filesystem::path contentFolder, FrameScheduler& scheduler);
    ~Addressables();
    Addressables(const Addressables&) = delete;
    Addressables& operator=(const Addressables&) = delete;

    // Reads the catalogue; the handle fails when it is missing or malformed.
    AsyncOperationHandle InitializeAsync();
    bool IsInitialized() const { return initialized_; }

    // Loads the asset of `key` as `expected` (Object accepts anything). Fails for an unknown key, an
    // unreadable or malformed file, or an asset of another type. Initialises first when needed.
    AsyncOperationHandle LoadAssetAsync(const std::string& key, std::function<bool(const Object&)> accepts,
                                        std::string expectedTypeName);
    template <typename T>
    AsyncOperationHandle LoadAssetAsync(const std::string& key) {
        return LoadAssetAsync(
            key, [](const Object& object) { return dynamic_cast<const T*>(&object) != nullptr; },
            ShortTypeName(typeid(T)));
    }
    // Gives the handle's hold on its asset back; a second release of one handle does nothing.
    void Release(AsyncOperationHandle& handle);
    // Frees every loaded asset that no handle holds; handles to them test null afterwards.
    int UnloadUnusedAssets();

    int LoadedAssetCount() const { return static_cast<int>(loaded_.size()); }
    int HeldCount(const std::string& key) const;
    // Frames between the start of an operation and its completion (at least 1).
    void SetCompletionFrames(int frames) { completionFrames_ = frames < 1 ? 1 : frames; }

    // The content system installed by the innermost Scope; throws when there is none.
    static Addressables& Current();
    class Scope {
    public:
        explicit Scope(Addressables& content);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Addressables* previous_;
    };

private:
    struct CatalogEntry {
        std::filesystem::path path;
        std::string type;
    };
    struct LoadedAsset {
        std::shared_ptr<Object> asset;
        int holders = 0;
        // The keys a configuration asset refers to; it holds each once until it is freed.
        std::vector<std::string> references;
    };

    Task<> Run(std::shared_ptr<detail::AddressableOperation> operation);
    void Complete(detail::AddressableOperation& operation);
    // Empty on success, else why the catalogue could not be read.
    std::string ReadCatalog();
    class ReferenceLoader;
    std::shared_ptr<Object> ReadAsset(const std::string& key, const CatalogEntry& entry,
                                      ScriptableLoadContext& context);
    LoadedAsset LoadFile(const std::string& key, const CatalogEntry& entry);
    // `loading` holds the keys whose configuration assets are being read, outermost first.
    LoadedAsset LoadFile(const std::string& key, const CatalogEntry& entry,
                         std::vector<std::string>& loading);

    std::filesystem::path folder_;
    FrameScheduler& scheduler_;
    int completionFrames_ = 1;
    bool initialized_ = false;
    std::map<std::string, CatalogEntry> catalog_;
    std::map<std::string, LoadedAsset> loaded_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Platform
