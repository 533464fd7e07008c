/*
 * Builds and keeps current the notifications pane: a master switch bound to the settings, a slot
 * for a permission notice, and one row per threshold rule. Settings changes refresh the pane at
 * once. Authority states, engine snapshots and row edits go through scheduleRefresh, which folds
 * any number of requests into one refresh on a zero-delay timer. refresh compares the cached rows
 * with the rules to decide whether to rebuild them, then showRule writes each rule's values into
 * its widgets with signals blocked. Every edit from a row changes its rule by identifier through
 * NotificationsPaneModel::mutate.
 */
#include "CorvaneUI/SettingsWindow/Panes/Notifications/NotificationsPane.h"

#include <cmath>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Model/ThermalSnapshot.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Design/AccessibleValue.h"
#include "CorvaneUI/Desktop/Linux/NotificationSettingsLinux.h"
#include "CorvaneUI/Services/MetricAvailability.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Controls/UnavailableBadge.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/RuleSwitch.h"
#include "CorvaneUI/SettingsWindow/Panes/Notifications/ThresholdField.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"
#include "CorvaneUI/SettingsWindow/SettingsLabels.h"
#include "CorvaneUI/SettingsWindow/SettingsPreview.h"

namespace corvane {

using PaneForm::clear;
using PaneForm::text;

namespace {

constexpr int rowSpacing = 8;
constexpr int editorSpacing = 4;
// The width of the threshold field's text part; the stepper's arrows and frame are added to it.
constexpr int fieldWidth = 56;
// The left margin that sets the hold and quiet menus and the summary under the switch.
constexpr int detailIndent = 16;

// Signals are blocked because adding the first item selects it; otherwise that selection would
// write a time into the rule. Entries follow the order of choices, so a menu index is an index
// into choices.
void fill(QComboBox* menu, const std::array<double, 7>& choices) {
    const QSignalBlocker quiet(menu);
    for (const double seconds : choices) menu->addItem(text(SettingsLabels::duration(seconds)));
}

// No row maps to index -1, a blank menu. An unchanged index returns early, and the blocker keeps a
// programmatic selection from writing back into the rule.
void select(QComboBox* menu, std::optional<size_t> row) {
    const int index = row ? static_cast<int>(*row) : -1;
    if (menu->currentIndex() == index) return;
    const QSignalBlocker quiet(menu);
    menu->setCurrentIndex(index);
}

}  // namespace

// context.settings is dereferenced without a check, so it must be set and outlive the pane;
// engine_ and authority_ may be null, and each use below checks them.
NotificationsPane::NotificationsPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent), settings_(*context.settings), engine_(context.engine), authority_(context.authority) {
    setAttribute(Qt::WA_TranslucentBackground);
    build();
    SettingsBindings::follow(this, settings_, [this] { refresh(); });
    // Each subscription's token is held in tokens_; these sources only schedule a refresh, so
    // bursts of snapshots cost one refresh per turn.
    if (authority_)
        tokens_.push_back(authority_->observableState().subscribe(
            [this](const NotificationAuthority::State&) { scheduleRefresh(); }));
    if (engine_)
        tokens_.push_back(
            engine_->observableSnapshot().subscribe([this](const SystemSnapshot&) { scheduleRefresh(); }));
    refresh();
}

NotificationsPane::~NotificationsPane() = default;

void NotificationsPane::setSettingsOpener(NotificationSettingsOpener* opener) { opener_ = opener; }

// The master section has no header. Its checkbox is bound to notifications.isEnabled and passes
// each toggle to askIfNeeded.
void NotificationsPane::build() {
    QVBoxLayout* page = PaneForm::page(this);
    const PaneForm::Section master = PaneForm::section(page, {});
    SettingsBindings::bindCheckBox(
        PaneForm::toggle(master.rows, NotificationsPaneModel::masterTitle, "notificationsEnabled"),
        SettingsBindings::binding(settings_, &Settings::notifications, &NotificationSettings::isEnabled,
                                  [this](bool on) { askIfNeeded(on); }));
    // noticeSlot_ is the layout refreshNotice fills; noticeRow_ is shown only while a notice is.
    noticeRow_ = PaneForm::noteRow(master.rows, noticeSlot_);
    // The layout that rebuildRules fills with one container per rule.
    rulesRows_ = PaneForm::section(page, NotificationsPaneModel::rulesHeader).rows;
}

