#pragma once

#include <QApplication>
#include <QtGlobal>

#include "CorvaneUI/Design/DesignFonts.h"

namespace corvane {

// The one application object of a test program that draws widgets, with the
// design fonts registered: on the offscreen platform unless the environment chose
// one (the desktop-session tier sets xcb). Made on first use, or taken over when
// another part of the program made it first, and kept until the process ends.
inline QApplication& qtTestApplication() {
    static QApplication* app = [] {
        auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!existing) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "CorvaneUITests";
            static char* argv[] = {name, nullptr};
            existing = new QApplication(argc, argv);
        }
        DesignFonts::registerApplicationFonts();
        return existing;
    }();
    return *app;
}

}  // namespace corvane
