#include "CorvaneKit/Settings/SettingsStore.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "CorvaneKit/Model/ApplicationDirectory.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
#include "CorvaneKit/Settings/SettingsFiles.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* restoredDiagnostic = "Settings file was unreadable; restored the previous version.";
constexpr const char* resetDiagnostic = "Settings file was unreadable and has been reset. The old file was kept at ";
// When the unreadable file could be neither moved nor copied aside, saying it was
// kept would be untrue, and replacing it on the next save would lose it unseen.
constexpr const char* notKeptDiagnostic =
    "Settings file was unreadable and has been reset. The old file could not be set aside, so it is left in "
    "place and settings are not saved over it until it can be.";

// Added to the restored diagnostic when what stood in the file's place had to be
// moved aside for saves to land, or could not be.
constexpr const char* keptAtSentence = " The unreadable item was kept at ";
constexpr const char* savesHeldSentence =
    " The unreadable item could not be set aside, so it is left in place and settings are not saved over it "
    "until it can be.";
// The same for an unreadable file: it may be all the user has of a document
// they wrote, so the first save must not replace it unseen.
constexpr const char* unreadableFileKeptAtSentence = " The unreadable file was kept at ";
constexpr const char* unreadableFileHeldSentence =
    " The unreadable file could not be set aside, so it is left in place and settings are not saved over it "
    "until it can be.";
// A file with more readouts or widget modules than a document may hold is used
// without the surplus, once the whole of it is kept elsewhere.
constexpr const char* oldFileKeptAtSentence = " The old file was kept at ";
constexpr const char* oldFileHeldSentence =
    " The old file could not be set aside, so it is left in place and settings are not saved over it until it "
    "can be.";
// Why an import's document was applied but not written.
constexpr const char* importHeldSentence =
    "The settings file Rezavodi could not use is still where it was, and nothing is saved over it until it can be "
    "set aside.";

struct ThemeSlot {
    std::mutex mutex;
    ThemeSettings theme;
};

ThemeSlot& themeSlot() {
    static ThemeSlot slot;
    return slot;
}

void setCurrentTheme(const ThemeSettings& theme) {
    auto& slot = themeSlot();
    std::lock_guard lock(slot.mutex);
    slot.theme = theme;
}

// A file read as a document: an error when it could not be read at all.
SettingsReading readDocument(const fs::path& path, std::size_t maximumBytes) {
    auto bytes = SettingsFiles::read(path, maximumBytes);
    if (!bytes) {
        SettingsReading reading;
        reading.document = bytes.error();
        return reading;
    }
    return Settings::read(*bytes, maximumBytes);
}

// Why a file's lists were cut: "Settings file held more than 256 readouts; those
// after the first 256 were dropped."
std::string cutSentences(const SettingsReading& reading) {
    std::string text;
    if (reading.cutReadouts) {
        const std::string bound = std::to_string(MenuBarSettings::maximumItems);
        text = "Settings file held more than " + bound + " readouts; those after the first " + bound +
               " were dropped.";
    }
    if (reading.cutWidgetModules) {
        const std::string bound = std::to_string(DesktopWidgetSettings::maximumModules);
        text += std::string(text.empty() ? "" : " ") + "Settings file listed more than " + bound +
                " desktop widget modules; those after the first " + bound + " were dropped.";
    }
    return text;
}

// The document as a save writes it: pretty-printed, or compact when only that
// fits in a settings file. A document the store accepted from a compact,
// hand-edited file may take more than a settings file holds once indented;
// compact, it stays saveable and is read back at the next start.
struct FileText {
    Expected<std::string> bytes;
    bool tooLong = false;  // not even the compact text fits: the error says how long it is
};

FileText fileText(const Settings& document, std::size_t maximumBytes) {
    auto bytes = document.encode();
    if (!bytes || bytes->size() <= maximumBytes) return {std::move(bytes)};
    bytes = document.encodeCompact();
    if (!bytes || bytes->size() <= maximumBytes) return {std::move(bytes)};
    // Written longer than a settings file may be, it could not be read back at the
    // next start (which would restore the previous version, or reset): such a
    // document is never written, exported or imported.
    return {Error{"Written out, even without indentation, the settings take " + std::to_string(bytes->size()) +
                  " bytes, more than a settings file may hold (" + std::to_string(maximumBytes) + ")."},
            true};
}

