#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CorvaneKit/Dispatch/Executor.h"
#include "CorvaneKit/Dispatch/MainQueue.h"
#include "CorvaneKit/Dispatch/Observable.h"
#include "CorvaneKit/Dispatch/ObservedChanges.h"
#include "CorvaneKit/Model/EnumTable.h"
#include "CorvaneKit/Model/Expected.h"
#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsFiles.h"

namespace corvane {

// The one owner of the current settings and of the file that holds them. Every
// change goes through update(), which repairs the document, raises `revision`
// when something really changed and saves it after a short debounce. Main thread
// only, apart from the file writes, which run on the save queue.
//
// The main queue and the save queue must outlive the store and any save it left
// pending: a pending save holds copies of what it writes, not the store.
class SettingsStore {
public:
    // The sections the settings panes can restore one by one.
    enum class SettingsSection { general, menuBar, charts, desktopWidget, notifications, shortcuts, theme };

    static constexpr double defaultSaveDebounce = 0.4;  // seconds

    // Reads the settings in `directory` (the default directory when none) at once.
    // It first removes what saves and copies cut short by the end of their
    // process left there (see SettingsFiles::removeLeftovers). A settings file it
    // cannot use as it is (unreadable, or holding more than a document keeps) is
    // kept whole under a recovery name (unless the same bytes are kept already),
    // as is a backup whose document had to be cut, and the document used instead
    // is written in its place before the constructor returns; a file it reads as
    // it is stays untouched. A cut backup that cannot be kept whole is held: no
    // save replaces it, and a note in the folder (settings.backup.hold.json,
    // written before the file is) holds it for every later start too, each of
    // which says so, until one of them keeps it whole. A directory passed in
    // must exist for saves to succeed.
    // A settings file longer than `maximumFileBytes` is not read, so a document
    // whose indented text would be longer is written compactly, and one longer
    // even so is never written nor imported (tests make the length small).
    SettingsStore(MainQueue& mainQueue, Executor& saveQueue, std::optional<std::filesystem::path> directory = std::nullopt,
                  double saveDebounce = defaultSaveDebounce,
                  std::size_t maximumFileBytes = SettingsFiles::maximumReadBytes);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // What a document cut at the start to fit its file leaves free of the file's
    // length, for the edits that follow (a colour, a threshold, a switch, a
    // shortcut, a few readouts): cut to the last byte, the first edit that
    // lengthened it would make every save fail again.
    static std::size_t roomLeftWhenCut(std::size_t maximumFileBytes);

    // The application's folder, created (with its parents) on each use if missing.
    static std::filesystem::path defaultDirectory();

    // The theme of the most recently constructed or changed store, for drawing code
    // that has no store at hand. Empty until a store exists.
    static ThemeSettings currentTheme();

    // Repairs a document: readouts brought to a supported style, never an empty
    // readout list or no enabled readout, never an empty widget module list, no
    // more readouts or widget modules than a document may hold, and the
    // interval, chart duration and widget size and opacities within range.
    static Settings sanitize(Settings settings);

    const Settings& settings() const { return settings_.value(); }
    uint64_t revision() const { return revision_.value(); }
    // Observers of the settings run on every real change; observers of the revision
    // once per change, after the settings observers.
    const Observable<Settings>& observableSettings() const { return settings_; }
    const Observable<uint64_t>& observableRevision() const { return revision_; }
    // Wakes its reader once per burst of settings changes (it follows the revision).
    // A new sequence on every call, for one consumer each. Once the store is gone
    // it never wakes again.
    ObservedChanges changes() const;

    // Set at construction when the file could not be used as it was (restored,
    // reset or cut), saying where it was kept, or while a backup an earlier
    // start had to cut is held. When either could not be kept then, a later
    // save that keeps it says where: the diagnostic changes to say so.
    const std::optional<std::string>& loadDiagnostic() const { return loadDiagnostic_.value(); }
    const Observable<std::optional<std::string>>& observableLoadDiagnostic() const { return loadDiagnostic_; }
    // What reading the settings at construction dropped without a word in the
    // document or the diagnostic (a shortcut binding too large to keep), one
    // sentence each, for the log.
    const std::vector<std::string>& loadNotes() const { return loadNotes_; }

    // Why saves write nothing while the document, even written compactly, is
    // longer than a settings file may be: set by the first such save, cleared by
    // the next save that fits. Other save errors are dropped as before. A
    // debounced save's outcome arrives on a later turn of the main queue, a
    // flush's at once.
    const std::optional<std::string>& saveProblem() const;
    const Observable<std::optional<std::string>>& observableSaveProblem() const;

    const std::filesystem::path& fileURL() const { return fileURL_; }
    const std::filesystem::path& backupURL() const { return backupURL_; }
    const std::filesystem::path& settingsFileURL() const { return fileURL_; }
    double saveDebounce() const { return saveDebounce_; }

    // Assigns a document as it is, without repair. A document equal to the current
    // one changes nothing; any other raises the revision and schedules a save.
    void setSettings(Settings settings);

    // Applies `change` to a copy of the current document, repairs it and assigns it.
    void update(const std::function<void(Settings&)>& change);

