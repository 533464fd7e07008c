#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/Linux/NetlinkChangeWatch.h"
#include "CorvaneKit/Platform/InterfaceLinkRecords.h"

namespace corvane {

// The interface records from /proc/net/dev (names and byte counters) with each
// interface's flags word from the interface ioctl; the flags files of sysfs lack
// the running bit. The flags are kept until the kernel announces a change of
// links. Tests hand in their own flags (and a watch, to see them kept).
class LinuxInterfaceLinkRecords final : public InterfaceLinkRecords {
public:
    // The flags of one interface; absent when it has none (it just vanished).
    using FlagsReader = std::function<std::optional<uint32_t>(const std::string& name)>;

    // Without a flags reader the interface ioctl answers, watched for
    // announcements of links. With one, and no watch, flags are read at every
    // sample.
    explicit LinuxInterfaceLinkRecords(FileTree tree = FileTree(), FlagsReader flags = {},
                                       std::optional<NetlinkChangeWatch> watch = std::nullopt);
    ~LinuxInterfaceLinkRecords() override;
    LinuxInterfaceLinkRecords(const LinuxInterfaceLinkRecords&) = delete;
    LinuxInterfaceLinkRecords& operator=(const LinuxInterfaceLinkRecords&) = delete;

    int read(std::byte* buffer, size_t& size) override;

private:
    struct Row {
        std::string name;
        uint64_t inBytes = 0;
        uint64_t outBytes = 0;
    };
    int readRows();
    uint32_t flagsOf(const std::string& name);
    std::optional<uint32_t> readFlags(const std::string& name);

    FileTree tree_;
    FlagsReader flags_;
    int socket_ = -1;  // for the ioctl, opened on first use
    NetlinkChangeWatch linkWatch_;
    std::map<std::string, uint32_t, std::less<>> keptFlags_;
    KernelFile netDev_;  // /proc/net/dev, kept open between samples
    std::string text_;
    std::vector<Row> rows_;
};

}  // namespace corvane