// The rules and colours of a document as long as a settings file can hold them.
// A file may list far more than fit once each is written out in full (a rule of
// one field takes a few bytes in the file and a hundred and fifty written), and
// a document that cannot be written would leave every later save failing.
struct Fitted {
    std::size_t droppedRules = 0;
    std::size_t droppedColours = 0;

    bool cut() const { return droppedRules || droppedColours; }
};

// How long a colour entry of the theme is written compactly: key, colon, colour.
std::size_t colourEntryLength(const std::string& key, const ThemeColor& colour) {
    return SettingsCoding::compactLength(key) + 1 + colour.compactLength();
}

// Cuts the rules and colours a document cannot be written with, measured as the
// compact writer would write them (each entry and the comma before it) but
// without writing them: kept first are the colours of the nine metrics (the ones
// drawn with), then the rules in their order, then the other colours in the
// order of their keys, each while the whole still fits; the rules are then
// completed as a reading completes them, for which room is left.
Fitted fitInFile(Settings& document, std::size_t maximumBytes) {
    std::vector<ThresholdRule> rules = std::exchange(document.notifications.rules, {});
    std::map<std::string, ThemeColor> colours = std::exchange(document.theme.metrics, {});
    const auto rest = document.encodeCompact();  // the document around the two lists, now empty
    if (!rest) {  // not writable for other reasons: the saves say why
        document.notifications.rules = std::move(rules);
        document.theme.metrics = std::move(colours);
        return {};
    }
    // Every entry but the first of each list follows a comma.
    std::size_t length = rest->size() - !rules.empty() - !colours.empty();
    for (const auto& rule : rules) length += rule.compactLength() + 1;
    for (const auto& [key, colour] : colours) length += colourEntryLength(key, colour) + 1;
    if (length <= maximumBytes) {
        document.notifications.rules = std::move(rules);
        document.theme.metrics = std::move(colours);
        return {};
    }

    // Room is held for the rule the completion gives each metric, and given
    // back for every metric a kept rule covers.
    std::map<ThresholdMetric, std::size_t> reserved;
    for (ThresholdMetric metric : allCases<ThresholdMetric>())
        reserved[metric] = ThresholdRule::make(UUID{}, metric, std::nullopt, false, 30, 900).compactLength() + 1;
    std::size_t used = rest->size();
    for (const auto& [metric, bytes] : reserved) used += bytes;
    bool firstOf[2] = {true, true};  // no comma before the first rule, nor the first colour
    const auto fits = [&](std::size_t bytes, int list) {
        const std::size_t needed = bytes + (firstOf[list] ? 0 : 1);
        if (used + needed > maximumBytes) return false;
        used += needed;
        firstOf[list] = false;
        return true;
    };
    constexpr int ruleList = 0, colourList = 1;
    Fitted fitted;
    std::map<std::string, ThemeColor> keptColours;
    for (CollectorID source : allCases<CollectorID>()) {
        const auto found = colours.find(std::string(rawValue(source)));
        if (found != colours.end() && fits(colourEntryLength(found->first, found->second), colourList))
            keptColours.insert(colours.extract(found));
    }
    for (ThresholdRule& rule : rules) {
        // The first rule of a metric takes the room held for it.
        const auto held = reserved.find(rule.metric);
        if (held != reserved.end()) used -= held->second;
        if (!fits(rule.compactLength(), ruleList)) {
            if (held != reserved.end()) used += held->second;
            ++fitted.droppedRules;
            continue;
        }
        if (held != reserved.end()) reserved.erase(held);
        document.notifications.rules.push_back(std::move(rule));
    }
    for (auto& [key, colour] : colours) {
        if (fits(colourEntryLength(key, colour), colourList)) keptColours.emplace(key, colour);
        else ++fitted.droppedColours;
    }
    document.theme.metrics = std::move(keptColours);
    document.notifications.coverEveryMetric();
    return fitted;
}

