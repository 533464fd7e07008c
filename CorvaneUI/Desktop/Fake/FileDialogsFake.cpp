/*
 * Records each save or open panel request with its title and default name, then returns the answer
 * the test set for that kind.
 */
#include "CorvaneUI/Desktop/Fake/FileDialogsFake.h"

namespace corvane {

std::optional<std::filesystem::path> FileDialogsFake::saveFile(QWidget*, const std::string& title,
                                                               const std::string& defaultName) {
    requests_.push_back(Request{Request::Kind::save, title, defaultName});
    // Returned by value, so the answer stays for later panels.
    return saveAnswer;
}

std::optional<std::filesystem::path> FileDialogsFake::openFile(QWidget*, const std::string& title) {
    requests_.push_back(Request{Request::Kind::open, title, {}});
    return openAnswer;
}

}  // namespace corvane
