/*
 * Builds the General settings pane from PaneForm sections and binds most switches and pickers
 * directly to GeneralSettings fields in the store through SettingsBindings. Two settings have side
 * effects: launch at login is pushed to the desktop's login item, and the dock icon switch calls
 * the action the context supplied. The update switches are not bound to the store; they mirror the
 * updater and are redrawn from GeneralPaneModel::updatesSection after every click and every
 * observed updater change. The caution and note rows are rebuilt only when their content changes.
 */
#include "CorvaneUI/SettingsWindow/Panes/General/GeneralPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/StdText.h"
#include "CorvaneUI/Services/LoginItem.h"
#include "CorvaneUI/Services/SoftwareUpdater.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"

namespace corvane {

using PaneForm::clear;
using PaneForm::text;
using SettingsBindings::binding;
using SettingsBindings::bindCheckBox;
using SettingsBindings::bindComboBox;

namespace {

// Turns the model's interval choices into the SettingsChoice pairs that bindComboBox takes, with
// the seconds as the value and the label converted by qs.
std::vector<SettingsChoice<double>> intervalChoices() {
    std::vector<SettingsChoice<double>> choices;
    for (const GeneralPaneModel::IntervalChoice& choice : GeneralPaneModel::intervalChoices())
        choices.push_back({choice.seconds, qs(choice.label)});
    return choices;
}

}  // namespace

// refreshNotes and refreshUpdates must come after build, because they use the rows, slots and
// buttons that build creates.
GeneralPane::GeneralPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), settings_(*context.settings), updater_(context.updater) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a login service no LoginItem is set. applyLoginItem then returns at once, and the
    // switch only writes the store.
    if (LoginItemService* service = context.loginItem) {
        // The lambdas keep the raw service pointer, so the service must outlive the pane.
        setLoginItem({.synchronize = [service](bool enabled) { return corvane::LoginItem::synchronize(*service, enabled); },
                      .isEnabled = [service] { return corvane::LoginItem::isEnabled(*service); }});
    }
    if (context.showInTaskbar) setDockIconAction(context.showInTaskbar);
    build();
    refreshNotes();
    refreshUpdates();
}

GeneralPane::~GeneralPane() = default;

void GeneralPane::setLoginItem(LoginItem loginItem) { loginItem_ = std::move(loginItem); }

void GeneralPane::setDockIconAction(std::function<void(bool)> action) { dockIconAction_ = std::move(action); }

