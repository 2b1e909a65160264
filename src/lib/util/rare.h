// A part that few records have, kept apart so that the others spend no more than a pointer on it.
#pragma once

#include <memory>
#include <utility>

namespace zarel {

// A value of T that is there or not, like an optional, but on the heap. Copies copy the value; where copies are many
// and should share the part until one of them changes it, as deck lines share their notes, a shared pointer serves.
template <class T>
class Rare {
public:
    Rare() = default;
    Rare(T value) : value_(std::make_unique<T>(std::move(value))) {}
    Rare(const Rare& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    Rare(Rare&&) noexcept = default;
    Rare& operator=(const Rare& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    Rare& operator=(Rare&&) noexcept = default;
    ~Rare() = default;

    explicit operator bool() const { return value_ != nullptr; }

    // The value, or a default one while there is none.
    const T& operator*() const { return value_ ? *value_ : none(); }
    const T* operator->() const { return &**this; }

    // The value for writing, made when there is none.
    T& edit() {
        if (!value_) value_ = std::make_unique<T>();
        return *value_;
    }

private:
    static const T& none() {
        static const T value{};
        return value;
    }

    std::unique_ptr<T> value_;
};

}  // namespace zarel
