#pragma once


#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/KernelFile.h"
#include "CorvaneKit/Platform/SystemLoad.h"

namespace corvane {

// The load averages from the first three fields of /proc/loadavg.
class LinuxSystemLoad final : public SystemLoad {
public:
    explicit LinuxSystemLoad(FileTree tree = FileTree());

    int loadAverage(double* averages, int count) override;

private:
    FileTree tree_;
    KernelFile loadavg_;
    KernelText buffer_;
};

}  // namespace corvane
