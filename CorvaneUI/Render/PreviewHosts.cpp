#include "CorvaneUI/Render/PreviewHosts.h"

#include <QWidget>

namespace corvane::PreviewHosts {

using OffscreenRenderer::Request;
using OffscreenRenderer::Surface;

namespace {
constexpr double panelMinimumWidth = 380;
constexpr double settingsMinimumWidth = 620;
constexpr double menuBarMinimumWidth = 24;
}  // namespace

std::unique_ptr<QWidget> make(const Request& request, Appearance, PreviewEngine&) {
    switch (request.surface) {
    case Surface::menuBar: return nullptr;  // drawn directly, not hosted
    // The root views of these surfaces come with their own modules; until then the
    // request fails with the renderer's own error.
    case Surface::panel: return nullptr;
    case Surface::desktopWidget: return nullptr;
    case Surface::settings: return nullptr;
    }
    return nullptr;
}

double minimumWidth(const Request& request) {
    switch (request.surface) {
    case Surface::menuBar: return menuBarMinimumWidth;
    case Surface::panel: return panelMinimumWidth;
    case Surface::desktopWidget: return request.settings.desktopWidget.width;
    case Surface::settings: return settingsMinimumWidth;
    }
    return menuBarMinimumWidth;
}

}  // namespace corvane::PreviewHosts
