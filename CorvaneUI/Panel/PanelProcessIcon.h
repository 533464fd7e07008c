#pragma once

#include <QIcon>

namespace corvane {

// The icon of a process row: the icon of the application bundle that holds the
// executable, or none (the row then shows its own symbol).
struct PanelProcessIcon {
    enum class Kind { bundle, executable };

    Kind kind = Kind::executable;
    QIcon image;  // only for a bundle

    static PanelProcessIcon executable() { return {}; }
    static PanelProcessIcon bundle(QIcon image) { return {Kind::bundle, std::move(image)}; }
    bool isBundle() const { return kind == Kind::bundle; }
};

}  // namespace corvane
