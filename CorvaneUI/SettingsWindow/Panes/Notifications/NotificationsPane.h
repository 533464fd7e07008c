#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Settings/UUID.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/NotificationsPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace corvane {

class NotificationSettingsOpener;
class RuleSwitch;
class SettingsFootnote;
class ThresholdField;

// The Notifications pane: the master switch of threshold alerts with the
// permission notice under it, and one row per stored rule (its switch, its
// threshold, and while on, its hold and quiet times with a sentence summing it
// up). Every edit goes through the store; rows follow the store, the
// authority's state and whether each rule's collector can report here.
class NotificationsPane : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~NotificationsPane() override;

    // Not owned. Without one, the desktop's own notification settings are
    // looked for on first use.
    void setSettingsOpener(NotificationSettingsOpener* opener);

    NotificationsPaneModel::Notice shownNotice() const { return shownNotice_; }

private:
    struct RuleWidgets {
        UUID id;
        ThresholdMetric metric = ThresholdMetric::cpuUsage;
        std::optional<std::string> note;
        QWidget* container = nullptr;
        RuleSwitch* toggle = nullptr;
        ThresholdField* field = nullptr;  // none for the thermal rule and behind a badge
        QComboBox* levels = nullptr;      // the thermal rule's menu
        QWidget* detail = nullptr;        // none behind a badge
        QComboBox* hold = nullptr;
        QComboBox* quiet = nullptr;
        SettingsFootnote* summary = nullptr;
    };

    void build();
    void askIfNeeded(bool on);
    void openSystemNotificationSettings();
    void scheduleRefresh();
    void refresh();
    void refreshNotice();
    void rebuildRules(const std::vector<std::optional<std::string>>& notes);
    RuleWidgets makeRule(const ThresholdRule& rule, std::optional<std::string> note);
    void showRule(RuleWidgets& widgets, const ThresholdRule& rule, bool notificationsOn);

    SettingsStore& settings_;
    const MetricsEngine* engine_;
    NotificationAuthority* authority_;
    NotificationSettingsOpener* opener_ = nullptr;
    std::unique_ptr<NotificationSettingsOpener> ownOpener_;

    QWidget* noticeRow_ = nullptr;
    QVBoxLayout* noticeSlot_ = nullptr;
    NotificationsPaneModel::Notice shownNotice_ = NotificationsPaneModel::Notice::none;
    QVBoxLayout* rulesRows_ = nullptr;
    std::vector<RuleWidgets> rules_;
    std::vector<ObservationToken> tokens_;
    bool refreshScheduled_ = false;
};

}  // namespace corvane
