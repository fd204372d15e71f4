#pragma once

#include <cstdint>
#include <memory>

#include "data/i_database.h"
#include "data/model_contracts.h"
#include "platform/runtime/enumerable.h"
#include "platform/runtime/task.h"

namespace Korvel::Shared {

// A counted record: an amount of a currency, the uses of an item. Two records of the same run-time
// type and TypeId stack by adding their signed counts. Sums that leave the 32-bit range throw
// OverflowException instead of wrapping.
class IStackableModel : public virtual IModel, public virtual IHasType {
public:
    virtual bool CanStack() const = 0;
    // A magnitude when the record carries a sign flag.
    virtual int32_t StackCount() const = 0;
    // Takes a signed count.
    virtual void SetStackCount(int32_t count) = 0;
    virtual bool IsNegative() const = 0;

    // False when this record cannot stack; else same run-time type and TypeId.
    virtual bool CanBeStackedImpl(const IStackableModel& other) const;
    // Adds `added` to this record and returns it; ArgumentException when they cannot stack.
    virtual IStackableModel& StackImpl(const IStackableModel& added);
    virtual bool IsSameTypeAsImpl(const IStackableModel& other) const;
    // Adds a plain signed number; no CanStack test.
    virtual IStackableModel& StackIntImpl(int32_t addedCount);
    virtual int32_t CalculateStackSizeImpl(int32_t addedCount) const;
    virtual int32_t GetSignedStackCountImpl() const;

    bool operator==(const IStackableModel&) const = default;
};

// The typed forms, working on copies of the value record.
template <typename TSelf>
class IStackableModelOf : public virtual IStackableModel {
public:
    TSelf Self() const { return dynamic_cast<const TSelf&>(*this); }
    using IStackableModel::CanBeStackedImpl;
    using IStackableModel::IsSameTypeAsImpl;
    using IStackableModel::StackImpl;

    virtual bool CanBeStackedImpl(const TSelf& other) const { return CanStack() && IsSameTypeAsImpl(Self(), other); }
    template <typename TStackable>
    static bool IsSameTypeAsImpl(const TSelf& self, const TStackable& other) {
        return self.TypeId() == other.TypeId();
    }
    // A stacked copy; this record is unchanged.
    virtual TSelf StackImpl(const TSelf& added) const {
        TSelf copy = Self();
        if (!copy.CanBeStackedImpl(added)) {
            ThrowCannotStack(added, copy);
        }
        copy.SetStackCount(copy.CalculateStackSizeImpl(added.GetSignedStackCountImpl()));
        return copy;
    }
    virtual TSelf StackIntImplTyped(int32_t addedCount) const {
        TSelf copy = Self();
        copy.SetStackCount(copy.CalculateStackSizeImpl(addedCount));
        return copy;
    }

    bool operator==(const IStackableModelOf&) const = default;

