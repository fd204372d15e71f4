#include "platform/runtime/object_value.h"

namespace Platform {

ObjectValue ObjectValue::Adopt(const TypeInfo& type, void* object) {
    ObjectValue value;
    value.type_ = &type;
    value.data_ = object;
    return value;
}

ObjectValue ObjectValue::CopyOf(const TypeInfo& type, const void* object) {
    return Adopt(type, type.Clone(object));
}

ObjectValue::ObjectValue(const ObjectValue& other) {
    if (other.type_ != nullptr) {
        data_ = other.type_->Clone(other.data_);
        type_ = other.type_;
    }
}

ObjectValue::ObjectValue(ObjectValue&& other) noexcept
    : type_(std::exchange(other.type_, nullptr)), data_(std::exchange(other.data_, nullptr)) {}

ObjectValue& ObjectValue::operator=(const ObjectValue& other) {
    if (this != &other) {
        ObjectValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ObjectValue& ObjectValue::operator=(ObjectValue&& other) noexcept {
    if (this != &other) {
        Reset();
        type_ = std::exchange(other.type_, nullptr);
        data_ = std::exchange(other.data_, nullptr);
    }
    return *this;
}

ObjectValue::~ObjectValue() { Reset(); }

void ObjectValue::Reset() {
    if (type_ != nullptr) {
        type_->Destroy(data_);
    }
    type_ = nullptr;
    data_ = nullptr;
}

bool operator==(const ObjectValue& a, const ObjectValue& b) {
    if (a.type_ == nullptr || b.type_ == nullptr) {
        return a.type_ == b.type_;
    }
    return a.type_ == b.type_ && a.type_->Equals(a.data_, b.data_);
}

void ObjectValue::CheckCast(const TypeInfo& target) const {
    if (type_ == nullptr) {
        throw InvalidCastException("Unable to cast a null object to type '" + target.FullName() + "'.");
    }
    if (type_ != &target) {
        throw InvalidCastException();
    }
}

}  // namespace Platform
