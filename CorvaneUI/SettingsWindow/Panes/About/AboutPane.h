#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Model/MetricState.h"
#include "CorvaneKit/Model/SystemInfoSnapshot.h"
#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfer.h"
#include "CorvaneUI/SettingsWindow/Panes/SettingsPaneContext.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane {

class FileReveal;
class MetricContent;
class SettingsTransfers;

// The About pane: who we are and which version runs, the facts of this machine,
// the settings file with export, import and a way to show it, and the full reset.
// The only place that shows what the store said when it found its file unreadable,
// and, for as long as it lasts, why it cannot save the settings. The exports and
// imports belong to the context's transfers, which outlive the pane: every About
// pane shows the import under way and the sentence on the last one.
class AboutPane : public QWidget {
    Q_OBJECT
public:
    // Asks before every setting goes back to its defaults; true goes ahead. The
    // default asks with a message box.
    using Confirmation = std::function<bool(QWidget* parent, const QString& question, const QString& explanation,
                                            const QString& action)>;

    AboutPane(const SettingsPaneContext& context, QWidget* parent = nullptr);
    ~AboutPane() override;

    void setConfirmation(Confirmation confirm);
    // Not owned. Without one, the desktop's file manager is asked, on first use.
    void setFileReveal(FileReveal* reveal);

    // The sentence on the last export or import that ended; none until one did,
    // and none while an import is under way.
    const std::optional<TransferResult>& transferResult() const;
    // An import is being read and checked: the pane says so and its button is
    // disabled meanwhile, so one file at a time is imported.
    bool isImporting() const;

    void exportSettings();
    // Asks for the file, then reads and checks it off the main thread: the
    // window goes on answering, however large the file.
    void importSettings();
    void revealSettingsFile();
    void confirmFullReset();

private:
    void build();
    void showTransfer();
    void showSaveProblem();
    void showLoadDiagnostic();
    FileDialogs& dialogs();
    MetricState<SystemInfoSnapshot> systemState() const;
    void scheduleRefresh();
    void refreshMachine();

    SettingsStore& settings_;
    const MetricsEngine* engine_;
    FileDialogs* dialogs_;
    std::unique_ptr<FileDialogs> ownDialogs_;
    FileReveal* reveal_ = nullptr;
    std::unique_ptr<FileReveal> ownReveal_;
    Confirmation confirm_;
    SettingsTransfers* transfers_ = nullptr;
    std::unique_ptr<SettingsTransfers> ownTransfers_;  // without the context's

    MetricContent* machine_ = nullptr;
    std::vector<QLabel*> machineValues_;  // while the rows are on show
    QWidget* transferRow_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QVBoxLayout* transferSlot_ = nullptr;
    QVBoxLayout* saveProblemSlot_ = nullptr;
    QVBoxLayout* loadDiagnosticSlot_ = nullptr;
    std::vector<ObservationToken> tokens_;
    bool refreshScheduled_ = false;
};

}  // namespace corvane