    [[noreturn]] static void ThrowCannotStack(const IStackableModel& added, const IStackableModel& onto);
};

template <typename TSelf>
void IStackableModelOf<TSelf>::ThrowCannotStack(const IStackableModel& added, const IStackableModel& onto) {
    throw Platform::ArgumentException("Cannot stack resources " + added.TypeId().Value() + " and " +
                                      onto.TypeId().Value());
}

namespace StackableExtensions {

inline bool IsSameTypeAs(const IStackableModel& stackable, const IStackableModel& other) {
    return stackable.IsSameTypeAsImpl(other);
}
inline bool CanBeStacked(const IStackableModel& stackable, const IStackableModel& other) {
    return stackable.CanBeStackedImpl(other);
}
inline IStackableModel& Stack(IStackableModel& existing, const IStackableModel& added) {
    return existing.StackImpl(added);
}
inline IStackableModel& StackInt(IStackableModel& existing, int32_t added) { return existing.StackIntImpl(added); }
inline int32_t GetSignedStackCount(const IStackableModel& stackable) { return stackable.GetSignedStackCountImpl(); }
inline int32_t CalculateStackSize(const IStackableModel& stackable, int32_t amount) {
    return stackable.CalculateStackSizeImpl(amount);
}

// Typed forms: copies; the record stacked onto is unchanged.
template <typename TStackable>
    requires std::is_base_of_v<IStackableModelOf<TStackable>, TStackable>
bool IsSameTypeAs(const TStackable& stackable, const TStackable& other) {
    return IStackableModelOf<TStackable>::IsSameTypeAsImpl(stackable, other);
}
template <typename TStackable>
    requires std::is_base_of_v<IStackableModelOf<TStackable>, TStackable>
bool CanBeStacked(const TStackable& stackable, const TStackable& other) {
    return stackable.CanBeStackedImpl(other);
}
template <typename TStackable>
    requires std::is_base_of_v<IStackableModelOf<TStackable>, TStackable>
TStackable Stack(const TStackable& existing, const TStackable& added) {
    return existing.StackImpl(added);
}
template <typename TStackable>
    requires std::is_base_of_v<IStackableModelOf<TStackable>, TStackable>
TStackable StackInt(const TStackable& existing, int32_t added) {
    return existing.StackIntImplTyped(added);
}

// A copy of the stored record of the same type whose Id is added.TypeId with `added` stacked onto
// it, or `added` itself when none is stored.
Boxed<IStackableModel> StackOrAdd(ISynchronousDatabase& database, const IStackableModel& addedItem);
// Lazy: each element through the single form when it is enumerated. The database must outlive it.
Platform::Enumerable<Boxed<IStackableModel>> StackOrAdd(ISynchronousDatabase& database,
                                                        Platform::Enumerable<Boxed<IStackableModel>> stackables);
// As the lazy form, but elements that reach the same record add up instead of each being stacked
// onto the stored count alone: one result per record, at the place of its first element.
std::vector<Boxed<IStackableModel>> StackOrAddAccumulated(ISynchronousDatabase& database,
                                                          const Platform::Enumerable<Boxed<IStackableModel>>& stackables);

template <typename TStackable>
    requires std::is_base_of_v<IStackableModelOf<TStackable>, TStackable>
TStackable StackOrAdd(ISynchronousDatabase& database, const TStackable& addedItem) {
    const TStackable stored = database.GetOrDefault<TStackable>(addedItem.TypeId(), "StackOrAdd");
    return stored == TStackable{} ? addedItem : stored.StackImpl(addedItem);
}

// Writes each stacked result before taking the next element.
Platform::Task<> UpsertStackables(ISynchronousDatabase& database, Platform::Enumerable<Boxed<IStackableModel>> stackables,
                                  Platform::CancellationToken ct);
Platform::Task<> StackAndUpsert(ISynchronousDatabase& database, const IStackableModel& addedStackable,
                                Platform::CancellationToken ct);
Platform::Task<> StackAndUpsert(ISynchronousDatabase& database,
                                Platform::Enumerable<Boxed<IStackableModel>> addedStackables,
                                Platform::CancellationToken ct);

// The elements whose CanStack is true, in order (lazy).
template <typename R>
Platform::Enumerable<Boxed<IStackableModel>> FilterStackables(const R& stackables) {
    auto source = Platform::Enumerable<Boxed<IStackableModel>>::From(
        std::vector<Boxed<IStackableModel>>(std::begin(stackables), std::end(stackables)));
    static constexpr auto walk = [](Platform::Enumerable<Boxed<IStackableModel>> all)
        -> Platform::Generator<Boxed<IStackableModel>> {
        for (Boxed<IStackableModel>& stackable : all) {
            if (stackable->CanStack()) {
                co_yield stackable;
            }
        }
    };
    return Platform::Enumerable<Boxed<IStackableModel>>([source] { return walk(source); });
}
// Every model that is no stackable, and every stackable whose CanStack is false, in order (lazy).
Platform::Enumerable<ModelBox> FilterNonStackables(Platform::Enumerable<ModelBox> models);

}  // namespace StackableExtensions

}  // namespace Korvel::Shared

KORVEL_DECLARE_TYPE(Korvel::Shared::IStackableModel);
