#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <utility>
#include <vector>

namespace Platform {

// A single-pass coroutine sequence: its body runs only as elements are asked for, and an error in
// the body reaches the caller that asked for the next element.
template <typename T>
class Generator {
public:
    struct promise_type {
        std::optional<T> current;
        std::exception_ptr error;

        Generator get_return_object() {
            return Generator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T value) {
            current = std::move(value);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Generator(Generator&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Generator& operator=(Generator&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() { Destroy(); }

    // Runs the body to its next element; false at the end. Rethrows an error of the body.
    bool MoveNext() {
        if (!handle_ || handle_.done()) {
            return false;
        }
        handle_.promise().current.reset();
        handle_.resume();
        if (handle_.promise().error) {
            std::exception_ptr error = std::exchange(handle_.promise().error, nullptr);
            std::rethrow_exception(error);
        }
        return !handle_.done();
    }

    T& Current() { return *handle_.promise().current; }

private:
    explicit Generator(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    void Destroy() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    std::coroutine_handle<promise_type> handle_;
};

// A lazy, re-enumerable sequence (C#'s IEnumerable<T>): every enumeration starts a fresh generator
// from the beginning, so side effects of the body repeat on each walk. Copies share the recipe.
template <typename T>
class Enumerable {
public:
    using value_type = T;

    class iterator {
    public:
        using iterator_concept = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(std::shared_ptr<Generator<T>> generator) : generator_(std::move(generator)) {
            Advance();
        }

        T& operator*() const { return generator_->Current(); }
        T* operator->() const { return &generator_->Current(); }
        iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return it.done_; }

    private:
        void Advance() {
            if (generator_ == nullptr || !generator_->MoveNext()) {
                done_ = true;
            }
        }

        std::shared_ptr<Generator<T>> generator_;
        bool done_ = false;
    };

    // The empty sequence.
    Enumerable() = default;
    explicit Enumerable(std::function<Generator<T>()> factory) : factory_(std::move(factory)) {}

    // A sequence over a copy of the given range, so that it can never dangle.
    template <std::ranges::input_range R>
    requires(!std::same_as<std::remove_cvref_t<R>, Enumerable>) static Enumerable From(R&& range) {
        auto source = std::make_shared<const std::remove_cvref_t<R>>(std::forward<R>(range));
        return Enumerable([source]() -> Generator<T> { return Walk(source); });
    }

    Generator<T> GetEnumerator() const {
        if (!factory_) {
            return Walk(std::make_shared<const std::vector<T>>());
        }
        return factory_();
    }

    iterator begin() const { return iterator(std::make_shared<Generator<T>>(GetEnumerator())); }
    std::default_sentinel_t end() const { return {}; }

    std::vector<T> ToList() const {
        std::vector<T> result;
        for (T& element : *this) {
            result.push_back(std::move(element));
        }
        return result;
    }

private:
    template <typename Source>
    static Generator<T> Walk(std::shared_ptr<const Source> source) {
        for (const auto& element : *source) {
            co_yield T(element);
        }
    }

    std::function<Generator<T>()> factory_;
};

}  // namespace Platform
