/*
 * Turns catalogue keys into loaded objects, counts who holds them and frees those nobody holds.
 * LoadAssetAsync and InitializeAsync create a shared operation, and Run waits some frames before
 * Complete reads the catalogue if needed, finds or reads the asset and records the outcome that
 * the handles show. Reading one asset can pull in others through ReferenceLoader, which adds a
 * hold for each reference, so holders counts handles and referring assets alike. Release only
 * lowers that count; objects stay loaded until UnloadUnusedAssets runs. Current answers the
 * content system that a live Scope has installed.
 */
#include "platform/engine/addressables.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/assets.h"
#include "platform/engine/audio.h"
#include "platform/engine/built_in_resources.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/prefab_reader.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scriptable_object.h"
#include "platform/runtime/json_reader.h"
#include "platform/ui/graphic.h"

namespace Platform {

namespace detail {

// The state shared by the Run coroutine and the copies of a handle. Both keep it through a
// shared_ptr, so a handle can still be asked after the content system is gone.
struct AddressableOperation {
    enum class Kind { Initialize, Load };
    Kind kind = Kind::Load;
    std::string key;
    std::function<bool(const Object&)> accepts;
    // Used only for the error text; the type test itself is `accepts`, and an empty `accepts`
    // takes any object.
    std::string expectedTypeName;
    bool done = false;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::shared_ptr<Object> result;
    std::string error;
    // True while this operation is counted in its asset's holders, so that Release gives back
    // exactly what Complete took.
    bool holds = false;
    bool released = false;
    TaskCompletionSource<> completion;
};

}  // namespace detail

namespace {

using Json = nlohmann::ordered_json;

// Error and Key return references, so an invalid handle needs a string that outlives the call.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

// Awaiting this puts the coroutine in the scheduler's queue. await_ready answers false so that the
// wait is not skipped, which keeps a load from completing inside the call that started it.
struct FrameOf {
    FrameScheduler& scheduler;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const { scheduler.Enqueue(handle); }
    void await_resume() const noexcept {}
};

// `ok` tells whether the file opened, so an empty file gives empty text with `ok` true. Binary
// mode keeps the bytes unchanged, which WAV data needs.
std::string ReadText(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) {
        return {};
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

Rect ReadRect(const Json& node) {
    if (!node.contains("Rect")) {
        return {};
    }
    const Json& rect = node["Rect"];
    if (!rect.is_array() || rect.size() != 4) {
        throw FormatException("Expected \"Rect\": [x, y, width, height].");
    }
    return {rect[0].get<float>(), rect[1].get<float>(), rect[2].get<float>(), rect[3].get<float>()};
}

SpriteBorder ReadBorder(const Json& node) {
    if (!node.contains("Border")) {
        return {};
    }
    const Json& border = node["Border"];
    if (!border.is_array() || border.size() != 4) {
        throw FormatException("Expected \"Border\": [left, bottom, right, top].");
    }
    return {border[0].get<float>(), border[1].get<float>(), border[2].get<float>(), border[3].get<float>()};
}

// A texture named next to its description file; a name reaching outside the content is refused.
std::filesystem::path TextureBeside(const std::filesystem::path& description, const Json& node) {
    if (!node.contains("Texture")) {
        return {};
    }
    const std::filesystem::path name = node["Texture"].get<std::string>();
    // Normalising first exposes a climb hidden in the middle: "a/../../x.png" becomes "../x.png"
    // and is refused, while "a/../x.png" becomes "x.png" and passes. Any name that then begins
    // with two dots is refused too.
    if (name.is_absolute() || name.lexically_normal().string().starts_with("..")) {
        throw FormatException("The texture \"" + name.string() + "\" lies outside the content folder.");
    }
    return description.parent_path() / name;
}

}  // namespace

bool AsyncOperationHandle::IsDone() const {
    return operation_ && operation_->done;
}
AsyncOperationStatus AsyncOperationHandle::Status() const {
    return operation_ ? operation_->status : AsyncOperationStatus::None;
}
// The operation keeps its pointer after UnloadUnusedAssets has freed the object, so the freed mark
// has to be tested here for handles to answer null.
std::shared_ptr<Object> AsyncOperationHandle::Result() const {
    if (!operation_ || !operation_->result || operation_->result->IsFreed()) {
        return nullptr;
    }
    return operation_->result;
}
const std::string& AsyncOperationHandle::Error() const {
    return operation_ ? operation_->error : EmptyText();
}
const std::string& AsyncOperationHandle::Key() const {
    return operation_ ? operation_->key : EmptyText();
}
// A handle without an operation gives a finished task, so awaiting it does not wait for a
// completion that cannot come.
Task<> AsyncOperationHandle::Completion() const {
    if (!operation_) {
        return CompletedTask();
    }
    return operation_->completion.GetTask();
}

namespace {

// Returns a reference to the pointer itself so that Scope can replace it as well as read it.
Addressables*& InstalledContent() {
    static Addressables* installed = nullptr;
    return installed;
}

}  // namespace

Addressables& Addressables::Current() {
    if (Addressables* content = InstalledContent()) {
        return *content;
    }
    throw InvalidOperationException("No addressable content system is installed.");
}

// The earlier content is saved before the new one is installed, which lets scopes nest. They must
// end in reverse order of creation, or the pointer goes back to the wrong content.
Addressables::Scope::Scope(Addressables& content) : previous_(InstalledContent()) {
    InstalledContent() = &content;
}
Addressables::Scope::~Scope() {
    InstalledContent() = previous_;
}

Addressables::Addressables(std::filesystem::path contentFolder, FrameScheduler& scheduler)
    : folder_(std::move(contentFolder)), scheduler_(scheduler) {}

Addressables::Addressables(FrameScheduler& scheduler) : Addressables(AssetRoot(), scheduler) {}

Addressables::~Addressables() {
    *alive_ = false;
}

AsyncOperationHandle Addressables::InitializeAsync() {
    auto operation = std::make_shared<detail::AddressableOperation>();
    operation->kind = detail::AddressableOperation::Kind::Initialize;
    Run(operation);
    return AsyncOperationHandle(operation);
}

// Nothing is checked here: an unknown key or a wrong type shows up as a failed handle once
// Complete has run.
AsyncOperationHandle Addressables::LoadAssetAsync(const std::string& key,
                                                  std::function<bool(const Object&)> accepts,
                                                  std::string expectedTypeName) {
    auto operation = std::make_shared<detail::AddressableOperation>();
    operation->key = key;
    operation->accepts = std::move(accepts);
    operation->expectedTypeName = std::move(expectedTypeName);
    Run(operation);
    return AsyncOperationHandle(operation);
}

Task<> Addressables::Run(std::shared_ptr<detail::AddressableOperation> operation) {
    // The content system may be destroyed while this coroutine is suspended. The weak pointer
    // expires with its `alive_` member, and the local scheduler reference avoids going through
    // `this` afterwards.
    const std::weak_ptr<bool> alive = alive_;
    FrameScheduler& scheduler = scheduler_;
    for (int frame = 0; frame < completionFrames_; ++frame) {
        co_await FrameOf{scheduler};
        // Has to come straight after the resume, because the loop condition reads the member
        // completionFrames_ again.
        if (alive.expired()) {
            break;
        }
    }
    if (alive.expired()) {
        operation->done = true;
        operation->status = AsyncOperationStatus::Failed;
        operation->error = "The content system was shut down before \"" + operation->key + "\" loaded.";
    } else {
        Complete(*operation);
    }
    // Set after status, result and error, so whoever awaits Completion finds them filled in. A
    // failed load also completes normally; the failure is told by Status and Error.
    operation->completion.TrySetResult();
}

std::string Addressables::ReadCatalog() {
    bool ok = false;
    const std::filesystem::path path = folder_ / CatalogFileName;
    const std::string text = ReadText(path, ok);
    if (!ok) {
        return "The content catalogue " + path.string() + " could not be read.";
    }
    try {
        const Json document = ParseJson(text);
        // Filled apart from catalog_ and moved in only when the whole document was read, so a
        // malformed file leaves the previous entries in place.
        std::map<std::string, CatalogEntry> catalog;
        for (const auto& [key, entry] : document.at("Entries").items()) {
            // Paths are taken relative to the content folder, and an entry without "Type" counts
            // as a prefab.
            catalog[key] = {folder_ / entry.at("Path").get<std::string>(), entry.value("Type", "Prefab")};
        }
        catalog_ = std::move(catalog);
    } catch (const nlohmann::json::exception& error) {
        return "The content catalogue " + path.string() + " is malformed: " + error.what();
    } catch (const JsonException& error) {
        return "The content catalogue " + path.string() + " is malformed: " + error.Message();
    }
    initialized_ = true;
    return {};
}

// Loads what a configuration asset refers to while it is read: shared with every other load of the
// key and held by the referring asset. A chain of references that comes back to itself is refused.
class Addressables::ReferenceLoader final : public ScriptableLoadContext {
public:
    ReferenceLoader(Addressables& content, std::vector<std::string>& loading)
        : content_(content), loading_(loading) {}

