/*
 * Hands out sessions that share one State with the store through a shared_ptr. A test that edits
 * state->primary after open sees existing sessions answer the new value.
 */
#pragma once

#include <map>
#include <memory>

#include "CorvaneKit/Platform/NetworkStateStore.h"

namespace corvane {

// A network state a test sets and may change while sessions are open.
class FakeNetworkStateStore final : public NetworkStateStore {
public:
    struct State {
        bool canOpen = true;
        std::map<GlobalEntity, std::string> primary;
        int opens = 0;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    std::unique_ptr<NetworkStateSession> open(std::string_view) override {
        // Counted before the canOpen check, so refused opens are counted too.
        ++state->opens;
        if (!state->canOpen) return nullptr;
        return std::make_unique<Session>(state);
    }

private:
    class Session final : public NetworkStateSession {
    public:
        explicit Session(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::optional<std::string> primaryInterface(GlobalEntity entity) const override {
            if (auto it = state_->primary.find(entity); it != state_->primary.end()) return it->second;
            return std::nullopt;
        }

    private:
        // Shared ownership keeps State alive for a session that outlives the store.
        std::shared_ptr<State> state_;
    };
};

}  // namespace corvane
