#pragma once

#include <vector>

#include "CorvaneUI/Desktop/FileReveal.h"

namespace corvane {

// Records every file it was asked to reveal, in order.
class FileRevealFake final : public FileReveal {
public:
    void reveal(const std::filesystem::path& file) override { revealed_.push_back(file); }

    const std::vector<std::filesystem::path>& revealed() const { return revealed_; }

private:
    std::vector<std::filesystem::path> revealed_;
};

}  // namespace corvane
