/*
 * Adds counted records together, and joins newly gained ones with what the database already holds.
 * The member functions work on signed counts: the added record's sign is folded in, the sum is
 * checked for overflow, and the result goes back through SetStackCount. The StackableExtensions
 * functions look up the stored record by TypeId, stack onto it or start from the added record, and
 * in the upsert forms pass the result to the database. The sequence forms are lazy, so the
 * database must stay alive until they have been enumerated.
 */
#include "data/stackable_model.h"

#include <limits>
#include <map>
#include <typeinfo>

namespace Korvel::Shared {

namespace {

[[noreturn]] void ThrowOverflow() { throw Platform::OverflowException(); }

int32_t CheckedAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    // The builtin reports overflow instead of wrapping: 2147483647 + 1 throws, while 5 + -8 gives
    // -3.
    if (__builtin_add_overflow(a, b, &sum)) {
        ThrowOverflow();
    }
    return sum;
}

}  // namespace

bool IStackableModel::CanBeStackedImpl(const IStackableModel& other) const {
    return CanStack() && StackableExtensions::IsSameTypeAs(*this, other);
}

IStackableModel& IStackableModel::StackImpl(const IStackableModel& added) {
    // Tested before anything changes, so a refused stack leaves this record as it was.
    if (!StackableExtensions::CanBeStacked(*this, added)) {
        throw Platform::ArgumentException("Cannot stack resources " + added.TypeId().Value() + " and " +
                                          TypeId().Value());
    }
    // The sum is complete before SetStackCount runs, so an overflow also leaves the old count.
    // With 5 here and an added magnitude of 8 flagged negative, SetStackCount gets -3.
    SetStackCount(StackableExtensions::CalculateStackSize(*this, StackableExtensions::GetSignedStackCount(added)));
    return *this;
}

bool IStackableModel::IsSameTypeAsImpl(const IStackableModel& other) const {
    // typeid on a reference to a polymorphic class gives the run-time type, so two different
    // record classes never match even when their TypeId strings are equal.
    return typeid(*this) == typeid(other) && TypeId() == other.TypeId();
}

IStackableModel& IStackableModel::StackIntImpl(int32_t addedCount) {
    SetStackCount(StackableExtensions::CalculateStackSize(*this, addedCount));
    return *this;
}

int32_t IStackableModel::CalculateStackSizeImpl(int32_t addedCount) const {
    return CheckedAdd(addedCount, StackableExtensions::GetSignedStackCount(*this));
}

int32_t IStackableModel::GetSignedStackCountImpl() const {
    const int32_t count = StackCount();
    if (IsNegative()) {
        // The lowest 32-bit value has no positive counterpart, and negating it would be undefined
        // behavior.
        if (count == std::numeric_limits<int32_t>::min()) {
            ThrowOverflow();
        }
        return -count;
    }
    return count;
}