void GeneralPane::build() {
    QVBoxLayout* page = PaneForm::page(this);
    SettingsStore& store = settings_;
    // A pointer to the general member. Each binding receives it together with the field that
    // binding edits.
    const auto general = &Settings::general;

    const PaneForm::Section startup = PaneForm::section(page, GeneralPaneModel::startupHeader);
    // The extra callback passes each change of this switch on to the login item through
    // applyLoginItem.
    bindCheckBox(PaneForm::toggle(startup.rows, GeneralPaneModel::launchAtLoginTitle, "launchAtLogin"),
                 binding(store, general, &GeneralSettings::launchAtLogin, [this](bool on) { applyLoginItem(on); }));
    loginCautionRow_ = PaneForm::noteRow(startup.rows, loginCautionSlot_);
    bindCheckBox(PaneForm::toggle(startup.rows, GeneralPaneModel::dockIconTitle, "showsDockIcon"),
                 binding(store, general, &GeneralSettings::showsDockIcon, [this](bool shows) {
                     // Checked for null: with no taskbar action, the switch changes only the
                     // setting.
                     if (dockIconAction_) dockIconAction_(shows);
                 }));

    const PaneForm::Section sampling = PaneForm::section(page, GeneralPaneModel::samplingHeader);
    bindComboBox(PaneForm::picker(sampling.rows, GeneralPaneModel::updateIntervalTitle, "updateInterval"),
                 binding(store, general, &GeneralSettings::updateInterval), intervalChoices());
    bindCheckBox(PaneForm::toggle(sampling.rows, GeneralPaneModel::throttlesTitle, "throttlesWhenOccluded"),
                 binding(store, general, &GeneralSettings::throttlesWhenOccluded));
    bindCheckBox(PaneForm::toggle(sampling.rows, GeneralPaneModel::pausesTitle, "pausesOnLowPower"),
                 binding(store, general, &GeneralSettings::pausesOnLowPower));

    const PaneForm::Section units = PaneForm::section(page, GeneralPaneModel::unitsHeader);
    bindComboBox(PaneForm::picker(units.rows, GeneralPaneModel::temperatureTitle, "temperatureUnit"),
                 binding(store, general, &GeneralSettings::temperatureUnit));
    bindComboBox(PaneForm::picker(units.rows, GeneralPaneModel::networkRateTitle, "networkRateUnit"),
                 binding(store, general, &GeneralSettings::networkRateUnit));
    bindComboBox(PaneForm::picker(units.rows, GeneralPaneModel::storageTitle, "byteUnitStyle"),
                 binding(store, general, &GeneralSettings::byteUnitStyle));
    bindCheckBox(PaneForm::toggle(units.rows, GeneralPaneModel::percentSignTitle, "showsPercentSign"),
                 binding(store, general, &GeneralSettings::showsPercentSign));

    const PaneForm::Section updates = PaneForm::section(page, GeneralPaneModel::updatesHeader);
    // With no updater, the hint is built from an empty feed address.
    checkNow_ = PaneForm::button(GeneralPaneModel::checkNowTitle, "checkNow",
                                 GeneralPaneModel::checkNowHint(updater_ ? updater_->feedAddress() : std::string()));
    auto* checkRow = new QWidget;
    auto* checkLine = new QHBoxLayout(checkRow);
    checkLine->setContentsMargins(0, 0, 0, 0);
    checkLine->setSpacing(12);
    checkLine->addWidget(checkNow_);
    checkLine->addStretch(1);
    updates.rows->addWidget(PaneForm::row(checkRow));
    // The updater owns these switches: they show what it accepted, not the click.
    checksAutomatically_ = PaneForm::toggle(updates.rows, GeneralPaneModel::checksAutomaticallyTitle, "checksAutomatically");
    installsAutomatically_ = PaneForm::toggle(updates.rows, GeneralPaneModel::installsAutomaticallyTitle, "installsAutomatically");
    updateNotesRow_ = PaneForm::noteRow(updates.rows, updateNotes_);
    // Without an updater these are disabled, and a click that got through changes nothing.
    connect(checkNow_, &QPushButton::clicked, this, [this] {
        if (updater_) updater_->checkForUpdates();
        refreshUpdates();
    });
    // Uses clicked rather than toggled. setChecked in refreshUpdates does not emit clicked, so a
    // refresh never calls back into the updater.
    connect(checksAutomatically_, &QCheckBox::clicked, this, [this](bool on) {
        if (updater_) updater_->setChecksAutomatically(on);
        refreshUpdates();
    });
    connect(installsAutomatically_, &QCheckBox::clicked, this, [this](bool on) {
        if (updater_) updater_->setInstallsAutomatically(on);
        refreshUpdates();
    });
    if (updater_) {
        // The section follows the updater: the button comes alive when a check can
        // start, the notes appear when a check ends.
        const auto refresh = [this](const auto&) { refreshUpdates(); };
        // The subscription tokens are kept in updaterObservations_ for as long as the pane lives.
        updaterObservations_.push_back(updater_->canCheck().subscribe(refresh));
        updaterObservations_.push_back(updater_->lastCheck().subscribe(refresh));
        updaterObservations_.push_back(updater_->lastCheckFailure().subscribe(refresh));
        updaterObservations_.push_back(updater_->checksAutomatically().subscribe(refresh));
        updaterObservations_.push_back(updater_->installsAutomatically().subscribe(refresh));
    }

    const PaneForm::Section privacy = PaneForm::section(page, GeneralPaneModel::privacyHeader);
    bindCheckBox(PaneForm::toggle(privacy.rows, GeneralPaneModel::publicAddressTitle, "fetchesPublicIP"),
                 binding(store, general, &GeneralSettings::fetchesPublicIP));
    privacy.footer->addWidget(new SettingsFootnote(text(GeneralPaneModel::privacyFootnote)));
}

