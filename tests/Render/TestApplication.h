#pragma once

#include <QApplication>
#include <QtGlobal>

#include "CorvaneUI/Design/DesignFonts.h"

namespace corvane::testing {

// The one application object of a test program that draws widgets, on the
// offscreen platform unless the environment chose one; made on first use and
// kept until the process ends.
inline QApplication& testApplication() {
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "RenderTests";
        static char* argv[] = {name, nullptr};
        auto* app = new QApplication(argc, argv);
        DesignFonts::registerApplicationFonts();
        return app;
    }();
    return *application;
}

}  // namespace corvane::testing