namespace StackableExtensions {

Boxed<IStackableModel> StackOrAdd(ISynchronousDatabase& database, const IStackableModel& addedItem) {
    // The key is the added record's TypeId, not its Id, so a stored record is found only under an
    // Id equal to that TypeId.
    ModelBox stored = database.GetUnsafeOrDefault(addedItem.GetModelType(), addedItem.TypeId(), "StackOrAdd");
    if (stored.IsNull()) {
        // Nothing to stack onto, so CanStack is not tested here and the added record becomes the
        // result with its own Id.
        return Boxed<IStackableModel>::CopyOf(addedItem);
    }
    Boxed<IStackableModel> stackable = stored.As<IStackableModel>();
    // Throws ArgumentException when the two cannot stack. Nothing is written to the database here;
    // that is left to the caller.
    stackable->StackImpl(addedItem);
    return stackable;
}

Platform::Enumerable<Boxed<IStackableModel>> StackOrAdd(ISynchronousDatabase& database,
                                                        Platform::Enumerable<Boxed<IStackableModel>> stackables) {
    ISynchronousDatabase* target = &database;
    // The coroutine lambda captures nothing and takes its inputs as parameters, because parameters
    // are copied into the coroutine frame while captures would die with the lambda object. The
    // reference becomes a pointer for the same hand-over.
    static constexpr auto walk = [](ISynchronousDatabase* database,
                                    Platform::Enumerable<Boxed<IStackableModel>> source)
        -> Platform::Generator<Boxed<IStackableModel>> {
        for (Boxed<IStackableModel>& stackable : source) {
            // Each element starts from the count stored at that moment. With 10 stored and no
            // write in between, adding 5 and then 3 yields 15 and 13, not 18.
            co_yield StackOrAdd(*database, *stackable);
        }
    };
    return Platform::Enumerable<Boxed<IStackableModel>>([target, stackables] { return walk(target, stackables); });
}

std::vector<Boxed<IStackableModel>> StackOrAddAccumulated(
    ISynchronousDatabase& database, const Platform::Enumerable<Boxed<IStackableModel>>& stackables) {
    // Results by the record they will be written as: {type, Id}.
    std::map<std::pair<ModelType, std::string>, std::size_t> placeOf;
    std::vector<Boxed<IStackableModel>> results;
    for (Boxed<IStackableModel>& added : stackables) {
        const ModelType type = added->GetModelType();
        // Searches by TypeId, the key StackOrAdd would look up. With 10 stored, adding 5 gives 15
        // at place 0; a following 3 finds that place and makes it 18.
        auto onto = placeOf.find({type, added->TypeId().Value()});
        if (onto != placeOf.end()) {
            results[onto->second]->StackImpl(*added);
            continue;
        }
        Boxed<IStackableModel> result = StackOrAdd(database, *added);
        // Filed under the result's own Id, which can differ from the TypeId when nothing was
        // stored.
        const std::pair<ModelType, std::string> key{type, result->Id().Value()};
        auto same = placeOf.find(key);
        if (same != placeOf.end()) {
            // A second result for the same record replaces the first at its place, as a later
            // write would, so no record appears twice.
            results[same->second] = std::move(result);
        } else {
            // The map holds positions, not pointers, because push_back may move the elements.
            placeOf.emplace(key, results.size());
            results.push_back(std::move(result));
        }
    }
    return results;
}

namespace {

// Has to stay lazy: collecting the elements here would run every StackOrAdd before the database
// could write the first result.
Platform::Enumerable<ModelBox> AsModels(Platform::Enumerable<Boxed<IStackableModel>> stackables) {
    static constexpr auto walk = [](Platform::Enumerable<Boxed<IStackableModel>> source) -> Platform::Generator<ModelBox> {
        for (Boxed<IStackableModel>& stackable : source) {
            co_yield ModelBox(stackable);
        }
    };
    return Platform::Enumerable<ModelBox>([stackables] { return walk(stackables); });
}

}  // namespace

Platform::Task<> UpsertStackables(ISynchronousDatabase& database, Platform::Enumerable<Boxed<IStackableModel>> stackables,
                                  Platform::CancellationToken ct) {
    return database.UpsertUnsafe(AsModels(StackOrAdd(database, std::move(stackables))), std::move(ct),
                                 "UpsertStackables");
}

Platform::Task<> StackAndUpsert(ISynchronousDatabase& database, const IStackableModel& addedStackable,
                                Platform::CancellationToken ct) {
    // Stacking happens during the call itself, so its exceptions reach the caller directly and not
    // through the returned task.
    const Boxed<IStackableModel> result = StackOrAdd(database, addedStackable);
    return database.UpsertUnsafe(result.Model(), std::move(ct), "StackAndUpsert");
}

Platform::Task<> StackAndUpsert(ISynchronousDatabase& database,
                                Platform::Enumerable<Boxed<IStackableModel>> addedStackables,
                                Platform::CancellationToken ct) {
    return database.UpsertUnsafe(AsModels(StackOrAdd(database, std::move(addedStackables))), std::move(ct),
                                 "StackAndUpsert");
}

Platform::Enumerable<ModelBox> FilterNonStackables(Platform::Enumerable<ModelBox> models) {
    static constexpr auto walk = [](Platform::Enumerable<ModelBox> source) -> Platform::Generator<ModelBox> {
        for (ModelBox& model : source) {
            const auto* stackable = dynamic_cast<const IStackableModel*>(&model.Model());
            // The null test comes first because a model that is no stackable has no CanStack to
            // ask.
            if (stackable == nullptr || !stackable->CanStack()) {
                co_yield model;
            }
        }
    };
    return Platform::Enumerable<ModelBox>([models] { return walk(models); });
}

}  // namespace StackableExtensions

}  // namespace Korvel::Shared

KORVEL_DEFINE_INTERFACE(Korvel::Shared::IStackableModel, "Korvel.Shared.IStackableModel", "Korvel.Shared") {
    type.Implements<Korvel::Shared::IModel>().Implements<Korvel::Shared::IHasType>();
}
