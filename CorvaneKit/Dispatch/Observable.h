#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace corvane {

// Ends an observation when cancelled or destroyed, whichever comes first. Safe to
// outlive the observed property.
class [[nodiscard]] ObservationToken {
public:
    ObservationToken() = default;
    explicit ObservationToken(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~ObservationToken() { cancel(); }
    ObservationToken(ObservationToken&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    ObservationToken& operator=(ObservationToken&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;

    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr)) cancel();
    }

private:
    std::function<void()> cancel_;
};

// A value that tells its observers when it changes. Assigning a value equal to
// the stored one changes nothing and notifies nobody. Main thread only: it has no
// lock, and observers run synchronously inside the assignment, in the order they
// subscribed.
template <typename T>
class Observable {
public:
    using Observer = std::function<void(const T&)>;

    explicit Observable(T initial = T{}) : value_(std::move(initial)) {}
    ~Observable() { registry_->alive = false; }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& value() const { return value_; }

    // Stores `newValue` and notifies when it differs; returns whether it did.
    bool set(T newValue) {
        if (newValue == value_) return false;
        value_ = std::move(newValue);
        notify();
        return true;
    }
    Observable& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }

    // `observer` runs after every later change, until the token ends it.
    ObservationToken subscribe(Observer observer) const {
        const uint64_t id = registry_->nextID++;
        registry_->observers.emplace(id, std::make_shared<Observer>(std::move(observer)));
        return ObservationToken([weak = std::weak_ptr<Registry>(registry_), id] {
            if (auto registry = weak.lock()) registry->observers.erase(id);
        });
    }

private:
    struct Registry {
        uint64_t nextID = 1;
        bool alive = true;
        std::map<uint64_t, std::shared_ptr<Observer>> observers;
    };

    void notify() {
        // Observers may subscribe, cancel or even destroy this property while they
        // run: work from a copy, skip those cancelled meanwhile, stop once it is gone.
        const auto registry = registry_;
        const auto observers = registry->observers;
        for (const auto& [id, observer] : observers) {
            if (!registry->alive) return;
            if (registry->observers.contains(id)) (*observer)(value_);
        }
    }

    T value_;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

}  // namespace corvane