void NotificationsPane::askIfNeeded(bool on) {
    // Only an undetermined authority asks; its answer comes back through its state.
    if (on && authority_) authority_->request(std::string(NotificationsPaneModel::requestReason));
    // Refreshed straight away, so the notice and the greyed rules follow the switch without
    // waiting for the authority.
    refresh();
}

// With no opener set, a NotificationSettingsLinux is made once, kept in ownOpener_ and reused for
// later clicks.
void NotificationsPane::openSystemNotificationSettings() {
    if (!opener_) {
        if (!ownOpener_) ownOpener_ = std::make_unique<NotificationSettingsLinux>();
        opener_ = ownOpener_.get();
    }
    opener_->openNotificationSettings();
}

// The flag is cleared before refresh runs, so a request made during that refresh schedules a new
// one instead of being lost.
void NotificationsPane::scheduleRefresh() {
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshScheduled_ = false;
        refresh();
    });
}

void NotificationsPane::refresh() {
    const NotificationSettings& notifications = settings_.settings().notifications;
    const MetricAvailability availability{SettingsPreview::snapshot(engine_)};
    std::vector<std::optional<std::string>> notes;
    // notes is index-aligned with the rules and passed on to rebuildRules and the comparison
    // below.
    for (const ThresholdRule& rule : notifications.rules) notes.push_back(availability.note(rule.metric));

    // Rows match only with the same count and, rule by rule, the same id, metric and availability
    // note. For example, when a rule's metric stops reporting, it gains a note and the rows are
    // rebuilt with a badge in place of its editor.
    bool same = rules_.size() == notifications.rules.size();
    for (size_t i = 0; same && i < rules_.size(); ++i) {
        const ThresholdRule& rule = notifications.rules[i];
        same = rules_[i].id == rule.id && rules_[i].metric == rule.metric && rules_[i].note == notes[i];
    }
    // Rows are made anew only when the rules or what can report change; edits
    // show in place, so a field being typed in keeps its text and focus.
    if (!same) rebuildRules(notes);
    // Indices line up: either the counts were equal, or rules_ was just rebuilt from these same
    // rules.
    for (size_t i = 0; i < rules_.size(); ++i) showRule(rules_[i], notifications.rules[i], notifications.isEnabled);
    refreshNotice();
}

void NotificationsPane::refreshNotice() {
    const bool on = settings_.settings().notifications.isEnabled;
    const NotificationsPaneModel::Notice notice = NotificationsPaneModel::notice(on, authority_ ? std::optional(authority_->state()) : std::nullopt);
    // An unchanged notice returns early when the slot already holds its widget (one) or nothing
    // (for none), so the notice and its button are not made again on every refresh.
    if (notice == shownNotice_ && noticeSlot_->count() == (notice == NotificationsPaneModel::Notice::none ? 0 : 1)) return;
    shownNotice_ = notice;
    clear(noticeSlot_);
    switch (notice) {
    case NotificationsPaneModel::Notice::none: break;
    case NotificationsPaneModel::Notice::waiting: {
        auto* footnote = new SettingsFootnote(text(NotificationsPaneModel::waitingNotice));
        footnote->setObjectName("permissionNotice");
        noticeSlot_->addWidget(footnote);
        break;
    }
    // A refused permission shows a caution and a button that opens the system's notification
    // settings.
    case NotificationsPaneModel::Notice::refused: {
        auto* stack = new QWidget;
        stack->setObjectName("permissionNotice");
        auto* column = new QVBoxLayout(stack);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        column->addWidget(new SettingsCaution(text(NotificationsPaneModel::refusedCaution)));
        QPushButton* open = PaneForm::button(NotificationsPaneModel::openSettingsTitle, "openNotificationSettings");
        connect(open, &QPushButton::clicked, this, [this] { openSystemNotificationSettings(); });
        column->addWidget(open, 0, Qt::AlignLeft);
        noticeSlot_->addWidget(stack);
        break;
    }
    }
    noticeRow_->setVisible(notice != NotificationsPaneModel::Notice::none);
    update();  // the hairlines follow the rows on show
}