// "Settings file held more than a settings file can hold once written out; 3
// threshold rules and 40 colours that did not fit were dropped."
std::string fittedSentence(const std::string& subject, const Fitted& fitted) {
    std::string what;
    if (fitted.droppedRules)
        what = std::to_string(fitted.droppedRules) + (fitted.droppedRules == 1 ? " threshold rule" : " threshold rules");
    if (fitted.droppedColours)
        what += (what.empty() ? "" : " and ") + std::to_string(fitted.droppedColours) +
                (fitted.droppedColours == 1 ? " colour" : " colours");
    return subject + " held more than a settings file can hold once written out; " + what +
           (fitted.droppedRules + fitted.droppedColours == 1 ? " that did not fit was dropped." :
                                                               " that did not fit were dropped.");
}

struct Loaded {
    Settings settings;
    std::optional<std::string> diagnostic;
    bool unreadableFileNotKept = false;
    std::vector<std::string> notes;
};

// Something that exists in the file's place but is not a plain file (a folder, a
// FIFO, a device, also behind a link): no save can replace it.
bool blocksSaves(const fs::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

Loaded readFiles(const fs::path& file, const fs::path& backup, std::size_t maximumBytes,
                 std::vector<std::string>& notes);

Loaded load(const fs::path& file, const fs::path& backup, std::size_t maximumBytes) {
    std::vector<std::string> notes;
    Loaded loaded = readFiles(file, backup, maximumBytes, notes);
    loaded.notes = std::move(notes);
    return loaded;
}

Loaded readFiles(const fs::path& file, const fs::path& backup, std::size_t maximumBytes,
                 std::vector<std::string>& notes) {
    std::error_code error;
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) return {Settings{}, std::nullopt};
    SettingsReading current = readDocument(file, maximumBytes);
    if (current.document) {
        notes = std::move(current.notes);
        Settings loaded = SettingsStore::sanitize(std::move(current.document.value()));
        // A document the program could not write back would fail every save.
        const Fitted fitted = fitInFile(loaded, maximumBytes);
        if (!current.isCut() && !fitted.cut()) return {std::move(loaded), std::nullopt};
        // What the user had is kept whole before the surplus goes.
        std::string cut = cutSentences(current);
        if (fitted.cut()) cut += (cut.empty() ? "" : " ") + fittedSentence("Settings file", fitted);
        if (auto name = SettingsFiles::setAside(file, unixSeconds(WallClock::now())))
            return {std::move(loaded), cut + oldFileKeptAtSentence + *name + "."};
        return {std::move(loaded), cut + oldFileHeldSentence, true};
    }
    SettingsReading previous = readDocument(backup, maximumBytes);
    if (previous.document) {
        notes = std::move(previous.notes);
        Settings restored = SettingsStore::sanitize(std::move(previous.document.value()));
        const Fitted fitted = fitInFile(restored, maximumBytes);
        const std::string restoredText =
            restoredDiagnostic + (fitted.cut() ? " " + fittedSentence("The previous version", fitted) : "");
        // Whatever made it unusable (cut short, not JSON, too long, too deep), it
        // may be all the user has of what they wrote by hand: left in place, the
        // first save would replace it unseen, or a folder there would swallow
        // every save. It goes aside now, as an unreadable file without a backup
        // does.
        const bool blocks = blocksSaves(file);
        if (auto name = SettingsFiles::setAside(file, unixSeconds(WallClock::now())))
            return {std::move(restored),
                    restoredText + std::string(blocks ? keptAtSentence : unreadableFileKeptAtSentence) + *name + "."};
        return {std::move(restored), restoredText + std::string(blocks ? savesHeldSentence : unreadableFileHeldSentence),
                true};
    }
    if (auto name = SettingsFiles::setAside(file, unixSeconds(WallClock::now())))
        return {Settings{}, resetDiagnostic + *name + "."};
    return {Settings{}, notKeptDiagnostic, true};
}

