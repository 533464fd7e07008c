#include "CorvaneUI/SettingsWindow/Panes/About/AboutPane.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneKit/Settings/MetricFormatter.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneKit/Update/BuildIdentity.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "CorvaneUI/Design/LabelText.h"
#include "CorvaneUI/Design/Logo.h"
#include "CorvaneUI/Design/MetricContent.h"
#include "CorvaneUI/Design/PlainMessageBox.h"
#include "CorvaneUI/Design/StdText.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Desktop/FileDialogs.h"
#include "CorvaneUI/Desktop/Linux/FileDialogsQt.h"
#include "CorvaneUI/Desktop/Linux/FileRevealLinux.h"
#include "CorvaneUI/SettingsWindow/Controls/PaneForm.h"
#include "CorvaneUI/SettingsWindow/Controls/SelectableText.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsControlsModel.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Panes/About/AboutPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfers.h"
#include "CorvaneUI/SettingsWindow/SettingsBindings.h"

namespace corvane {

using PaneForm::text;

namespace {

constexpr qreal logoSide = 52;
constexpr int identitySpacing = 16;
constexpr int identityPadding = 4;
constexpr int buttonSpacing = 12;
constexpr Design::Text::Style titleStyle{17, Design::Text::Weight::medium, false};

// The file system's bytes of a path, shown as the desktop shows file names.
QString shownPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

bool askWithMessageBox(QWidget* parent, const QString& question, const QString& explanation, const QString& action) {
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    PlainMessageBox::setTexts(box, question, explanation);
    QPushButton* restore = box.addButton(LabelText::of(action), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == restore;
}

QWidget* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(buttonSpacing);
    for (QPushButton* button : buttons) line->addWidget(button);
    line->addStretch(1);
    return PaneForm::row(holder);
}

}  // namespace

AboutPane::AboutPane(const SettingsPaneContext& context, QWidget* parent)
    : QWidget(parent),
      settings_(*context.settings),
      engine_(context.engine),
      dialogs_(context.dialogs),
      confirm_(askWithMessageBox) {
    if (context.transfers) {
        transfers_ = context.transfers;
    } else {
        ownTransfers_ = std::make_unique<SettingsTransfers>(settings_);
        transfers_ = ownTransfers_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    build();
    // An import may have begun, or ended, in a pane before this one; this one
    // shows it from the start and follows it to its end.
    showTransfer();
    tokens_.push_back(transfers_->observableState().subscribe([this](const auto&) { showTransfer(); }));
    SettingsBindings::follow(this, settings_, [this] { refreshMachine(); });  // the units of the memory row
    if (engine_)
        tokens_.push_back(
            engine_->observableSnapshot().subscribe([this](const SystemSnapshot&) { scheduleRefresh(); }));
    // Rare, and a reset or an import can clear it while the pane is on show.
    tokens_.push_back(settings_.observableSaveProblem().subscribe([this](const auto&) { showSaveProblem(); }));
    // Once a file the start had to leave in place is kept aside by a save, the
    // caution says where it went, not that it is still held.
    tokens_.push_back(settings_.observableLoadDiagnostic().subscribe([this](const auto&) { showLoadDiagnostic(); }));
    refreshMachine();
}

AboutPane::~AboutPane() = default;

void AboutPane::setConfirmation(Confirmation confirm) { confirm_ = std::move(confirm); }

void AboutPane::setFileReveal(FileReveal* reveal) { reveal_ = reveal; }

void AboutPane::build() {
    QVBoxLayout* page = PaneForm::page(this);

    // Who we are.
    const PaneForm::Section identity = PaneForm::section(page, {});
    // What this program was built as: the version the updater reports too.
    const QString version = qs(AboutPaneModel::versionText(BuildIdentity::runningVersion()));
    auto* identityRow = new QWidget;
    identityRow->setObjectName("identity");
    identityRow->setAccessibleName(qs(AboutPaneModel::identityAccessibleLabel(version.toStdString())));
    auto* identityLine = new QHBoxLayout(identityRow);
    identityLine->setContentsMargins(0, identityPadding, 0, identityPadding);
    identityLine->setSpacing(identitySpacing);
    identityLine->addWidget(new LogoMark(logoSide), 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = new QLabel(text(AboutPaneModel::applicationName));
    name->setFont(Design::Text::font(titleStyle));
    auto* versionLabel = PaneForm::secondaryLabel(version);
    versionLabel->setObjectName("version");
    names->addWidget(name);
    names->addWidget(versionLabel);
    identityLine->addLayout(names);
    identityLine->addStretch(1);
    identity.rows->addWidget(PaneForm::row(identityRow));

    // This machine.
    const PaneForm::Section machine = PaneForm::section(page, AboutPaneModel::machineHeader);
    machine_ = new MetricContent;
    machine_->setObjectName("machine");
    machine.rows->addWidget(machine_);

    // The settings file.
    const PaneForm::Section file = PaneForm::section(page, AboutPaneModel::settingsFileHeader);
    auto* exportButton = PaneForm::button(AboutPaneModel::exportTitle, "export", AboutPaneModel::exportHint);
    importButton_ = PaneForm::button(AboutPaneModel::importTitle, "import", AboutPaneModel::importHint);
    connect(exportButton, &QPushButton::clicked, this, &AboutPane::exportSettings);
    connect(importButton_, &QPushButton::clicked, this, &AboutPane::importSettings);
    file.rows->addWidget(buttonRow({exportButton, importButton_}));
    transferRow_ = PaneForm::noteRow(file.rows, transferSlot_);
    // Selectable, so the path can be copied; a long one wraps within the row.
    SelectableText* location =
        PaneForm::labelledSelectableValue(file.rows, AboutPaneModel::locationTitle, shownPath(settings_.settingsFileURL()));
    location->setObjectName("location");
    location->setFont(SettingsControlsModel::calloutFont());
    auto* revealButton = PaneForm::button(AboutPaneModel::revealTitle, "reveal");
    connect(revealButton, &QPushButton::clicked, this, &AboutPane::revealSettingsFile);
    file.rows->addWidget(buttonRow({revealButton}));
    saveProblemSlot_ = new QVBoxLayout;
    saveProblemSlot_->setContentsMargins(0, 0, 0, 0);
    file.footer->addLayout(saveProblemSlot_);
    showSaveProblem();

    // Reset, with what the store said about a file it could not read.
    const PaneForm::Section reset = PaneForm::section(page, AboutPaneModel::resetHeader);
    auto* resetButton = PaneForm::button(AboutPaneModel::resetTitle, "resetAll");
    connect(resetButton, &QPushButton::clicked, this, &AboutPane::confirmFullReset);
    reset.rows->addWidget(buttonRow({resetButton}));
    loadDiagnosticSlot_ = new QVBoxLayout;
    loadDiagnosticSlot_->setContentsMargins(0, 0, 0, 0);
    reset.footer->addLayout(loadDiagnosticSlot_);
    showLoadDiagnostic();
}

void AboutPane::showLoadDiagnostic() {
    PaneForm::clear(loadDiagnosticSlot_);
    if (const auto& diagnostic = settings_.loadDiagnostic()) {
        // It names the file kept aside: cleaned as a notification's text is.
        auto* caution = new SettingsCaution(qs(utf8::messageText(*diagnostic)));
        caution->setObjectName("loadDiagnostic");
        loadDiagnosticSlot_->addWidget(caution);
    }
}

FileDialogs& AboutPane::dialogs() {
    if (dialogs_) return *dialogs_;
    if (!ownDialogs_) ownDialogs_ = std::make_unique<FileDialogsQt>();
    return *ownDialogs_;
}

const std::optional<TransferResult>& AboutPane::transferResult() const { return transfers_->state().sentence; }

bool AboutPane::isImporting() const { return transfers_->isImporting(); }

void AboutPane::exportSettings() {
    const auto destination =
        dialogs().saveFile(window(), "Export Settings", std::string(SettingsTransfer::exportFileName));
    if (!destination) return;  // cancelled: an earlier sentence stays
    transfers_->exportTo(*destination);
}

void AboutPane::importSettings() {
    if (transfers_->isImporting()) return;
    const auto source = dialogs().openFile(window(), "Import Settings");
    if (!source) return;
    // The pane may go before the file is read; the import and what it says
    // about its end stay with the transfers, for the next About pane.
    transfers_->startImport(*source);
}

void AboutPane::revealSettingsFile() {
    if (!reveal_) {
        if (!ownReveal_) ownReveal_ = std::make_unique<FileRevealLinux>();
        reveal_ = ownReveal_.get();
    }
    reveal_->reveal(settings_.settingsFileURL());
}

void AboutPane::confirmFullReset() {
    if (!confirm_) return;
    if (!confirm_(window(), text(AboutPaneModel::resetQuestion), text(AboutPaneModel::resetExplanation), text(AboutPaneModel::resetAction))) return;
    // The transfer sentence and the load diagnostic stay as they are.
    settings_.resetToDefaults();
}

void AboutPane::showTransfer() {
    const SettingsTransfers::State& state = transfers_->state();
    importButton_->setEnabled(!state.importing);  // one file at a time
    PaneForm::clear(transferSlot_);
    // The sentences carry a file name and perhaps a system message: plain text
    // in both styles.
    if (state.importing) {
        auto* importing = new SettingsFootnote(qs(SettingsTransfer::importingSentence(*state.importing)));
        importing->setObjectName("importing");
        transferSlot_->addWidget(importing);
    }
    if (const auto& result = state.sentence) {
        QWidget* sentence = result->failed ? static_cast<QWidget*>(new SettingsCaution(qs(result->sentence)))
                                           : new SettingsFootnote(qs(result->sentence));
        sentence->setObjectName("transferResult");
        transferSlot_->addWidget(sentence);
    }
    transferRow_->setVisible(state.importing || state.sentence);
    update();
}

void AboutPane::showSaveProblem() {
    PaneForm::clear(saveProblemSlot_);
    if (const auto& problem = settings_.saveProblem()) {
        auto* caution = new SettingsCaution(qs(*problem));
        caution->setObjectName("saveProblem");
        saveProblemSlot_->addWidget(caution);
    }
}

MetricState<SystemInfoSnapshot> AboutPane::systemState() const {
    if (engine_) return engine_->system();
    return SnapshotFixtures::system();
}

void AboutPane::scheduleRefresh() {
    if (refreshScheduled_) return;
    refreshScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshScheduled_ = false;
        refreshMachine();
    });
}

void AboutPane::refreshMachine() {
    const MetricState<SystemInfoSnapshot> state = systemState();
    const SystemInfoSnapshot* system = state.value();
    if (!system) {
        const auto* shown = qobject_cast<const UnavailableNote*>(machine_->current());
        if (shown && shown->failure() == *state.failure()) return;
        machineValues_.clear();
        machine_->setState<SystemInfoSnapshot>(state, {});
        machine_->layout()->setContentsMargins(0, 7, 0, 7);
        return;
    }
    const auto rows = AboutPaneModel::machineRows(*system, MetricFormatter(settings_.settings().general));
    if (machineValues_.size() == rows.size()) {
        // The same rows with new values (the uptime moves on with every sample).
        for (size_t i = 0; i < rows.size(); ++i) PaneForm::setValue(machineValues_[i], qs(rows[i].value));
        return;
    }
    machine_->setState<SystemInfoSnapshot>(state, [this, &rows](const SystemInfoSnapshot&) {
        QWidget* stack = PaneForm::rowStack();
        machineValues_.clear();
        for (const AboutPaneModel::MachineRow& row : rows)
            machineValues_.push_back(PaneForm::labelledValue(PaneForm::rowsOf(stack), row.title, qs(row.value)));
        return stack;
    });
    machine_->layout()->setContentsMargins(0, 0, 0, 0);
}

}  // namespace corvane
