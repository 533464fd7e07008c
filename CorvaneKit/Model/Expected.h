#pragma once

#include <string>
#include <utility>
#include <variant>

namespace corvane {

// The failure side of an operation that can fail with a message for the user.
struct Error {
    std::string message;
    bool operator==(const Error&) const = default;
};

// A value or an Error. Operations that can fail return this instead of throwing
// across a module boundary.
template <typename T>
class Expected {
public:
    Expected(T value) : storage_(std::move(value)) {}
    Expected(Error error) : storage_(std::move(error)) {}

    bool hasValue() const { return std::holds_alternative<T>(storage_); }
    explicit operator bool() const { return hasValue(); }

    T& value() { return std::get<T>(storage_); }
    const T& value() const { return std::get<T>(storage_); }
    const Error& error() const { return std::get<Error>(storage_); }

    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

private:
    std::variant<T, Error> storage_;
};

// Success or an Error, for operations with no value to return.
struct Ok {
    bool operator==(const Ok&) const = default;
};
using Status = Expected<Ok>;

}  // namespace corvane
