#include "CorvaneUI/SettingsWindow/SettingsWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "CorvaneUI/Design/GlassBackdropView.h"
#include "CorvaneUI/Desktop/Linux/TaskbarPresence.h"
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebar.h"

namespace corvane {

namespace S = SettingsSidebar;

SettingsWindow::SettingsWindow(SettingsPaneContext context, SettingsTab firstTab, SettingsPanes::Factory makePane,
                               QWidget* parent)
    // A title, a close and a minimise button; no maximise, since the size is fixed.
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      backdrop_(new GlassBackdropView(GlassBackdropModel::Material::hudWindow, 0, this)),
      root_(new SettingsRootView(context, firstTab, std::move(makePane), backdrop_)) {
    setWindowTitle(S::windowTitle);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(backdrop_);
    auto* inner = new QVBoxLayout(backdrop_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addWidget(root_);
    setFixedSize(S::rootWidth, S::rootHeight);
    // The root view lives inside the window: the title cannot outlive it.
    root_->onPaneChange = [this](SettingsTab tab) { setWindowTitle(S::label(tab)); };
    auto* closing = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    closing->setContext(Qt::WindowShortcut);
    connect(closing, &QShortcut::activated, this, &QWidget::close);
    // The application's Quit, as in the panel and the strip's menu.
    auto* quitting = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quitting->setContext(Qt::WindowShortcut);
    connect(quitting, &QShortcut::activated, this, [this] {
        if (onRequestQuit) onRequestQuit();
    });
    // The native window exists from here on, so its taskbar state can be written
    // before the first map.
    winId();
}

SettingsWindow::~SettingsWindow() {
    onClose = nullptr;
    onRequestQuit = nullptr;
}

bool SettingsWindow::isX11() const { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void SettingsWindow::setSkipsTaskbar(bool skips) {
    skipsTaskbar_ = skips;
    if (isX11()) TaskbarPresence::setSkipsTaskbar(this, skips);
}

void SettingsWindow::orderFrontAndActivate() {
    const bool wasHidden = !QWidget::isVisible();
    // Mapped where it belongs from the first map on.
    if (wasHidden) centreOnScreen();
    // A minimised window comes back as well.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // After show(): Qt may have made a new X window there.
    if (wasHidden && isX11()) TaskbarPresence::setSkipsTaskbar(this, skipsTaskbar_);
    raise();
    activateWindow();
}

void SettingsWindow::centreOnScreen() {
    QScreen* screen = this->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame, decorations included, once the window manager has framed it.
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClose) onClose();
}

}  // namespace corvane
