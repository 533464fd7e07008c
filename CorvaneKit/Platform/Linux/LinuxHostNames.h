#pragma once

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/HostNames.h"

namespace corvane {

// The computer name is PRETTY_HOSTNAME of /etc/machine-info (the name the desktop
// shows); the process host name is what gethostname() reports.
class LinuxHostNames final : public HostNames {
public:
    explicit LinuxHostNames(FileTree tree = FileTree());

    std::optional<std::string> computerName() override;
    std::string processHostName() override;

private:
    FileTree tree_;
};

}  // namespace corvane