    // Cancels the pending save and writes the current document now, after any
    // write still in progress.
    void flush();
    // The same write without holding the main thread: it runs on `writer` (the
    // save queue when none), after any write still in progress, and `written`
    // runs on the main queue once it is done (or failed, as a flush's would). For
    // the quit, so that an open window goes on answering while a large document
    // is written, on a thread the user's wait does not find lowered.
    void flushInBackground(std::function<void()> written, Executor* writer = nullptr);

    // The default document, written at once.
    void resetToDefaults();
    // Puts one section back to its defaults; saved by the debounced save.
    void resetSection(SettingsSection section);

    // The current document exactly as a save writes it (compact when only that
    // fits). A document too long for a settings file is an error: it is never
    // written.
    Expected<std::string> exportJSON() const;
    // Replaces the document with `data` and writes it at once, all on the calling
    // thread. Data that is not a settings document, that holds more readouts or
    // widget modules than a document may, or whose document, repaired and
    // written out even compactly, would be too long for a settings file, changes
    // nothing and gives the reason.
    Status importJSON(std::string_view data);

    // How an import ended.
    struct ImportResult {
        Status status = Ok{};
        // Refused for holding more readouts, or more widget module entries, than a
        // document may.
        bool tooManyReadouts = false;
        bool tooManyWidgetModules = false;
        // Refused because its document, written out even compactly, would be
        // longer than a settings file may be.
        bool tooLong = false;
        // Taken, but its file was not written, and why, as a sentence: while a
        // settings file the store could not use is still not set aside, nothing
        // is saved over it; or the write itself failed. The settings are applied
        // all the same.
        std::optional<std::string> notSaved;
        // Taken without what it held beyond what a settings file keeps: colours
        // under names too long, shortcut bindings too large or too many.
        std::size_t droppedColourNames = 0;
        std::size_t droppedBindings = 0;

        // What was left out, one sentence each, in the words a start uses for
        // it, with `subject` (the file's name) saying whose it was; empty when
        // nothing was.
        std::string leftOutSentences(const std::string& subject) const;
    };
    // importJSON(), telling why a refused document was refused.
    ImportResult importDocument(std::string_view data);
    // An import worked out before it takes the current document's place: the
    // repaired document and the text its file will hold.
    struct PreparedImport {
        ImportResult result;
        Settings settings;
        std::string text;
    };
    // Reads, checks and repairs `data` and writes the document out, touching
    // nothing but its arguments: on any thread. A file may be `maximumFileBytes`
    // long.
    static PreparedImport prepareImport(std::string_view data, std::size_t maximumFileBytes);
    // Takes an accepted import's document (a refused one changes nothing) and has
    // its text written at once on the save queue. `done`, when given, hears how
    // the import ended on a later turn of the main thread, after what was queued
    // on the save queue before it (an accepted import's write among it, which
    // tells `notSaved`), unless the store is gone by then.
    void applyImport(PreparedImport prepared, std::function<void(const ImportResult&)> done = {});
    // The import that keeps the window answering: `read` gives the data and
    // prepareImport() checks it, both on the save queue; then, on the main
    // thread, the document is applied; `done` hears how it ended as
    // applyImport() tells it, an accepted import once its file was written or
    // not. Imports started one after another end in that order. When the store
    // is gone by then, nothing is applied and `done` is not called.
    void importInBackground(std::function<Expected<std::string>()> read,
                            std::function<void(const ImportResult&)> done);

private:
    struct SaveReport;
    struct SaveChannel;

    // The change handling of an assignment, without the save: whether it changed.
    bool assign(Settings settings);
    void scheduleSave();
    // The debounced save waiting on the main queue, if any, is not made: a write
    // of the current document replaces it.
    void cancelPendingSave();
    // flush(), telling why nothing was written, when it was not.
    std::optional<std::string> flushTelling();

    MainQueue& mainQueue_;
    Executor& saveQueue_;
    std::filesystem::path fileURL_;
    std::filesystem::path backupURL_;
    double saveDebounce_;
    std::size_t maximumFileBytes_;
    Observable<Settings> settings_;
    Observable<uint64_t> revision_{0};
    Observable<std::optional<std::string>> loadDiagnostic_;
    std::vector<std::string> loadNotes_;
    std::optional<MainQueue::TaskID> saveTask_;
    std::shared_ptr<SaveReport> report_;
    std::shared_ptr<SaveChannel> channel_;
    // Checked by changes() and imports; an import still being checked on the
    // save queue stops early once it has gone.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

template <>
struct EnumTraits<SettingsStore::SettingsSection> {
    using S = SettingsStore::SettingsSection;
    static constexpr std::array rows{
        EnumRow<S>{S::general, "general", "General"},
        EnumRow<S>{S::menuBar, "menuBar", "Menu Bar"},
        EnumRow<S>{S::charts, "charts", "Charts"},
        EnumRow<S>{S::desktopWidget, "desktopWidget", "Desktop Widget"},
        EnumRow<S>{S::notifications, "notifications", "Notifications"},
        EnumRow<S>{S::shortcuts, "shortcuts", "Shortcuts"},
        EnumRow<S>{S::theme, "theme", "Colors"},
    };
};

}  // namespace corvane
