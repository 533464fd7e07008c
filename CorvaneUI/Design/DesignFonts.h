#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace corvane {

// The faces every text style draws with: Roboto first, then DejaVu Sans and DejaVu
// Sans Mono for the glyphs Roboto lacks (arrows and the bolt in Sans, the escape
// sign only in Sans Mono).
namespace DesignFonts {

QStringList families();

// A font file and the family and style it holds.
struct Face {
    QString path;
    QString family;
    QString style;
};

// The files of `faces` to register with the application: those that exist and
// whose family does not already list that style in the font database.
QStringList filesToRegister(const std::vector<Face>& faces);

// Registers the faces from the system's font folder that the font configuration
// does not already know (once per process; later calls return the first answer)
// and makes them the application font. Needs a QGuiApplication. True when Roboto was found; without it the desktop's default
// family stands in and the text still draws.
bool registerApplicationFonts();

}  // namespace DesignFonts

}  // namespace corvane
