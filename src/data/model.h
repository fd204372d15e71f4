#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "data/model_type.h"
#include "data/semantic_version.h"
#include "platform/runtime/exception.h"
#include "platform/runtime/nullable.h"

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
    bool operator==(const IModel&) const = default;
};

// The copy, equality and type members every concrete record needs, from its own value semantics.
template <typename Self>
class ModelValue : public virtual IModel {
public:
    ModelType GetModelType() const override { return TypeOf<Self>(); }
    std::unique_ptr<IModel> CloneModel() const override {
        return std::make_unique<Self>(static_cast<const Self&>(*this));
    }
    bool ModelEquals(const IModel& other) const override {
        const auto* typed = dynamic_cast<const Self*>(&other);
        return typed != nullptr && typeid(other) == typeid(Self) && *typed == static_cast<const Self&>(*this);
    }
    bool IsDefaultModel() const override { return static_cast<const Self&>(*this) == Self{}; }
    void AssignModel(const IModel& other) override {
        const auto* typed = dynamic_cast<const Self*>(&other);
        if (typed == nullptr) {
            throw Platform::InvalidCastException();
        }
        static_cast<Self&>(*this) = *typed;
    }
    Shared::SemanticVersion SemanticVersion() const override { return Shared::SemanticVersion::Zero; }
    bool operator==(const ModelValue&) const = default;
};

// An owned copy of a record seen through contract I (IModel unless told otherwise), or nothing.
// Copies are deep: the C# reference to a boxed value record, without its sharing.
template <typename I = IModel>
class Boxed {
public:
    Boxed() = default;
    Boxed(std::nullptr_t) {}
    template <typename T>
        requires(std::is_base_of_v<I, T> && std::is_base_of_v<IModel, T> && !std::is_abstract_v<T>)
    Boxed(T value)  // NOLINT(google-explicit-constructor): boxing converts like C#
    {
        auto owned = std::make_unique<T>(std::move(value));
        view_ = owned.get();
        model_ = std::move(owned);
    }
    // Takes an owned record; fails with InvalidCastException when it is not an I.
    static Boxed FromModel(std::unique_ptr<IModel> model) {
        Boxed box;
        if (model != nullptr) {
            box.view_ = dynamic_cast<I*>(model.get());
            if (box.view_ == nullptr) {
                throw Platform::InvalidCastException();
            }
            box.model_ = std::move(model);
        }
        return box;
    }
    static Boxed CopyOf(const IModel& model) { return FromModel(model.CloneModel()); }
    // Seen through another contract; fails with InvalidCastException when the record is not a J.
    template <typename J>
    Boxed<J> As() const {
        return model_ ? Boxed<J>::CopyOf(*model_) : Boxed<J>();
    }

    Boxed(const Boxed& other) {
        if (other.model_) {
            *this = CopyOf(*other.model_);
        }
    }
    template <typename J>
        requires(!std::is_same_v<I, J> && std::is_base_of_v<I, J>)
    Boxed(const Boxed<J>& other)  // NOLINT(google-explicit-constructor): a wider contract
        : Boxed(other.IsNull() ? Boxed() : CopyOf(other.Model())) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other) {
        if (this != &other) {
            Boxed copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;

    bool IsNull() const { return model_ == nullptr; }
    explicit operator bool() const { return model_ != nullptr; }
    // The record; NullReferenceException for nothing.
    I& Get() const {
        if (view_ == nullptr) {
            throw Platform::NullReferenceException();
        }
        return *view_;
    }
    I* operator->() const { return &Get(); }
    I& operator*() const { return Get(); }
    const IModel& Model() const {
        Get();
        return *model_;
    }
    ModelType Type() const { return Model().GetModelType(); }
    // The record as its own type T (a copy); InvalidCastException when it is another type.
    template <typename T>
    T Unbox() const {
        const T* typed = dynamic_cast<const T*>(&Model());
        if (typed == nullptr) {
            throw Platform::InvalidCastException();
        }
        return *typed;
    }

    // Equal when both are nothing or both hold equal records of one type.
    friend bool operator==(const Boxed& a, const Boxed& b) {
        if (a.IsNull() || b.IsNull()) {
            return a.IsNull() == b.IsNull();
        }
        return a.model_->ModelEquals(*b.model_);
    }

private:
    template <typename>
    friend class Boxed;
    std::unique_ptr<IModel> model_;
    I* view_ = nullptr;
};

using ModelBox = Boxed<IModel>;

}  // namespace Korvel::Shared