void GeneralPane::applyLoginItem(bool enabled) {
    // With no synchronize hook, the setting stays as the switch wrote it.
    if (!loginItem_.synchronize) return;
    // A returned error means the desktop refused. The refusal text is kept in loginItemError_, and
    // refreshNotes below shows it.
    if (const auto error = loginItem_.synchronize(enabled)) {
        loginItemError_ = GeneralPaneModel::loginItemRefusal(enabled, *error);
        // Straight to the store, not through the switch, so this write does not
        // come back here: the switch springs back to what the desktop reports.
        const bool actual = loginItem_.isEnabled ? loginItem_.isEnabled() : !enabled;
        settings_.update([actual](Settings& s) { s.general.launchAtLogin = actual; });
    } else {
        // A success clears any earlier refusal, so its caution is removed on the refresh below.
        loginItemError_.reset();
    }
    refreshNotes();
}

std::optional<GeneralPaneModel::UpdaterFacts> GeneralPane::updaterFacts() const {
    if (!updater_) return std::nullopt;
    // The feed counts as present when its address is not empty. Every other fact is the
    // observable's current value.
    return GeneralPaneModel::UpdaterFacts{!updater_->feedAddress().empty(), updater_->canCheck().value(),
                           updater_->checksAutomatically().value(),
                           updater_->installsAutomatically().value(), updater_->lastCheck().value(),
                           updater_->lastCheckFailure().value()};
}

void GeneralPane::refreshNotes() {
    // Skips the rebuild when the error shown is the same one and the slot holds the matching
    // widget count (one caution, or none). Repeated calls then do not recreate the caution.
    if (shownLoginItemError_ == loginItemError_ && loginCautionSlot_->count() == (loginItemError_ ? 1 : 0)) return;
    shownLoginItemError_ = loginItemError_;
    clear(loginCautionSlot_);
    if (loginItemError_) loginCautionSlot_->addWidget(new SettingsCaution(qs(*loginItemError_)));
    loginCautionRow_->setVisible(loginItemError_.has_value());
    update();  // the hairlines follow the rows on show
}

void GeneralPane::refreshUpdates() {
    // The current time is passed in so that the model can word the last check relative to now.
    const GeneralPaneModel::UpdatesSection section = GeneralPaneModel::updatesSection(updaterFacts(), WallClock::now());
    checkNow_->setEnabled(section.checkNowEnabled);
    {
        // Blocked so that setting the switches from the updater's state emits none of their
        // signals during the refresh.
        const QSignalBlocker quietChecks(checksAutomatically_);
        const QSignalBlocker quietInstalls(installsAutomatically_);
        checksAutomatically_->setChecked(section.checksAutomatically);
        checksAutomatically_->setEnabled(section.checksAutomaticallyEnabled);
        installsAutomatically_->setChecked(section.installsAutomatically);
        installsAutomatically_->setEnabled(section.installsAutomaticallyEnabled);
    }
    // The same skip rule as refreshNotes: the footnotes are unchanged and there is one widget for
    // each of them.
    if (shownUpdateNotes_ == section.footnotes && updateNotes_->count() == static_cast<int>(section.footnotes.size()))
        return;
    shownUpdateNotes_ = section.footnotes;
    clear(updateNotes_);
    for (const std::string& note : section.footnotes) updateNotes_->addWidget(new SettingsFootnote(qs(note)));
    // The notes row is hidden while there are no footnotes.
    updateNotesRow_->setVisible(!section.footnotes.empty());
    update();
}

}  // namespace corvane
