#include "CorvaneUI/Design/DesignFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QApplication>
#include <QGuiApplication>

namespace corvane::DesignFonts {

namespace {

// Debian's locations of the packaged faces, with the family and style the font
// configuration lists them under.
const std::vector<Face>& packagedFaces() {
    static const std::vector<Face> faces = {
        {QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf"),
         QStringLiteral("Roboto"), QStringLiteral("Regular")},
        {QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf"),
         QStringLiteral("Roboto"), QStringLiteral("Medium")},
        {QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"),
         QStringLiteral("Roboto"), QStringLiteral("Bold")},
        {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), QStringLiteral("DejaVu Sans"),
         QStringLiteral("Book")},
        {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), QStringLiteral("DejaVu Sans"),
         QStringLiteral("Bold")},
        {QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"),
         QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Book")},
    };
    return faces;
}

bool registerOnce() {
    bool foundRoboto = false;
    for (const QString& path : filesToRegister(packagedFaces())) {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) continue;
        if (QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("Roboto"))) foundRoboto = true;
    }
    if (!foundRoboto) foundRoboto = QFontDatabase::families().contains(QStringLiteral("Roboto"));
    QFont font = QGuiApplication::font();
    font.setFamilies(families());
    // QApplication also re-fonts widgets that already exist.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setFont(font);
    else
        QGuiApplication::setFont(font);
    return foundRoboto;
}

}  // namespace

QStringList families() {
    return {QStringLiteral("Roboto"), QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono")};
}

QStringList filesToRegister(const std::vector<Face>& faces) {
    QStringList files;
    for (const Face& face : faces) {
        if (!QFile::exists(face.path)) continue;
        // The font configuration already lists the installed faces; registering
        // the same file again parses it a second time and keeps a second set of
        // its tables for nothing.
        if (QFontDatabase::styles(face.family).contains(face.style)) continue;
        files.append(face.path);
    }
    return files;
}

bool registerApplicationFonts() {
    static const bool found = registerOnce();
    return found;
}

}  // namespace corvane::DesignFonts