void NotificationsPane::rebuildRules(const std::vector<std::optional<std::string>>& notes) {
    // The cache and the widgets are emptied together, so rules_ again matches the rows shown.
    rules_.clear();
    clear(rulesRows_);
    const auto& rules = settings_.settings().notifications.rules;
    for (size_t i = 0; i < rules.size(); ++i) {
        rules_.push_back(makeRule(rules[i], notes[i]));
        rulesRows_->addWidget(rules_.back().container);
    }
    update();
}

// The cached id, metric and note are what refresh compares. A rule with a note gets only a badge,
// with no editor and no detail. Thermal pressure gets a level menu, and every other metric gets a
// number field with its unit.
NotificationsPane::RuleWidgets NotificationsPane::makeRule(const ThresholdRule& rule, std::optional<std::string> note) {
    RuleWidgets w;
    w.id = rule.id;
    w.metric = rule.metric;
    w.note = std::move(note);
    // Copies, so the slots below do not depend on the rule reference outliving this call.
    const UUID id = rule.id;
    const ThresholdMetric metric = rule.metric;
    // The refresh comes on a later turn: one that made the rows anew must not
    // delete the control whose signal is running.
    const auto change = [this, id](std::function<void(ThresholdRule&)> edit) {
        // The rule is found by the identifier captured here, not by its position in the list.
        NotificationsPaneModel::mutate(settings_, id, edit);
        scheduleRefresh();
    };

    w.container = new QWidget;
    w.container->setObjectName(text("rule-" + id.uuidString()));
    auto* column = new QVBoxLayout(w.container);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* switchRow = new QWidget;
    auto* line = new QHBoxLayout(switchRow);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(rowSpacing);
    const QString title = text(label(metric));
    w.toggle = new RuleSwitch(title);
    w.toggle->setObjectName("enabled");
    // Only user clicks write; showRule's setChecked, which it also runs with signals blocked, does
    // not.
    connect(w.toggle, &QCheckBox::clicked, this,
            [change](bool checked) { change([checked](ThresholdRule& r) { r.isEnabled = checked; }); });
    line->addWidget(w.toggle);
    line->addStretch(1);
    line->addSpacing(rowSpacing);
    if (w.note) {
        auto* badge = new UnavailableBadge(text(*w.note));
        badge->setObjectName("unavailable");
        line->addWidget(badge);
    } else if (metric == ThresholdMetric::thermalPressure) {
        w.levels = new QComboBox;
        w.levels->setObjectName("level");
        w.levels->setAccessibleName(text(NotificationsPaneModel::thresholdEditorName(metric)));
        w.levels->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Four levels, 0 to 3, so a menu index equals the ThermalPressure value stored as the
        // threshold.
        for (int level = 0; level <= 3; ++level)
            w.levels->addItem(text(label(static_cast<ThermalPressure>(level))));
        connect(w.levels, &QComboBox::currentIndexChanged, this, [change](int index) {
            // Index -1, a blank menu from select, is not written.
            if (index >= 0) change([index](ThresholdRule& r) { r.threshold = index; });
        });
        line->addWidget(w.levels);
    } else {
        auto* editor = new QHBoxLayout;
        editor->setSpacing(editorSpacing);
        const NotificationsPaneModel::Vocabulary vocabulary = NotificationsPaneModel::vocabulary(metric);
        w.field = new ThresholdField;
        w.field->setObjectName("threshold");
        w.field->setAccessibleName(text(NotificationsPaneModel::thresholdEditorName(metric)));
        // The vocabulary's bounds are truncated to whole numbers for the field.
        w.field->setRange(static_cast<int>(vocabulary.lower), static_cast<int>(vocabulary.upper));
        // The text part 56 wide, beside the stepper's arrows.
        w.field->setFixedWidth(fieldWidth + w.field->style()->pixelMetric(QStyle::PM_SpinBoxSliderHeight) +
                               w.field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2);
        // Typed values are clamped through the model before they are stored.
        connect(w.field, &QSpinBox::valueChanged, this, [change, metric](int value) {
            change([metric, value](ThresholdRule& r) { r.threshold = NotificationsPaneModel::clampedThreshold(metric, value); });
        });
        editor->addWidget(w.field);
        auto* suffix = PaneForm::secondaryLabel(text(unitSuffix(metric)));
        // As wide as the widest suffix, so the fields of every row line up.
        suffix->setMinimumWidth(suffix->fontMetrics().horizontalAdvance(QStringLiteral("GB")));
        editor->addWidget(suffix);
        line->addLayout(editor);
    }
    column->addWidget(PaneForm::row(switchRow));

    // Unavailable metrics get no detail, so detail, hold, quiet and summary stay null and showRule
    // skips them.
    if (!w.note) {
        w.detail = new QWidget;
        w.detail->setObjectName("detail");
        auto* detail = new QVBoxLayout(w.detail);
        detail->setContentsMargins(detailIndent, 0, 0, rowSpacing);
        detail->setSpacing(0);
        // A menu of times over one field of the rule, each entry its time in words.
        const auto times = [&](std::string_view label, const char* name, const std::array<double, 7>& choices,
                               double ThresholdRule::*field) {
            QComboBox* menu = PaneForm::picker(detail, label, name);
            fill(menu, choices);
            connect(menu, &QComboBox::currentIndexChanged, this, [change, &choices, field](int index) {
                if (index < 0) return;
                const double seconds = choices[static_cast<size_t>(index)];
                change([seconds, field](ThresholdRule& r) { r.*field = seconds; });
            });
            return menu;
        };
        // Hold writes sustainedFor and quiet writes cooldown.
        w.hold = times(NotificationsPaneModel::holdTitle, "hold", NotificationsPaneModel::holdChoices, &ThresholdRule::sustainedFor);
        w.quiet = times(NotificationsPaneModel::quietTitle, "quiet", NotificationsPaneModel::quietChoices, &ThresholdRule::cooldown);
        // Left empty here; showRule fills in the text.
        w.summary = new SettingsFootnote(QString());
        w.summary->setObjectName("summary");
        detail->addWidget(w.summary);
        column->addWidget(w.detail);
    }
    return w;
}