// `value` within lower...upper (at or below the lower bound gives the lower
// bound); a value that is not a number gives `fallback`.
double clampOrDefault(double value, double lower, double upper, double fallback) {
    if (std::isnan(value)) return fallback;
    if (value <= lower) return lower;
    if (value > upper) return upper;
    return value;
}

}  // namespace

// Why saves write nothing, when the reason is the document's length: the
// store's own state, touched on the main thread only. Outcomes carry the sequence
// of the write they come from, so one that arrives late from the save queue
// never hides a newer one.
struct SettingsStore::SaveReport {
    Observable<std::optional<std::string>> problem;
    uint64_t sequence = 0;

    void apply(uint64_t from, std::optional<std::string> outcome) {
        if (from < sequence) return;
        sequence = from;
        problem.set(std::move(outcome));
    }
};

// What the store shares with its pending and running saves. Writes never overlap,
// and each carries the sequence number it was issued with on the main thread: a
// write older than one already done is dropped, so the file always ends with the
// newest document whatever order the writes reach the lock in.
struct SettingsStore::SaveChannel {
    fs::path file;
    fs::path backup;
    std::size_t maximumBytes = 0;
    std::atomic<uint64_t> issued{0};

    MainQueue* mainQueue = nullptr;
    std::weak_ptr<SaveReport> report;  // gone with the store

    std::mutex mutex;
    uint64_t lastWritten = 0;           // guarded by mutex
    bool unreadableFileNotKept = false;  // guarded by mutex
    std::optional<std::string> told;     // guarded by mutex: the length problem the store last heard of

    // What a write found out about the document's length, when the store has not
    // heard it yet.
    struct News {
        uint64_t sequence = 0;
        std::optional<std::string> problem;
    };
    // What a write did: the news for the store, and why its text was not
    // written, when it was not for a reason other than its length (a newer
    // write that got there first is no reason: it wrote the newer document).
    struct Written {
        std::optional<News> news;
        std::optional<std::string> notWritten;
    };

    uint64_t issue() { return ++issued; }

    Written write(uint64_t sequence, const Settings& document) {
        std::lock_guard lock(mutex);
        if (sequence <= lastWritten) return {};
        lastWritten = sequence;

        const FileText text = fileText(document, maximumBytes);
        Written written;
        if (text.tooLong)
            written.news = tell(sequence, problemSentence(text.bytes.error()));
        else if (text.bytes)
            written.news = tell(sequence, std::nullopt);
        if (!text.bytes) return written;  // nothing is written; the next save tries again
        written.notWritten = replaceFile(*text.bytes);
        return written;
    }

    // The same with the document already written out, as an import has it.
    Written writeText(uint64_t sequence, const std::string& text) {
        std::lock_guard lock(mutex);
        if (sequence <= lastWritten) return {};
        lastWritten = sequence;
        return {tell(sequence, std::nullopt), replaceFile(text)};
    }

    // A debounced save, on the save queue: the store hears of a change in the
    // outcome on the main thread. Saves that fit, the usual case, post nothing.
    void writeFromSaveQueue(uint64_t sequence, const Settings& document) { tellStore(write(sequence, document).news); }
    // An import's write, which also says why its text was not written.
    std::optional<std::string> writeTextFromSaveQueue(uint64_t sequence, const std::string& text) {
        Written written = writeText(sequence, text);
        tellStore(std::move(written.news));
        return std::move(written.notWritten);
    }

private:
    void tellStore(std::optional<News> news) {
        if (!news) return;
        mainQueue->post([report = report, news = std::move(*news)]() mutable {
            if (const auto target = report.lock()) target->apply(news.sequence, std::move(news.problem));
        });
    }

