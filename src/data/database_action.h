#pragma once

#include <cstdint>
#include <utility>

#include "data/model.h"

namespace Korvel::Shared {

template <typename T = void>
class IDatabaseAction;

// An untyped change of the database: what happened, to which key, and the record.
template <>
class IDatabaseAction<void> {
public:
    enum class Type : int32_t { Insert = 100, Delete = 200, Update = 300 };

    virtual ~IDatabaseAction() = default;
    virtual Type ActionType() const = 0;
    virtual const Platform::String& Id() const = 0;
    virtual const IModel& UnsafeModel() const = 0;
};

using DatabaseActionType = IDatabaseAction<>::Type;

// A typed change; T is a record type.
template <typename T>
class IDatabaseAction : public IDatabaseAction<> {
public:
    virtual const T& Model() const = 0;
};

template <typename T = void>
class DatabaseAction;

template <>
class DatabaseAction<void> : public IDatabaseAction<> {
public:
    DatabaseAction(Type actionType, Platform::String id, ModelBox model)
        : actionType_(actionType), id_(std::move(id)), model_(std::move(model)) {}

    Type ActionType() const override { return actionType_; }
    const Platform::String& Id() const override { return id_; }
    const IModel& UnsafeModel() const override { return model_.Model(); }

private:
    Type actionType_;
    Platform::String id_;
    ModelBox model_;
};

// Holds the record once; UnsafeModel is a view of that same value.
template <typename T>
class DatabaseAction : public IDatabaseAction<T> {
public:
    DatabaseAction(IDatabaseAction<>::Type actionType, Platform::String id, const T& model)
        : actionType_(actionType), id_(std::move(id)), model_(model) {}

    IDatabaseAction<>::Type ActionType() const override { return actionType_; }
    const Platform::String& Id() const override { return id_; }
    const IModel& UnsafeModel() const override { return model_; }
    const T& Model() const override { return model_; }

private:
    IDatabaseAction<>::Type actionType_;
    Platform::String id_;
    T model_;
};

// The untyped change as a change of T; InvalidCastException when its record is another type.
template <typename T>
DatabaseAction<T> ToTypedAction(const IDatabaseAction<>& action) {
    return DatabaseAction<T>(action.ActionType(), action.Id(), RecordAs<T>(action.UnsafeModel()));
}

}  // namespace Korvel::Shared
