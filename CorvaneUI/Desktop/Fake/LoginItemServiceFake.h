#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CorvaneUI/Desktop/LoginItemService.h"

namespace corvane {

// A login item whose status the test sets. Registering makes it `enabled` and
// removing it `notRegistered`, unless a refusal is scripted: then the call answers
// that refusal and the status stays. Records each call by name.
class LoginItemServiceFake final : public LoginItemService {
public:
    Status status() const override { return status_; }
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;

    void setStatus(Status status) { status_ = status; }
    // What the next register and remove calls answer; none lets them succeed.
    std::optional<std::string> registerRefusal;
    std::optional<std::string> unregisterRefusal;

    // "register" and "unregister", in call order.
    const std::vector<std::string>& calls() const { return calls_; }

private:
    Status status_ = Status::notRegistered;
    std::vector<std::string> calls_;
};

}  // namespace corvane
