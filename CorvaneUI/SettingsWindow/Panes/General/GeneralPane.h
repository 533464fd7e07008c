#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace corvane {

// The General pane: start-up, sampling, units, software updates and privacy,
// each control reading the stored general settings and writing through the
// store. The updater's controls stay disabled while the context has no updater.
class GeneralPane : public QWidget {
    Q_OBJECT
public:
    // What switching the login item does beyond storing the setting: apply it to
    // the desktop (the error's description when that was refused, else none), and
    // say whether the desktop starts us at login now. Without it the switch only
    // edits the setting; the login item follows at the next start. A context
    // with the desktop's login item sets this up by itself.
    struct LoginItem {
        std::function<std::optional<std::string>(bool enabled)> synchronize;
        std::function<bool()> isEnabled;
    };

    GeneralPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~GeneralPane() override;

    void setLoginItem(LoginItem loginItem);
    // Called with the stored value after the taskbar switch changed, so the
    // settings window shows in the taskbar or leaves it at once. None: only the
    // setting changes. A context that can reach the window sets this up by itself.
    void setDockIconAction(std::function<void(bool showsIcon)> action);

    // The caution under the login switch; none while it is not shown.
    const std::optional<std::string>& loginItemError() const { return loginItemError_; }

private:
    void build();
    void applyLoginItem(bool enabled);
    std::optional<GeneralPaneModel::UpdaterFacts> updaterFacts() const;
    void refreshNotes();
    void refreshUpdates();

    SettingsStore& settings_;
    SoftwareUpdater* updater_;
    LoginItem loginItem_;
    std::function<void(bool)> dockIconAction_;
    std::optional<std::string> loginItemError_;
    std::optional<std::string> shownLoginItemError_;
    std::vector<std::string> shownUpdateNotes_;
    std::vector<ObservationToken> updaterObservations_;

    QWidget* loginCautionRow_ = nullptr;
    QVBoxLayout* loginCautionSlot_ = nullptr;
    QPushButton* checkNow_ = nullptr;
    QCheckBox* checksAutomatically_ = nullptr;
    QCheckBox* installsAutomatically_ = nullptr;
    QWidget* updateNotesRow_ = nullptr;
    QVBoxLayout* updateNotes_ = nullptr;
};

}  // namespace corvane