    std::shared_ptr<Object> Load(const std::string& key) override {
        // `loading_` is the chain of keys now being read. If A refers to B and B to A, the chain
        // is {A, B} when A is asked for again, and the load is refused instead of recursing
        // without end.
        if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
            throw FormatException("the configuration asset \"" + key + "\" refers back to itself");
        }
        auto loaded = content_.loaded_.find(key);
        // An object freed elsewhere can still have its entry here, so it is read again rather than
        // handed out.
        if (loaded == content_.loaded_.end() || !loaded->second.asset || loaded->second.asset->IsFreed()) {
            const auto entry = content_.catalog_.find(key);
            if (entry == content_.catalog_.end()) {
                throw FormatException("the catalogue has no content with key \"" + key + "\"");
            }
            loading_.push_back(key);
            LoadedAsset asset = content_.LoadFile(key, entry->second, loading_);
            loading_.pop_back();
            loaded = content_.loaded_.insert_or_assign(key, std::move(asset)).first;
        }
        // One hold and one list entry per call, even for a repeated key: two references to the
        // same key add 2 to holders and are later given back one by one.
        ++loaded->second.holders;
        references_.push_back(key);
        return loaded->second.asset;
    }

    std::vector<std::string> TakeReferences() { return std::move(references_); }

private:
    Addressables& content_;
    std::vector<std::string>& loading_;
    std::vector<std::string> references_;
};

Addressables::LoadedAsset Addressables::LoadFile(const std::string& key, const CatalogEntry& entry) {
    // The chain starts with the asset's own key, so a direct reference to itself is caught as
    // well.
    std::vector<std::string> loading{key};
    return LoadFile(key, entry, loading);
}

Addressables::LoadedAsset Addressables::LoadFile(const std::string& key, const CatalogEntry& entry,
                                                 std::vector<std::string>& loading) {
    ReferenceLoader context(*this, loading);
    std::shared_ptr<Object> asset = ReadAsset(key, entry, context);
    // A new entry starts with no holders; the caller, Complete or ReferenceLoader::Load, adds the
    // hold. The references can be taken only after ReadAsset, which is what collects them.
    return LoadedAsset{std::move(asset), 0, context.TakeReferences()};
}

namespace {

// A template's images name their sprites by id ("Atlas+Name"); the atlas is loaded with the template
// and held by it. An id that leads nowhere leaves the image without a sprite, with a warning.
void BindSprites(SceneObject& prefab, ScriptableLoadContext& context) {
    for (const Ref<Ui::Image>& image : prefab.GetComponentsInChildren<Ui::Image>(true)) {
        const std::string& id = image->SpriteId;
        if (id.empty() || image->SpriteRef) {
            continue;
        }
        // For "Hud+Coin" the atlas is loaded by the key "Hud", but the sprite is looked up by the
        // full id "Hud+Coin". Without a plus there is no atlas to load, and the image ends at the
        // not-found warning.
        const std::size_t plus = id.find('+');
        try {
            const auto atlas =
                plus == std::string::npos ? nullptr : std::dynamic_pointer_cast<SpriteAtlas>(context.Load(id.substr(0, plus)));
            if (atlas) {
                image->SpriteRef = atlas->GetSprite(id);
            }
        } catch (const FormatException& error) {
            EngineLog::Warning("Sprite \"" + id + "\" of " + prefab.Name() + ": " + error.Message());
            // The warning above already names the cause, so the not-found warning below is
            // skipped.
            continue;
        }
        if (!image->SpriteRef) {
            EngineLog::Warning("Sprite \"" + id + "\" of " + prefab.Name() + " was not found.");
        }
    }
}

}  // namespace

// Chooses the reader by the catalogue's type. JSON library errors are rethrown as FormatException,
// because Complete and BindSprites do not catch the library's own exception type.
std::shared_ptr<Object> Addressables::ReadAsset(const std::string& key, const CatalogEntry& entry,
                                                ScriptableLoadContext& context) {
    bool ok = false;
    const std::string text = ReadText(entry.path, ok);
    if (!ok) {
        throw FormatException("the file " + entry.path.string() + " could not be read");
    }
    if (entry.type == "Prefab") {
        std::shared_ptr<SceneObject> prefab = PrefabReader::Parse(text);
        BindSprites(*prefab, context);
        return prefab;
    }
    if (entry.type == "Text") {
        return std::make_shared<TextAsset>(key, text);
    }
    if (entry.type == "AudioClip") {
        return AudioClip::FromWav(key, text, entry.path);
    }
    if (entry.type == "ScriptableObject") {
        try {
            return ScriptableObject::FromJson(text, key, &context);
        } catch (const JsonException& error) {
            throw FormatException(error.Message());
        }
    }
    try {
        const Json document = ParseJson(text);
        if (entry.type == "Sprite") {
            // The catalogue key stands in for a missing "Name"; sprites inside an atlas must have
            // one, since they are read with at().
            auto sprite = std::make_shared<Sprite>(document.value("Name", key), ReadRect(document),
                                                   ReadBorder(document));
            sprite->SetTexturePath(TextureBeside(entry.path, document));
            return sprite;
        }
        if (entry.type == "SpriteAtlas") {
            auto atlas = std::make_shared<SpriteAtlas>(document.value("Name", key));
            // "Texture": the atlas PNG beside the description; sprite rects are pixels from its top left.
            const std::filesystem::path texture = TextureBeside(entry.path, document);
            for (const auto& node : document.at("Sprites")) {
                auto sprite = std::make_shared<Sprite>(node.at("Name").get<std::string>(), ReadRect(node),
                                                       ReadBorder(node));
                sprite->SetTexturePath(texture);
                atlas->Add(std::move(sprite));
            }
            return atlas;
        }
    } catch (const nlohmann::json::exception& error) {
        throw FormatException(std::string("the file is malformed: ") + error.what());
    } catch (const JsonException& error) {
        throw FormatException("the file is malformed: " + error.Message());
    }
    // Reached only when the text parsed as JSON, so an unknown type with other content is reported
    // as malformed instead.
    throw FormatException("the catalogue gives it the unknown type \"" + entry.type + "\"");
}

void Addressables::Complete(detail::AddressableOperation& operation) {
    // Set first so that each early return below leaves the operation done.
    operation.done = true;
    auto fail = [&operation](std::string error) {
        operation.status = AsyncOperationStatus::Failed;
        operation.error = std::move(error);
    };
    // An Initialize operation reads the catalogue even if that was done before, while a load does
    // so only until one read has succeeded. Assets already in loaded_ are not touched by a new
    // catalogue.
    if (operation.kind == detail::AddressableOperation::Kind::Initialize || !initialized_) {
        if (std::string error = ReadCatalog(); !error.empty()) {
            fail(error);
            return;
        }
        if (operation.kind == detail::AddressableOperation::Kind::Initialize) {
            operation.status = AsyncOperationStatus::Succeeded;
            return;
        }
    }
    const auto entry = catalog_.find(operation.key);
    if (entry == catalog_.end()) {
        fail("Invalid key: the catalogue has no content with key \"" + operation.key + "\".");
        return;
    }
    auto loaded = loaded_.find(operation.key);
    if (loaded == loaded_.end() || !loaded->second.asset || loaded->second.asset->IsFreed()) {
        try {
            loaded = loaded_.insert_or_assign(operation.key, LoadFile(operation.key, entry->second)).first;
        } catch (const Exception& error) {
            fail("Could not load content \"" + operation.key + "\": " + error.Message());
            return;
        }
    }
    const std::shared_ptr<Object>& asset = loaded->second.asset;
    // The asset is already in loaded_ at this point. A refused type adds no hold, so the next
    // UnloadUnusedAssets may free it if nothing else holds it.
    if (operation.accepts && !operation.accepts(*asset)) {
        fail("Content \"" + operation.key + "\" is a " + asset->TypeName() + ", not a " +
             operation.expectedTypeName + ".");
        return;
    }
    operation.status = AsyncOperationStatus::Succeeded;
    operation.result = asset;
    // A handle released before its load finished must not take a hold now, because its second
    // release would do nothing and the count would never come down.
    if (!operation.released) {
        operation.holds = true;
        ++loaded->second.holders;
    }
}

// Copies of a handle share one operation, so releasing any of them releases all. Before completion
// this only sets the flag that Complete looks at; afterwards it gives the hold back. The object
// itself stays until UnloadUnusedAssets.
void Addressables::Release(AsyncOperationHandle& handle) {
    auto& operation = handle.operation_;
    if (!operation || operation->released) {
        return;
    }
    operation->released = true;
    if (operation->holds) {
        operation->holds = false;
        if (const auto loaded = loaded_.find(operation->key);
            loaded != loaded_.end() && loaded->second.holders > 0) {
            --loaded->second.holders;
        }
    }
}

int Addressables::UnloadUnusedAssets() {
    int freed = 0;
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        if (it->second.holders > 0) {
            ++it;
            continue;
        }
        // A freed asset lets go of what it refers to; those that come earlier are looked at again.
        bool releasedEarlier = false;
        for (const std::string& reference : it->second.references) {
            if (const auto held = loaded_.find(reference);
                held != loaded_.end() && held->second.holders > 0) {
                // The map is walked in key order, so only a smaller key has already been passed.
                // If "b" holds "a", the walk skips "a", frees "b" and drops "a" to 0, then starts
                // over and frees "a", returning 2. A larger key is still ahead and needs no
                // restart.
                if (--held->second.holders == 0 && held->first < it->first) {
                    releasedEarlier = true;
                }
            }
        }
        if (dynamic_cast<SceneObject*>(it->second.asset.get()) != nullptr) {
            DestroyImmediate(Ref<SceneObject>(std::static_pointer_cast<SceneObject>(it->second.asset)));
        } else if (it->second.asset) {
            if (const auto* atlas = dynamic_cast<SpriteAtlas*>(it->second.asset.get())) {
                // Images may point straight at an atlas's sprites, so these are marked freed along
                // with the atlas.
                for (const auto& [name, sprite] : atlas->Sprites()) {
                    sprite->MarkFreed();
                }
            }
            it->second.asset->MarkFreed();
        }
        it = loaded_.erase(it);
        ++freed;
        if (releasedEarlier) {
            it = loaded_.begin();
        }
    }
    return freed;
}

// Includes the holds of referring assets, so it can be above 0 with no handle left; an unknown key
// gives 0.
int Addressables::HeldCount(const std::string& key) const {
    const auto found = loaded_.find(key);
    return found != loaded_.end() ? found->second.holders : 0;
}

}  // namespace Platform
