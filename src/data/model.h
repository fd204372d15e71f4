#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "data/model_type.h"
#include "data/semantic_version.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"
#include "platform/runtime/object_value.h"

namespace Korvel::Shared {

// Anything with a key and a version: every record, every envelope.
class IIdentifiable {
public:
    virtual ~IIdentifiable() = default;
    virtual Platform::String Id() const = 0;
    virtual Shared::SemanticVersion SemanticVersion() const = 0;
    bool operator==(const IIdentifiable&) const = default;

protected:
    IIdentifiable() = default;
    IIdentifiable(const IIdentifiable&) = default;
    IIdentifiable& operator=(const IIdentifiable&) = default;
};

// A record that can be stored in the database. Records are value types: copied in and out, never
// shared. Concrete records derive from ModelValue<Self>, which supplies the members below.
class IModel : public virtual IIdentifiable {
public:
    // The record's own run-time type, whatever contract it is seen through.
    virtual ModelType GetModelType() const = 0;
    virtual std::unique_ptr<IModel> CloneModel() const = 0;
    // Field-by-field equality with a record of the same type; false across types.
    virtual bool ModelEquals(const IModel& other) const = 0;
    // Equal to a default-constructed record of its type.
    virtual bool IsDefaultModel() const = 0;
    // Copies a record of the same type over this one; InvalidCastException across types.
    virtual void AssignModel(const IModel& other) = 0;
    // The whole record object (what dynamic_cast<const void*> gives), without a cast's cost.
    virtual const void* CompleteObject() const = 0;
    bool operator==(const IModel&) const = default;
};

// The copy, equality and type members every concrete record needs, from its own value semantics.
template <typename Self>
class ModelValue : public virtual IModel {
public:
    ModelType GetModelType() const override { return ModelTypeOf<Self>(); }
    std::unique_ptr<IModel> CloneModel() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    bool ModelEquals(const IModel& other) const override {
        return other.GetModelType() == GetModelType() &&
               *static_cast<const Self*>(other.CompleteObject()) == static_cast<const Self&>(*this);
    }
    bool IsDefaultModel() const override { return static_cast<const Self&>(*this) == Self{}; }
    void AssignModel(const IModel& other) override {
        if (other.GetModelType() != GetModelType()) {
            throw Platform::InvalidCastException();
        }
        static_cast<Self&>(*this) = *static_cast<const Self*>(other.CompleteObject());
    }
    const void* CompleteObject() const override { return static_cast<const Self*>(this); }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const ModelValue&) const = default;
};

// The record as its own type T; InvalidCastException when it is another type.
template <typename T>
const T& RecordAs(const IModel& model) {
    if (model.GetModelType() != ModelTypeOf<T>()) {
        throw Platform::InvalidCastException();
    }
    return *static_cast<const T*>(model.CompleteObject());
}

// An owned copy of a record seen through contract I (IModel unless told otherwise), or nothing:
// the runtime's object reference (ObjectValue) to a registered record, deep-copied, with typed
// access to the record. JSON with type names writes it with the record's own "$type".
template <typename I = IModel>
class Boxed : public Platform::ObjectOf<I> {
public:
    Boxed() = default;
    Boxed(std::nullptr_t) {}
    template <typename T>
        requires(std::is_base_of_v<I, T> && std::is_base_of_v<IModel, T> && !std::is_abstract_v<T>)
    Boxed(T value)  // NOLINT(google-explicit-constructor): boxing converts like C#
        : Platform::ObjectOf<I>(std::move(value)) {}
    // InvalidCastException when the value holds no I.
    explicit Boxed(Platform::ObjectValue value) : Platform::ObjectOf<I>(std::move(value)) {
        if (!this->IsNull()) {
            Get();
        }
    }
    // A copy of a record; InvalidCastException when it is not an I.
    static Boxed CopyOf(const IModel& model) {
        const ModelType type = model.GetModelType();
        return Boxed(Platform::ObjectValue::CopyOf(*type, model.CompleteObject()));
    }
    // Seen through another contract; InvalidCastException when the record is not a J.
    template <typename J>
    Boxed<J> As() const {
        return this->IsNull() ? Boxed<J>() : Boxed<J>::CopyOf(Model());
    }
    template <typename J>
        requires(!std::is_same_v<I, J> && std::is_base_of_v<I, J>)
    Boxed(const Boxed<J>& other)  // NOLINT(google-explicit-constructor): a wider contract
        : Platform::ObjectOf<I>(static_cast<const Platform::ObjectValue&>(other)) {}

    // The record; NullReferenceException for nothing.
    I& Get() const {
        if (this->IsNull()) {
            throw Platform::NullReferenceException();
        }
        IModel& model = Detail::ModelOf(*this->Type(), const_cast<void*>(this->Data()));
        if constexpr (std::is_same_v<I, IModel>) {
            return model;
        } else {
            I* view = dynamic_cast<I*>(&model);
            if (view == nullptr) {
                throw Platform::InvalidCastException();
            }
            return *view;
        }
    }
    I* operator->() const { return &Get(); }
    I& operator*() const { return Get(); }
    const IModel& Model() const {
        if (this->IsNull()) {
            throw Platform::NullReferenceException();
        }
        return Detail::ModelOf(*this->Type(), const_cast<void*>(this->Data()));
    }
    // The record as its own type T (a copy); InvalidCastException when it is another type.
    template <typename T>
    T Unbox() const {
        return static_cast<const Platform::ObjectValue&>(*this).template As<T>();
    }
};

using ModelBox = Boxed<IModel>;

}  // namespace Korvel::Shared

template <typename I>
struct Platform::TypeDescriptor<Korvel::Shared::Boxed<I>> {
    static void Build(TypeInfo& info) {
        const TypeInfo& expected = TypeOf<I>();
        TypeBuilder<Korvel::Shared::Boxed<I>>(info, TypeKind::Object, expected.FullName(), expected.Library())
            .SetObject(Detail::MakeObjectOps<Korvel::Shared::Boxed<I>>(&TypeOf<I>))
            .NotIndexed();
    }
};

KORVEL_DECLARE_TYPE(Korvel::Shared::SemanticVersion);
KORVEL_DECLARE_TYPE(Korvel::Shared::IIdentifiable);
KORVEL_DECLARE_TYPE(Korvel::Shared::IModel);
