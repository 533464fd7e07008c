#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "CorvaneKit/Dispatch/Observable.h"

namespace corvane {

// A large value changed where it lies (a history): every mutation notifies, whether
// or not it changed anything, and no copy is made to compare. Main thread only.
template <typename T>
class InPlaceObservable {
public:
    using Observer = std::function<void(const T&)>;

    explicit InPlaceObservable(T initial) : value_(std::move(initial)) {}
    InPlaceObservable(const InPlaceObservable&) = delete;
    InPlaceObservable& operator=(const InPlaceObservable&) = delete;

    const T& value() const { return value_; }

    // Applies `change` to the value, then notifies.
    template <typename F>
    void mutate(F&& change) {
        std::forward<F>(change)(value_);
        generation_.set(generation_.value() + 1);
    }
    void set(T newValue) {
        mutate([&](T& value) { value = std::move(newValue); });
    }

    ObservationToken subscribe(Observer observer) const {
        // The generation dies with this value, and its observers with it.
        return generation_.subscribe(
            [this, observer = std::move(observer)](const uint64_t&) { observer(value_); });
    }

private:
    T value_;
    Observable<uint64_t> generation_{0};
};

}  // namespace corvane
