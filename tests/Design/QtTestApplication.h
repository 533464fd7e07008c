#pragma once

#include <QApplication>

#include "CorvaneUI/Design/DesignFonts.h"

namespace corvane {

// One application for the whole test program, offscreen, with the design fonts.
inline QApplication& qtTestApplication() {
    static int argc = 1;
    static char name[] = "DesignTests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        DesignFonts::registerApplicationFonts();
        return a;
    }();
    return *app;
}

}  // namespace corvane