// Each widget is written only when its shown value differs, and with its signals blocked, so
// showing a rule never edits it or moves focus.
void NotificationsPane::showRule(RuleWidgets& w, const ThresholdRule& rule, bool notificationsOn) {
    const NotificationsPaneModel::RuleRow row = NotificationsPaneModel::ruleRow(rule, notificationsOn, w.note);
    // Off, the rules stay in view, greyed, and keep what they hold.
    w.container->setEnabled(notificationsOn);
    // The switch's enabled state comes from the model's row and applies within an enabled
    // container.
    w.toggle->setEnabled(row.switchEnabled);
    if (w.toggle->isChecked() != rule.isEnabled) {
        const QSignalBlocker quiet(w.toggle);
        w.toggle->setChecked(rule.isEnabled);
    }
    const QString value = text(row.accessibleValue);
    // Set only on change, so a screen reader is not told of an unchanged value.
    if (AccessibleValue::of(w.toggle) != value) AccessibleValue::set(w.toggle, value);
    if (w.field) {
        // Shown whole; the stored value itself is left as it is.
        const double shown = std::round(NotificationsPaneModel::clampedThreshold(rule.metric, rule.threshold));
        if (w.field->value() != static_cast<int>(shown)) {
            const QSignalBlocker quiet(w.field);
            w.field->setValue(static_cast<int>(shown));
        }
    }
    if (w.levels) {
        const int64_t level = NotificationsPaneModel::wholeThreshold(rule.threshold);
        // A threshold outside 0 to 3 leaves the level menu blank.
        select(w.levels, level >= 0 && level <= 3 ? std::optional<size_t>(static_cast<size_t>(level)) : std::nullopt);
    }
    if (w.detail) {
        // Visibility comes from the row; the menus stay built while hidden.
        w.detail->setVisible(row.showsDetail);
        // A time that is not among the choices leaves its menu blank.
        select(w.hold, row.holdRow);
        select(w.quiet, row.quietRow);
        if (w.summary->text() != text(row.summary)) w.summary->setText(text(row.summary));
    }
}

}  // namespace corvane