    // Under the lock: the old file to the backup when it is a document as it
    // stands, then the new text in the file's place. A file that is a document
    // only without the readouts or modules beyond their bounds is nobody's
    // backup; it goes aside, as one not kept at loading does, before it is
    // replaced. Returns why the text was not written, when it was not.
    std::optional<std::string> replaceFile(const std::string& text) {
        const auto old = SettingsFiles::read(file, maximumBytes);
        const SettingsReading reading = old ? Settings::read(*old, maximumBytes) : SettingsReading{};
        if (reading.document && !reading.isCut()) {
            (void)SettingsFiles::writeAtomically(backup, *old);  // a failed backup does not stop the save
            unreadableFileNotKept = false;
        } else if (unreadableFileNotKept || reading.document) {
            std::error_code error;
            if (fs::symlink_status(file, error).type() != fs::file_type::not_found &&
                !SettingsFiles::setAside(file, unixSeconds(WallClock::now())))
                return importHeldSentence;  // still not kept anywhere else: leave it alone
            unreadableFileNotKept = false;
        }
        // Save errors are dropped; only an import tells them.
        if (const Status written = SettingsFiles::writeAtomically(file, text); !written)
            return "The settings file could not be written: " + written.error().message + ".";
        return std::nullopt;
    }

    std::optional<News> tell(uint64_t sequence, std::optional<std::string> problem) {
        if (problem == told) return std::nullopt;
        told = problem;
        return News{sequence, std::move(problem)};
    }

    static std::string problemSentence(const Error& error) {
        return "Settings are not being saved. " + error.message + " Changes are kept only until the program quits.";
    }
};

SettingsStore::SettingsStore(MainQueue& mainQueue, Executor& saveQueue, std::optional<fs::path> directory,
                             double saveDebounce, std::size_t maximumFileBytes)
    : mainQueue_(mainQueue),
      saveQueue_(saveQueue),
      saveDebounce_(saveDebounce),
      maximumFileBytes_(maximumFileBytes),
      report_(std::make_shared<SaveReport>()),
      channel_(std::make_shared<SaveChannel>()) {
    const fs::path folder = directory ? *directory : defaultDirectory();
    fileURL_ = folder / "settings.json";
    backupURL_ = folder / "settings.backup.json";
    channel_->file = fileURL_;
    channel_->backup = backupURL_;
    channel_->maximumBytes = maximumFileBytes_;
    channel_->mainQueue = &mainQueue_;
    channel_->report = report_;

    // Before anything is read or written: nothing of ours is running in this
    // folder that such a file could belong to.
    SettingsFiles::removeLeftovers(folder, {fileURL_.filename().string(), backupURL_.filename().string()});
    Loaded loaded = load(fileURL_, backupURL_, maximumFileBytes_);
    settings_.set(std::move(loaded.settings));  // nobody observes yet: no change handling
    loadDiagnostic_ = std::move(loaded.diagnostic);
    loadNotes_ = std::move(loaded.notes);
    channel_->unreadableFileNotKept = loaded.unreadableFileNotKept;
    setCurrentTheme(settings().theme);
}

SettingsStore::~SettingsStore() = default;

fs::path SettingsStore::defaultDirectory() {
    const fs::path folder = applicationDirectory();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    return folder;
}

ThemeSettings SettingsStore::currentTheme() {
    auto& slot = themeSlot();
    std::lock_guard lock(slot.mutex);
    return slot.theme;
}

