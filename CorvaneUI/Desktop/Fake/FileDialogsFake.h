#pragma once

#include <vector>

#include "CorvaneUI/Desktop/FileDialogs.h"

namespace corvane {

// Panels answered by the test: each call records what was asked and returns the
// answer set for its kind (none, a cancel, until one is set).
class FileDialogsFake final : public FileDialogs {
public:
    struct Request {
        enum class Kind { save, open };
        Kind kind = Kind::save;
        std::string title;
        std::string defaultName;  // empty for open

        bool operator==(const Request&) const = default;
    };

    std::optional<std::filesystem::path> saveFile(QWidget* parent, const std::string& title,
                                                  const std::string& defaultName) override;
    std::optional<std::filesystem::path> openFile(QWidget* parent, const std::string& title) override;

    // What the user chooses in every later save or open panel; none cancels.
    std::optional<std::filesystem::path> saveAnswer;
    std::optional<std::filesystem::path> openAnswer;

    const std::vector<Request>& requests() const { return requests_; }

private:
    std::vector<Request> requests_;
};

}  // namespace corvane
