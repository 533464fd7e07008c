#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "CorvaneKit/Model/MetricFailure.h"

namespace corvane {

// A reading of one metric family: either its value or a typed failure.
template <typename T>
class MetricState {
public:
    using Value = T;

    MetricState(T value) : storage_(std::move(value)) {}
    MetricState(MetricFailure failure) : storage_(std::move(failure)) {}

    static MetricState pending() { return MetricState(MetricFailure::pending()); }

    bool isAvailable() const { return std::holds_alternative<T>(storage_); }
    bool isPermanentlyUnavailable() const {
        const auto* f = std::get_if<MetricFailure>(&storage_);
        return f && f->isPermanent();
    }

    // The payload, or nullptr for a failure.
    const T* value() const { return std::get_if<T>(&storage_); }
    T* value() { return std::get_if<T>(&storage_); }
    // The failure, or nullptr for a value.
    const MetricFailure* failure() const { return std::get_if<MetricFailure>(&storage_); }

    template <typename F>
    auto map(F&& transform) const -> MetricState<std::decay_t<std::invoke_result_t<F, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<F, const T&>>;
        if (const auto* v = value()) return MetricState<U>(transform(*v));
        return MetricState<U>(*failure());
    }

    T valueOr(T fallback) const {
        if (const auto* v = value()) return *v;
        return fallback;
    }

    bool operator==(const MetricState&) const = default;

private:
    std::variant<T, MetricFailure> storage_;
};

}  // namespace corvane