Settings SettingsStore::sanitize(Settings s) {
    if (s.menuBar.items.size() > MenuBarSettings::maximumItems) s.menuBar.items.resize(MenuBarSettings::maximumItems);
    for (auto& item : s.menuBar.items) item = item.sanitized();
    if (s.menuBar.items.empty()) s.menuBar.items = MenuBarSettings::defaultItems();
    if (s.menuBar.enabledItems().empty()) s.menuBar.items.front().isEnabled = true;

    auto& widget = s.desktopWidget;
    if (widget.modules.empty()) widget.modules = DesktopWidgetSettings::defaultModules();
    if (widget.modules.size() > DesktopWidgetSettings::maximumModules)
        widget.modules.resize(DesktopWidgetSettings::maximumModules);

    // A value that is not a number would compare unequal to itself and could never
    // be written; it takes the field's default instead.
    const GeneralSettings general;
    s.general.updateInterval = clampOrDefault(s.general.updateInterval, GeneralSettings::minimumInterval,
                                              GeneralSettings::maximumInterval, general.updateInterval);
    const ChartSettings charts;
    s.charts.historyDuration = clampOrDefault(s.charts.historyDuration, ChartSettings::minimumDuration,
                                              ChartSettings::maximumDuration, charts.historyDuration);
    const DesktopWidgetSettings widgetDefaults;
    widget.inactiveOpacity =
        clampOrDefault(widget.inactiveOpacity, DesktopWidgetSettings::minimumInactiveOpacity,
                       std::numeric_limits<double>::infinity(),
                       widgetDefaults.inactiveOpacity);
    widget.width = clampOrDefault(widget.width, DesktopWidgetSettings::minimumWidth, DesktopWidgetSettings::maximumWidth,
                                  widgetDefaults.width);
    widget.opacity = clampOrDefault(widget.opacity, DesktopWidgetSettings::minimumOpacity,
                                    DesktopWidgetSettings::maximumOpacity, widgetDefaults.opacity);
    widget.inactiveOpacity = std::min(widget.inactiveOpacity, widget.opacity);
    return s;
}

ObservedChanges SettingsStore::changes() const {
    return ObservedChanges(mainQueue_, [this, alive = std::weak_ptr<const int>(lifetime_)](ChangeTracker& tracker) {
        if (!alive.expired()) tracker.read(revision_);
    });
}

bool SettingsStore::assign(Settings newValue) {
    if (!settings_.set(std::move(newValue))) return false;  // equal: nothing happens
    setCurrentTheme(settings().theme);
    revision_.set(revision_.value() + 1);
    return true;
}

void SettingsStore::setSettings(Settings newValue) {
    if (assign(std::move(newValue))) scheduleSave();
}

void SettingsStore::update(const std::function<void(Settings&)>& change) {
    Settings copy = settings();
    change(copy);
    setSettings(sanitize(std::move(copy)));
}

void SettingsStore::scheduleSave() {
    if (saveTask_) mainQueue_.cancel(*saveTask_);
    // The document is captured now: a burst of changes closer together than the
    // debounce ends in one write of the last of them.
    saveTask_ = mainQueue_.postAfter(
        saveDebounce_, [channel = channel_, queue = &saveQueue_, document = settings()]() mutable {
            const uint64_t sequence = channel->issue();
            queue->post([channel, sequence, document = std::move(document)] {
                channel->writeFromSaveQueue(sequence, document);
            });
        });
}

void SettingsStore::cancelPendingSave() {
    if (!saveTask_) return;
    mainQueue_.cancel(*saveTask_);
    saveTask_.reset();
}

void SettingsStore::flush() { (void)flushTelling(); }

std::optional<std::string> SettingsStore::flushTelling() {
    cancelPendingSave();
    auto written = channel_->write(channel_->issue(), settings());
    // Told after the write, outside the channel's lock: an observer may save again.
    if (written.news) report_->apply(written.news->sequence, std::move(written.news->problem));
    return std::move(written.notWritten);
}

void SettingsStore::flushInBackground(std::function<void()> written) {
    cancelPendingSave();
    // The document is captured now, and its sequence issued now, as a flush's.
    saveQueue_.post([channel = channel_, sequence = channel_->issue(), document = settings(), queue = &mainQueue_,
                     written = std::move(written)]() mutable {
        channel->writeFromSaveQueue(sequence, document);
        // After the outcome the write may have posted for the store.
        if (written) queue->post(std::move(written));
    });
}

void SettingsStore::resetToDefaults() {
    setSettings(Settings{});
    flush();
}

void SettingsStore::resetSection(SettingsSection section) {
    Settings copy = settings();
    switch (section) {
    case SettingsSection::general: copy.general = {}; break;
    case SettingsSection::menuBar: copy.menuBar = {}; break;
    case SettingsSection::charts: copy.charts = {}; break;
    case SettingsSection::desktopWidget: copy.desktopWidget = {}; break;
    case SettingsSection::notifications: copy.notifications = {}; break;
    case SettingsSection::shortcuts: copy.shortcuts = {}; break;
    case SettingsSection::theme: copy.theme = {}; break;  // the appearance belongs to the general section
    }
    setSettings(sanitize(std::move(copy)));
}

