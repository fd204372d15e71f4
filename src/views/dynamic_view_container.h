#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "content/engine_interfaces.h"
#include "data/model.h"
#include "platform/engine/object.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/nullable.h"
#include "views/view_ref.h"

namespace Korvel::Views {

template <typename TViewInterface = void>
class IViewContainer;

// Marks every view container, whatever its view kind.
template <>
class IViewContainer<void> {
public:
    virtual ~IViewContainer() = default;
};

// A varying number of child views of one kind. Lookups by id take the first match in list order
// and compare ids as exact text; new views go to the end and nothing is ever reordered.
template <typename TViewInterface>
class IViewContainer : public virtual IViewContainer<> {
public:
    using ViewList = std::vector<ViewRef<TViewInterface>>;

    // InvalidCastException when the view is of another implementation than the container holds.
    virtual void Add(ViewRef<TViewInterface> view) = 0;
    virtual void AddRange(Platform::Enumerable<ViewRef<TViewInterface>> views) = 0;
    // The first occurrence of that view object; nothing when it is absent.
    virtual void Remove(ViewRef<TViewInterface> view) = 0;
    // KeyNotFoundException when no view has the id.
    virtual ViewRef<TViewInterface> Remove(const Platform::String& id) = 0;
    // Empties the container and returns what it held, nothing disposed.
    virtual ViewList RemoveAllAndReturn() = 0;
    virtual void RemoveAll() = 0;
    // Disposes every view in order, then empties the container; a failing Dispose leaves it full.
    virtual void RemoveAllWithDispose() = 0;
    // InvalidOperationException when no view has the id.
    virtual ViewRef<TViewInterface> Get(const Platform::String& id) const = 0;
    virtual ViewRef<TViewInterface> Get(const Shared::IIdentifiable& identifiable) const = 0;
    virtual bool TryGet(const Platform::String& id, ViewRef<TViewInterface>& view) const = 0;
    // A live sequence over the held views: it sees later changes, and a change made while it is
    // being walked ends the walk with InvalidOperationException.
    virtual Platform::Enumerable<ViewRef<TViewInterface>> GetAll() const = 0;
    virtual bool Contains(const Platform::String& id) const = 0;
};

}  // namespace Korvel::Views

namespace Korvel::Views::Engine {

namespace Detail {
[[noreturn]] void ThrowViewNotFound(const std::type_info& viewInterface, const Platform::String& id);
[[noreturn]] void ThrowNoMatchingView();
[[noreturn]] void ThrowWrongImplementation(const Platform::Object& view,
                                           const std::type_info& implementation);
[[noreturn]] void ThrowListChanged();
[[noreturn]] void ThrowOwnerGone();
}  // namespace Detail

// IViewContainer over a list that the owning view serialises in its template, held by reference:
// frames placed in the template are in the container from the start, and whatever the container
// adds or removes is what the owning view's list holds. An owning view builds it once, through its
// wrapper cache, and names itself as the owner so that a container kept past the view never
// reaches the freed list:
//
//     std::shared_ptr<IViewContainer<IMergeItemFrame>> MergeItemContainer() {
//         return GetOrCreateWrapper<std::shared_ptr<IViewContainer<IMergeItemFrame>>>(
//             [this] { return std::make_shared<DynamicViewContainer<IMergeItemFrame, MergeItemFrame>>(
//                          MergeItemContainerField, *this); },
//             Platform::String("MergeItemContainer"));
//     }
//
// A sequence from GetAll that outlives the container or its owner ends empty.
template <typename TViewInterface, typename TViewImplementation>
requires std::is_base_of_v<Services::Engine::IIdentifiableView, TViewInterface> &&
    std::is_base_of_v<Platform::Object, TViewImplementation> &&
    std::is_convertible_v<TViewImplementation*, TViewInterface*>
class DynamicViewContainer final : public IViewContainer<TViewInterface> {
public:
    using ImplementationList = std::vector<Platform::Ref<TViewImplementation>>;
    using typename IViewContainer<TViewInterface>::ViewList;

    explicit DynamicViewContainer(ImplementationList& views)
        : List(views), state_(std::make_shared<State>(&views)) {}
    // Over a list that lives in `owner`: once the owner is freed every operation is a
    // NullReferenceException instead of a touch of freed memory.
    DynamicViewContainer(ImplementationList& views, const Platform::Object& owner)
        : DynamicViewContainer(views) {
        state_->owner = std::const_pointer_cast<Platform::Object>(owner.shared_from_this());
        state_->hasOwner = true;
    }
    ~DynamicViewContainer() override { state_->list = nullptr; }
    DynamicViewContainer(const DynamicViewContainer&) = delete;
    DynamicViewContainer& operator=(const DynamicViewContainer&) = delete;

