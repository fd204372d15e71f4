#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/runtime/exception.h"

namespace Platform {

// What makes two delegates the same listener: the bound target and member, the free function, or
// the unique number a lambda got when it was wrapped. Stable within a run, never across runs.
class DelegateIdentity {
public:
    DelegateIdentity() = default;

    static DelegateIdentity Unique() {
        static std::atomic<std::uint64_t> next{1};
        DelegateIdentity id;
        id.kind_ = Kind::Unique;
        id.unique_ = next.fetch_add(1, std::memory_order_relaxed);
        return id;
    }

    // A member pointer's bytes identify it: the same member of the same class always yields the
    // same bytes, virtual or not. The class tag keeps members of unrelated classes apart.
    template <typename Member>
    static DelegateIdentity Bound(const void* target, const void* classTag, Member member) {
        static_assert(sizeof(Member) <= kMemberBytes, "member pointer larger than expected");
        DelegateIdentity id;
        id.kind_ = Kind::Bound;
        id.target_ = target;
        id.classTag_ = classTag;
        std::memcpy(id.member_.data(), &member, sizeof(Member));
        return id;
    }

    template <typename Function>
    static DelegateIdentity Free(Function* function) {
        DelegateIdentity id;
        id.kind_ = Kind::Free;
        std::memcpy(id.member_.data(), &function, sizeof(function));
        return id;
    }

    bool IsEmpty() const { return kind_ == Kind::Empty; }
    // The bound object, or null for lambdas and free functions.
    const void* Target() const { return target_; }

    bool operator==(const DelegateIdentity&) const = default;

    std::size_t Hash() const {
        std::size_t h = static_cast<std::size_t>(kind_);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<const void*>{}(target_));
        mix(std::hash<const void*>{}(classTag_));
        mix(std::hash<std::uint64_t>{}(unique_));
        for (std::size_t i = 0; i < kMemberBytes; i += sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, member_.data() + i, sizeof(word));
            mix(std::hash<std::uint64_t>{}(word));
        }
        return h;
    }

private:
    enum class Kind : std::uint8_t { Empty, Unique, Bound, Free };
    static constexpr std::size_t kMemberBytes = 2 * sizeof(std::uint64_t);

    Kind kind_ = Kind::Empty;
    const void* target_ = nullptr;
    const void* classTag_ = nullptr;
    std::uint64_t unique_ = 0;
    std::array<unsigned char, kMemberBytes> member_{};
};

namespace DelegateDetail {
template <typename C>
const void* ClassTag() {
    static const char tag = 0;
    return &tag;
}
}  // namespace DelegateDetail

template <typename Signature>
class Delegate;

// A callable with an identity, so that listener lists can add without duplicates and remove what
// was added. `Bind(obj, &C::M)` twice gives equal delegates; each wrapped lambda is its own
// identity, shared by the copies of that delegate.
template <typename R, typename... Args>
class Delegate<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A lambda or other function object: a fresh identity.
    template <typename F,
              typename = std::enable_if_t<
                  !std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
                  !std::is_same_v<std::decay_t<F>, std::nullptr_t> && std::is_invocable_r_v<R, F&, Args...>>>
    Delegate(F&& function)  // NOLINT(google-explicit-constructor): lambdas convert like C# delegates
        : function_(std::forward<F>(function)), identity_(DelegateIdentity::Unique()) {}

    // A free function: equal to every other delegate of the same function.
    Delegate(R (*function)(Args...)) {  // NOLINT(google-explicit-constructor)
        if (function != nullptr) {
            function_ = function;
            identity_ = DelegateIdentity::Free(function);
        }
    }

    // A member of an object the caller keeps alive for as long as the delegate is subscribed.
    template <typename C, typename M>
    static Delegate Bind(C* target, M member) {
        if (target == nullptr) {
            throw ArgumentNullException("target");
        }
        Delegate d;
        d.function_ = [target, member](Args... args) -> R {
            return std::invoke(member, target, std::forward<Args>(args)...);
        };
        d.identity_ = DelegateIdentity::Bound(static_cast<const void*>(target),
                                              DelegateDetail::ClassTag<std::remove_cv_t<C>>(), member);
        return d;
    }

    // A member of a shared object, held weakly: once the object is gone the call does nothing and
    // returns a default value, for a task a finished one. Equal to `Bind(ptr.get(), member)`.
    template <typename C, typename M>
    static Delegate Bind(const std::shared_ptr<C>& target, M member) {
        return BindWeak(std::weak_ptr<C>(target), member);
    }
    template <typename C, typename M>
    static Delegate BindWeak(std::weak_ptr<C> target, M member) {
        auto locked = target.lock();
        if (locked == nullptr) {
            throw ArgumentNullException("target");
        }
        Delegate d;
        d.function_ = [target = std::move(target), member](Args... args) -> R {
            if (auto alive = target.lock()) {
                return std::invoke(member, alive.get(), std::forward<Args>(args)...);
            }
            // A task-returning listener whose target is gone answers with a finished task, so
            // that whoever awaits it need not tell it from a live one.
            if constexpr (requires { R::FromDefault(); }) {
                return R::FromDefault();
            } else if constexpr (!std::is_void_v<R>) {
                return R{};
            }
        };
        d.identity_ = DelegateIdentity::Bound(static_cast<const void*>(locked.get()),
                                              DelegateDetail::ClassTag<std::remove_cv_t<C>>(), member);
        return d;
    }

    // Throws NullReferenceException when empty, as calling a null delegate does.
    R operator()(Args... args) const {
        if (!function_) {
            throw NullReferenceException("Object reference not set to an instance of an object.");
        }
        return function_(std::forward<Args>(args)...);
    }

    explicit operator bool() const { return static_cast<bool>(function_); }
    const DelegateIdentity& Identity() const { return identity_; }
    std::size_t Hash() const { return identity_.Hash(); }

    bool operator==(const Delegate& other) const { return identity_ == other.identity_; }
    bool operator==(std::nullptr_t) const { return !function_; }

private:
    Function function_;
    DelegateIdentity identity_;
};

}  // namespace Platform

template <>
struct std::hash<Platform::DelegateIdentity> {
    std::size_t operator()(const Platform::DelegateIdentity& id) const noexcept { return id.Hash(); }
};

template <typename Signature>
struct std::hash<Platform::Delegate<Signature>> {
    std::size_t operator()(const Platform::Delegate<Signature>& d) const noexcept { return d.Hash(); }
};
