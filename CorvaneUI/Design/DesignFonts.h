#pragma once

#include <QStringList>

namespace corvane {

// The faces every text style draws with: Roboto first, then DejaVu Sans and DejaVu
// Sans Mono for the glyphs Roboto lacks (arrows and the bolt in Sans, the escape
// sign only in Sans Mono).
namespace DesignFonts {

QStringList families();

// Registers the faces from the system's font folder (once per process; later calls
// return the first answer) and makes them the application font. Needs a
// QGuiApplication. True when Roboto was found; without it the desktop's default
// family stands in and the text still draws.
bool registerApplicationFonts();

}  // namespace DesignFonts

}  // namespace corvane