    void Add(ViewRef<TViewInterface> view) override {
        std::shared_ptr<TViewImplementation> implementation;
        if (const std::shared_ptr<Platform::Object> object = view.ObjectWeak().lock();
            object != nullptr && view.Get() != nullptr) {
            implementation = std::dynamic_pointer_cast<TViewImplementation>(object);
            if (implementation == nullptr) {
                Detail::ThrowWrongImplementation(*object, typeid(TViewImplementation));
            }
        }
        Checked().push_back(Platform::Ref<TViewImplementation>(implementation));
        Changed();
    }

    void AddRange(Platform::Enumerable<ViewRef<TViewInterface>> views) override {
        for (const ViewRef<TViewInterface>& view : views) {
            Add(view);
        }
    }

    void Remove(ViewRef<TViewInterface> view) override {
        const Platform::Object* object = view.GetObject();
        if (object == nullptr) {
            return;
        }
        ImplementationList& list = Checked();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->GetObject() == object) {
                list.erase(it);
                Changed();
                return;
            }
        }
    }

    ViewRef<TViewInterface> Remove(const Platform::String& id) override {
        const std::ptrdiff_t index = IndexOf(id);
        if (index < 0) {
            Detail::ThrowViewNotFound(typeid(TViewInterface), id);
        }
        ImplementationList& list = Checked();
        ViewRef<TViewInterface> removed(list[static_cast<std::size_t>(index)]);
        list.erase(list.begin() + index);
        Changed();
        return removed;
    }

    ViewList RemoveAllAndReturn() override {
        ViewList removed;
        for (const Platform::Ref<TViewImplementation>& view : Checked()) {
            removed.emplace_back(view);
        }
        RemoveAll();
        return removed;
    }

    void RemoveAll() override {
        Checked().clear();
        Changed();
    }

    void RemoveAllWithDispose() override {
        // A view's destruction may reach back into the list; the walk goes over what it held.
        const ImplementationList views = Checked();
        for (const Platform::Ref<TViewImplementation>& view : views) {
            if (TViewImplementation* alive = view.Get()) {
                alive->Dispose();
            }
        }
        RemoveAll();
    }

    ViewRef<TViewInterface> Get(const Platform::String& id) const override {
        ViewRef<TViewInterface> view;
        if (!TryGet(id, view)) {
            Detail::ThrowNoMatchingView();
        }
        return view;
    }

    ViewRef<TViewInterface> Get(const Shared::IIdentifiable& identifiable) const override {
        return Get(identifiable.Id());
    }

    bool TryGet(const Platform::String& id, ViewRef<TViewInterface>& view) const override {
        const std::ptrdiff_t index = IndexOf(id);
        if (index < 0) {
            view = nullptr;
            return false;
        }
        view = ViewRef<TViewInterface>(Checked()[static_cast<std::size_t>(index)]);
        return true;
    }

    Platform::Enumerable<ViewRef<TViewInterface>> GetAll() const override {
        std::shared_ptr<State> state = state_;
        return Platform::Enumerable<ViewRef<TViewInterface>>(
            [state]() -> Platform::Generator<ViewRef<TViewInterface>> { return Walk(state); });
    }

    bool Contains(const Platform::String& id) const override { return IndexOf(id) >= 0; }

    // The wrapped list itself; not to be touched once the owner is gone.
    ImplementationList& List;

private:
    // What a live sequence needs to notice a change or the container's end.
    struct State {
        explicit State(ImplementationList* views) : list(views) {}
        // Null once the container or its owner is gone.
        ImplementationList* Alive() const {
            if (hasOwner) {
                const std::shared_ptr<Platform::Object> locked = owner.lock();
                if (locked == nullptr || locked->IsFreed()) {
                    return nullptr;
                }
            }
            return list;
        }
        ImplementationList* list;
        std::weak_ptr<Platform::Object> owner;
        bool hasOwner = false;
        std::uint64_t version = 0;
    };

    ImplementationList& Checked() const {
        if (ImplementationList* alive = state_->Alive()) {
            return *alive;
        }
        Detail::ThrowOwnerGone();
    }

    void Changed() { ++state_->version; }

    // Views whose object is gone have no id and match nothing.
    std::ptrdiff_t IndexOf(const Platform::String& id) const {
        const ImplementationList& list = Checked();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const TViewImplementation* view = list[i].Get();
            if (view != nullptr && view->Id() == id) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    }

    static Platform::Generator<ViewRef<TViewInterface>> Walk(std::shared_ptr<State> state) {
        const ImplementationList* list = state->Alive();
        if (list == nullptr) {
            co_return;
        }
        const std::uint64_t version = state->version;
        const std::size_t size = list->size();
        for (std::size_t i = 0;; ++i) {
            list = state->Alive();
            if (list == nullptr) {
                co_return;
            }
            // The size catches changes made to the owning view's list behind the container's back.
            if (state->version != version || list->size() != size) {
                Detail::ThrowListChanged();
            }
            if (i >= size) {
                co_return;
            }
            co_yield ViewRef<TViewInterface>((*list)[i]);
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace Korvel::Views::Engine
