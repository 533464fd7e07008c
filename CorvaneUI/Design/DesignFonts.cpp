#include "CorvaneUI/Design/DesignFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QApplication>
#include <QGuiApplication>

namespace corvane::DesignFonts {

namespace {

// Debian's locations of the packaged faces.
constexpr const char* fontFiles[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf",
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

bool registerOnce() {
    bool foundRoboto = false;
    for (const char* path : fontFiles) {
        if (!QFile::exists(QString::fromUtf8(path))) continue;
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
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

bool registerApplicationFonts() {
    static const bool found = registerOnce();
    return found;
}

}  // namespace corvane::DesignFonts
