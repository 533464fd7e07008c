/*
 * Builds the pane for a settings tab, handing each pane the same context. Any tab without a pane
 * of its own falls back to a placeholder, a widget that only paints a centred sentence naming the
 * tab.
 */
#include "CorvaneUI/SettingsWindow/Panes/SettingsPanes.h"

#include <QPainter>
#include <QWidget>

#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/SettingsWindow/Panes/About/AboutPane.h"
#include "CorvaneUI/SettingsWindow/Panes/Appearance/AppearancePane.h"
#include "CorvaneUI/SettingsWindow/Panes/DesktopWidget/DesktopWidgetPane.h"
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPane.h"
#include "CorvaneUI/SettingsWindow/Panes/MenuBar/MenuBarPane.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/NotificationsPane.h"
#include "CorvaneUI/SettingsWindow/Panes/Shortcuts/ShortcutsPane.h"

namespace corvane::SettingsPanes {

namespace {

// Paints its text in the middle, in the secondary colour of the appearance its
// palette has at the time, so it follows an appearance change at once.
class PlaceholderPane : public QWidget {
public:
    explicit PlaceholderPane(QString text) : text_(std::move(text)) {
        // The sentence is painted rather than shown in a label, so this accessible name is what
        // lets a screen reader read it.
        setAccessibleName(text_);
        // Lets the window's background show through, since nothing but the text is painted.
        setAttribute(Qt::WA_TranslucentBackground);
    }

    QSize sizeHint() const override { return QSize(400, 200); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(Design::Text::body());
        painter.setPen(Design::Palette::secondaryText(appearanceOf(palette())));
        // The text is inset by the xl spacing on both sides, so wrapped lines keep clear of the
        // edges.
        painter.drawText(QRectF(rect()).adjusted(Design::Space::xl, 0, -Design::Space::xl, 0),
                         Qt::AlignCenter | Qt::TextWordWrap, text_);
    }

private:
    QString text_;
};

}  // namespace

QString placeholderText(SettingsTab tab) {
    const std::string_view name = label(tab);
    // The view's size is passed explicitly because a string_view need not end in a null.
    return QStringLiteral("The %1 settings are not built yet.")
        .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

std::unique_ptr<QWidget> placeholder(SettingsTab tab) { return std::make_unique<PlaceholderPane>(placeholderText(tab)); }

std::unique_ptr<QWidget> make(SettingsTab tab, const SettingsPaneContext& context) {
    switch (tab) {
    case SettingsTab::general: return std::make_unique<GeneralPane>(context);
    case SettingsTab::shortcuts: return std::make_unique<ShortcutsPane>(context);
    case SettingsTab::notifications: return std::make_unique<NotificationsPane>(context);
    case SettingsTab::menuBar: return std::make_unique<MenuBarPane>(context);
    case SettingsTab::desktopWidget: return std::make_unique<DesktopWidgetPane>(context);
    case SettingsTab::appearance: return std::make_unique<AppearancePane>(context);
    case SettingsTab::about: return std::make_unique<AboutPane>(context);
    // Any tab not listed above gets the placeholder, so make never returns null.
    default: return placeholder(tab);
    }
}

}  // namespace corvane::SettingsPanes