const std::optional<std::string>& SettingsStore::saveProblem() const { return report_->problem.value(); }

const Observable<std::optional<std::string>>& SettingsStore::observableSaveProblem() const { return report_->problem; }

Expected<std::string> SettingsStore::exportJSON() const { return fileText(settings(), maximumFileBytes_).bytes; }

SettingsStore::PreparedImport SettingsStore::prepareImport(std::string_view data, std::size_t maximumFileBytes) {
    PreparedImport prepared;
    SettingsReading reading = Settings::read(data, maximumFileBytes);
    if (!reading.document) {
        prepared.result.status = reading.document.error();
        return prepared;
    }
    if (reading.isCut()) {
        // Taken without its surplus, the document would not be the one chosen.
        prepared.result.tooManyReadouts = reading.cutReadouts;
        prepared.result.tooManyWidgetModules = reading.cutWidgetModules;
        prepared.result.status = reading.surplusError();
        return prepared;
    }
    prepared.settings = sanitize(std::move(reading.document.value()));
    // Accepted, a document that cannot be saved would be gone at the next start.
    FileText text = fileText(prepared.settings, maximumFileBytes);
    if (!text.bytes) {
        prepared.result.status = text.bytes.error();
        return prepared;
    }
    prepared.text = std::move(*text.bytes);
    return prepared;
}

Status SettingsStore::importJSON(std::string_view data) { return importDocument(data).status; }

SettingsStore::ImportResult SettingsStore::importDocument(std::string_view data) {
    PreparedImport prepared = prepareImport(data, maximumFileBytes_);
    if (!prepared.result.status) return prepared.result;
    setSettings(std::move(prepared.settings));
    prepared.result.notSaved = flushTelling();
    return prepared.result;
}

void SettingsStore::applyImport(PreparedImport prepared, std::function<void(const ImportResult&)> done) {
    // The outcome goes round the save queue, after the write when there is one,
    // so imports are told in the order they were applied.
    auto tell = [queue = &mainQueue_, alive = std::weak_ptr<const int>(lifetime_),
                 done = std::move(done)](ImportResult result) mutable {
        if (!done) return;
        queue->post([alive, done = std::move(done), result = std::move(result)] {
            if (!alive.expired()) done(result);
        });
    };
    if (!prepared.result.status) {
        saveQueue_.post([tell, result = std::move(prepared.result)]() mutable { tell(std::move(result)); });
        return;
    }
    assign(std::move(prepared.settings));
    // Written at once, even when nothing changed, as a flush would; but on the
    // save queue, from the text already made, so the window goes on answering.
    cancelPendingSave();
    saveQueue_.post([channel = channel_, sequence = channel_->issue(), text = std::move(prepared.text), tell,
                     result = std::move(prepared.result)]() mutable {
        result.notSaved = channel->writeTextFromSaveQueue(sequence, text);
        tell(std::move(result));
    });
}

void SettingsStore::importInBackground(std::function<Expected<std::string>()> read,
                                       std::function<void(const ImportResult&)> done) {
    saveQueue_.post([read = std::move(read), done = std::move(done), maximumBytes = maximumFileBytes_,
                     queue = &mainQueue_, store = this, alive = std::weak_ptr<const int>(lifetime_)]() mutable {
        if (alive.expired()) return;  // the program is ending: nobody waits for it
        auto prepared = std::make_shared<PreparedImport>();
        if (Expected<std::string> data = read(); !data) {
            prepared->result.status = data.error();
        } else if (!alive.expired()) {
            *prepared = prepareImport(*data, maximumBytes);
        }
        if (alive.expired()) return;
        // The store is only touched on the main thread, once it is known to be there.
        queue->post([prepared, done = std::move(done), store, alive]() mutable {
            if (alive.expired()) return;
            store->applyImport(std::move(*prepared), std::move(done));
        });
    });
}

}  // namespace corvane
