#pragma once

#include <optional>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/SMCKeyTable.h"
#include "CorvaneKit/Platform/SMCUserClient.h"

namespace corvane {

// A controller built from /sys/class/hwmon. Each temperature input becomes a
// "flt " key in °C named the way the controller names that kind of sensor:
//   processor packages "TC0P", "TC0D", "TC0E", "TC0F"; processor cores "Tp…";
//   graphics "Tg…"; drives "TH…"; batteries "TB…"; ambient "TA0P", "TA1P", then
//   "Ts…"; memory modules "TM0P", "TM0S"; anything else "TO…".
// Each fan input becomes "F<i>Ac" with "F<i>Mn" and "F<i>Mx" where the limits
// exist (fan indexes 0 to 9: longer keys have no code), "FNum" counts every fan,
// and "#KEY" counts the keys. Values are read from the files when a key is read.
// A machine with neither a temperature input nor a fan has no controller.
class LinuxSMCUserClient final : public SMCUserClient {
public:
    explicit LinuxSMCUserClient(FileTree tree = FileTree());

    // The key table of the sensors and fans under the tree; absent without any.
    static std::optional<SMCKeyTable> keyTable(const FileTree& tree);

    Service matchingService() override;
    void releaseService(Service service) override;
    int32_t open(Service service, uint32_t type, Connection& connection) override;
    void close(Connection connection) override;
    int32_t callStructMethod(Connection connection, uint32_t selector, const void* input, size_t inputSize,
                             void* output, size_t* outputSize) override;

private:
    FileTree tree_;
    std::optional<SMCKeyTable> table_;
    bool isOpen_ = false;
};

}  // namespace corvane
