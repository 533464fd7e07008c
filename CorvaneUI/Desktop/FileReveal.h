#pragma once

#include <filesystem>

namespace corvane {

// Shows a file to the user in the desktop's file manager, selected where the file
// manager can do that, else by opening the folder that holds it. Nothing is
// reported: a desktop without a file manager simply shows nothing. Main thread only.
class FileReveal {
public:
    virtual ~FileReveal() = default;

    virtual void reveal(const std::filesystem::path& file) = 0;
};

}  // namespace corvane
