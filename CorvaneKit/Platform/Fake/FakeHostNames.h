/*
 * Implements HostNames by returning the computer and process host names a test sets; an unset
 * computer name reads as absent.
 */
#pragma once

#include "CorvaneKit/Platform/HostNames.h"

namespace corvane {

class FakeHostNames final : public HostNames {
public:
    std::optional<std::string> computer;
    std::string processHost = "process-host";

    std::optional<std::string> computerName() override { return computer; }
    std::string processHostName() override { return processHost; }
};

}  // namespace corvane
