#include "CorvaneKit/Settings/SettingsStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Model/ApplicationDirectory.h"
#include "CorvaneKit/Model/Monotonic.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
#include "CorvaneKit/Settings/SettingsFiles.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* restoredDiagnostic = "Settings file was unreadable; restored the previous version.";
constexpr const char* resetDiagnostic = "Settings file was unreadable and has been reset.";
// Why an import's document was applied but not written.
constexpr const char* importHeldSentence =
    "The settings file Rezavodi could not use is still where it was, and nothing is saved over it until it can be "
    "set aside.";
// Why nothing is saved while a held backup could not be noted as held.
constexpr const char* holdNotNotedSentence =
    "The previous version of the settings could not be kept whole elsewhere, and nothing is saved until that can be "
    "noted in the settings folder.";

struct ThemeSlot {
    std::mutex mutex;
    ThemeSettings theme;
};

ThemeSlot& themeSlot() {
    static ThemeSlot slot;
    return slot;
}

// Only the sources' own colours: nothing draws with the others, and a file may
// hold hundreds of thousands of them, which every change would copy here.
void setCurrentTheme(const ThemeSettings& theme) {
    ThemeSettings drawn;
    for (CollectorID source : allCases<CollectorID>()) drawn.setColor(theme.color(source), source);
    auto& slot = themeSlot();
    std::lock_guard lock(slot.mutex);
    slot.theme = std::move(drawn);
}

// A file read as a document: an error when it could not be read at all.
SettingsReading readDocument(const fs::path& path, std::size_t maximumBytes) {
    auto bytes = SettingsFiles::read(path, maximumBytes);
    if (!bytes) {
        SettingsReading reading;
        reading.document = bytes.error();
        return reading;
    }
    return Settings::read(*bytes, maximumBytes, Settings::Surplus::leftOut);
}

// The document as a save writes it: pretty-printed, or compact when only that
// fits in a settings file. A document the store accepted from a compact,
// hand-edited file may take more than a settings file holds once indented;
// compact, it stays saveable and is read back at the next start. It is written
// out once, compactly, and indented from that text only when the indented text
// fits, so a large document costs one writing, not two or three.
struct FileText {
    Expected<std::string> bytes;
    bool tooLong = false;  // not even the compact text fits: the error says how long it is
};

FileText fileText(const Settings& document, std::size_t maximumBytes) {
    auto compact = document.encodeCompact();
    if (!compact) return {std::move(compact)};
    if (compact->size() > maximumBytes) {
        // Written longer than a settings file may be, it could not be read back at
        // the next start (which would restore the previous version, or reset):
        // such a document is never written, exported or imported.
        return {Error{"Written out, even without indentation, the settings take " + std::to_string(compact->size()) +
                      " bytes, more than a settings file may hold (" + std::to_string(maximumBytes) + ")."},
                true};
    }
    if (SettingsCoding::indentedLength(*compact) <= maximumBytes) return {SettingsCoding::indented(*compact)};
    return {std::move(compact)};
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
// without writing them. A document that fits is left whole, unless its reading
// already left some of them out; one that does not is cut to leave
// roomLeftWhenCut(): kept first are the colours of the nine metrics
// (the ones drawn with), then the rules in their order, then the other colours
// in the order of their keys, each while the whole still fits; the rules are
// then completed as a reading completes them, for which room is left. When even
// the rest of the document leaves no such room, nothing is cut: the saves say
// why they cannot write it.
Fitted fitInFile(Settings& document, std::size_t maximumBytes, bool readingLeftSomeOut) {
    std::vector<ThresholdRule> rules = std::exchange(document.notifications.rules, {});
    std::map<std::string, ThemeColor> colours = std::exchange(document.theme.metrics, {});
    const auto putBack = [&] {
        document.notifications.rules = std::move(rules);
        document.theme.metrics = std::move(colours);
    };
    const auto rest = document.encodeCompact();  // the document around the two lists, now empty
    if (!rest) {  // not writable for other reasons: the saves say why
        putBack();
        return {};
    }
    // Every entry but the first of each list follows a comma.
    std::size_t length = rest->size() - !rules.empty() - !colours.empty();
    for (const auto& rule : rules) length += rule.compactLength() + 1;
    for (const auto& [key, colour] : colours) length += colourEntryLength(key, colour) + 1;
    // What the reading kept of rules and colours it had to leave some of may
    // fill the file to the last byte: it is cut as far as any cut document is.
    const std::size_t target = maximumBytes - SettingsStore::roomLeftWhenCut(maximumBytes);
    if (length <= (readingLeftSomeOut ? target : maximumBytes)) {
        putBack();
        return {};
    }

    // Room is held for the rule the completion gives each metric, and given
    // back for every metric a kept rule covers.
    std::map<ThresholdMetric, std::size_t> reserved;
    for (ThresholdMetric metric : allCases<ThresholdMetric>())
        reserved[metric] = ThresholdRule::make(UUID{}, metric, std::nullopt, false, 30, 900).compactLength() + 1;
    std::size_t used = rest->size();
    for (const auto& [metric, bytes] : reserved) used += bytes;
    if (used > target) {
        putBack();
        return {};
    }
    bool firstOf[2] = {true, true};  // no comma before the first rule, nor the first colour
    const auto fits = [&](std::size_t bytes, int list) {
        const std::size_t needed = bytes + (firstOf[list] ? 0 : 1);
        if (used + needed > target) return false;
        used += needed;
        firstOf[list] = false;
        return true;
    };
    constexpr int ruleList = 0, colourList = 1;
    Fitted fitted;
    // The colours kept stay where they are in the map and the others leave it:
    // a map of hundreds of thousands is never built up a second time.
    std::set<std::string_view> sources;
    for (CollectorID source : allCases<CollectorID>()) {
        const auto found = colours.find(std::string(rawValue(source)));
        if (found == colours.end()) continue;
        sources.insert(rawValue(source));
        if (!fits(colourEntryLength(found->first, found->second), colourList)) {
            colours.erase(found);
            ++fitted.droppedColours;
        }
    }
    // The rules kept move up in their own list, in their order: no second list
    // of hundreds of thousands is made.
    auto kept = rules.begin();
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
        if (&*kept != &rule) *kept = std::move(rule);
        ++kept;
    }
    rules.erase(kept, rules.end());
    document.notifications.rules = std::move(rules);
    for (auto entry = colours.begin(); entry != colours.end();) {
        if (sources.contains(entry->first) || fits(colourEntryLength(entry->first, entry->second), colourList)) {
            ++entry;
            continue;
        }
        entry = colours.erase(entry);
        ++fitted.droppedColours;
    }
    document.theme.metrics = std::move(colours);
    document.notifications.coverEveryMetric();
    return fitted;
}

std::string counted(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What reading and fitting left out of a file's document, one sentence each:
// "Settings file held more than 256 readouts; those after the first 256 were
// dropped.", "The previous version held more than a settings file can hold once
// written out; 3 threshold rules and 40 colours that did not fit were dropped."
std::string cutSentences(const std::string& subject, const SettingsReading& reading, const Fitted& fitted) {
    std::vector<std::string> sentences;
    if (reading.cutReadouts) {
        const std::string bound = std::to_string(MenuBarSettings::maximumItems);
        sentences.push_back(subject + " held more than " + bound + " readouts; those after the first " + bound +
                            " were dropped.");
    }
    if (reading.cutWidgetModules) {
        const std::string bound = std::to_string(DesktopWidgetSettings::maximumModules);
        sentences.push_back(subject + " listed more than " + bound + " desktop widget modules; those after the first " +
                            bound + " were dropped.");
    }
    const std::size_t rules = reading.droppedRules + fitted.droppedRules;
    const std::size_t colours = reading.droppedColours + fitted.droppedColours;
    if (rules || colours) {
        std::string what;
        if (rules) what = counted(rules, "threshold rule", "threshold rules");
        if (colours) what += (what.empty() ? "" : " and ") + counted(colours, "colour", "colours");
        sentences.push_back(subject + " held more than a settings file can hold once written out; " + what +
                            (rules + colours == 1 ? " that did not fit was dropped." : " that did not fit were dropped."));
    }
    if (const std::size_t names = reading.droppedColourNames) {
        sentences.push_back(subject + " held " +
                            counted(names, "colour under a name", "colours under names") + " longer than " +
                            std::to_string(ThemeSettings::maximumNameBytes) + " bytes; " +
                            (names == 1 ? "it was dropped." : "they were dropped."));
    }
    if (const std::size_t bindings = reading.droppedBindings) {
        sentences.push_back(subject + " held " + counted(bindings, "shortcut binding", "shortcut bindings") +
                            " larger or more than a settings file keeps; " +
                            (bindings == 1 ? "it was dropped." : "they were dropped."));
    }
    std::string text;
    for (const auto& sentence : sentences) text += (text.empty() ? "" : " ") + sentence;
    return text;
}

// What the store tells the user about the file it started with: what it found
// and did, and where it kept what it could not use as it was; and about a
// backup whose document a start had to cut, until it is kept whole. Once a
// file held in place could be kept aside after all, the same words say where
// it went.
struct Diagnosis {
    std::string lead;          // what was found, and what the settings are now
    // "The old file", "The unreadable file", "The unreadable item"; none when
    // the file is used as it is, and only a backup an earlier start cut is held.
    std::optional<std::string> fileSubject;
    std::optional<std::string> fileKeptAt;  // none: it could not be set aside, and stays where it was
    bool backupCut = false;    // the backup's document was used without some of it
    std::string backupDropped;  // what that left out, as the cut sentences say it
    bool heldEarlier = false;   // an earlier start cut it and could not keep it whole
    std::optional<std::string> backupKeptAt;
    bool holdNotNoted = false;  // held, and not yet noted on disk as held: nothing is saved

    std::string text() const {
        std::string said;
        const auto add = [&](const std::string& sentences) {
            if (!sentences.empty()) said += (said.empty() ? "" : " ") + sentences;
        };
        if (fileSubject) {
            add(lead);
            add(*fileSubject + (fileKeptAt ? " was kept at " + *fileKeptAt + "." :
                                             " could not be set aside, so it is left in place and settings are not "
                                             "saved over it until it can be."));
        }
        if (!backupCut) return said;
        if (heldEarlier) {
            add("An earlier start restored the settings from the previous version.");
            add(backupDropped);
        }
        if (backupKeptAt) {
            add("The previous version was kept whole at " + *backupKeptAt + ".");
            return said;
        }
        add("The previous version could not be kept whole elsewhere, so it is left in place and not replaced until "
            "it can be.");
        if (holdNotNoted) add("Settings are not saved until that can be noted in the settings folder.");
        return said;
    }
};

// Something that exists in the file's place but is not a plain file (a folder, a
// FIFO, a device, also behind a link): no save can replace it.
bool blocksSaves(const fs::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// What a start found: the document to use and, when the file could not be used
// as it is, what must be done before the program goes on.
struct Loaded {
    Settings settings;
    std::optional<Diagnosis> diagnosis;  // the file is to be kept aside and replaced
    std::vector<std::string> notes;
    bool backupRead = false;  // whether the backup was read, so that what it holds is known
};

Loaded load(const fs::path& file, const fs::path& backup, std::size_t maximumBytes) {
    std::error_code error;
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) return {Settings{}, std::nullopt, {}};
    SettingsReading current = readDocument(file, maximumBytes);
    if (current.document) {
        Settings loaded = SettingsStore::sanitize(std::move(current.document.value()));
        // A document the program could not write back would fail every save.
        const Fitted fitted = fitInFile(loaded, maximumBytes, current.droppedRules || current.droppedColours);
        if (!current.leftSomethingOut() && !fitted.cut()) return {std::move(loaded), std::nullopt, std::move(current.notes)};
        // What the user had is kept whole before the surplus goes.
        return {std::move(loaded), Diagnosis{cutSentences("Settings file", current, fitted), "The old file"},
                std::move(current.notes)};
    }
    SettingsReading previous = readDocument(backup, maximumBytes);
    if (previous.document) {
        Settings restored = SettingsStore::sanitize(std::move(previous.document.value()));
        const Fitted fitted = fitInFile(restored, maximumBytes, previous.droppedRules || previous.droppedColours);
        const std::string cut = cutSentences("The previous version", previous, fitted);
        // Whatever made it unusable (cut short, not JSON, too long, too deep), it
        // may be all the user has of what they wrote by hand: it goes aside before
        // the backup's document takes its place. Something that is no file at all
        // (a folder, a FIFO) would swallow every save.
        Diagnosis diagnosis{std::string(restoredDiagnostic) + (cut.empty() ? "" : " " + cut),
                            blocksSaves(file) ? "The unreadable item" : "The unreadable file"};
        // The backup goes whole too when its document had to be cut: the first
        // save copies the file over it.
        diagnosis.backupCut = previous.leftSomethingOut() || fitted.cut();
        diagnosis.backupDropped = cut;
        return {std::move(restored), std::move(diagnosis), std::move(previous.notes), true};
    }
    return {Settings{}, Diagnosis{resetDiagnostic, "The old file"}, {}, true};
}

// The note that keeps a backup held across runs. A start that had to cut the
// backup's document, and could not keep the backup whole, writes it before it
// writes anything a later start would use without a look at the backup; a
// later start finds it at one look into the folder, where telling from the
// backup itself that it holds more than a document keeps would take a read
// and a parse of up to sixteen megabytes at every start. It names the backup
// by its file's identity (device, inode, length and time of change: any
// replacement of the file changes one of them) and says what its document
// lost. While it stands no save replaces the backup; once the backup is kept
// whole it goes.
constexpr const char* holdName = "settings.backup.hold.json";

// The identity of the backup's file; none, with errno set, when there is no plain file.
std::optional<nlohmann::json> backupIdentity(const fs::path& backup) {
    struct stat status {};
    if (::stat(backup.c_str(), &status) != 0) return std::nullopt;
    if (!S_ISREG(status.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    return nlohmann::json{
        {"device", static_cast<uint64_t>(status.st_dev)},
        {"inode", static_cast<uint64_t>(status.st_ino)},
        {"size", static_cast<int64_t>(status.st_size)},
        {"modified", static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec},
    };
}

Status writeHold(const fs::path& hold, const nlohmann::json& identity, const std::string& dropped) {
    const nlohmann::json note{{"backup", identity}, {"dropped", dropped}};
    return SettingsFiles::writeAtomically(hold, note.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

// What the document of a backup an earlier run held had to lose, while it is
// still held. A note that names the backup as it is settles it; one that names
// another file (the backup was replaced by other means) or cannot be read
// leaves it to the backup itself, which is then read once and the note brought
// up to date or removed.
std::optional<std::string> heldBackup(const fs::path& hold, const fs::path& backup, std::size_t maximumBytes) {
    std::error_code error;
    if (fs::symlink_status(hold, error).type() == fs::file_type::not_found) return std::nullopt;
    const auto identity = backupIdentity(backup);
    if (!identity) {
        ::unlink(hold.c_str());  // no backup left to hold
        return std::nullopt;
    }
    if (const auto text = SettingsFiles::read(hold, 64 * 1024)) {
        const auto note = nlohmann::json::parse(*text, nullptr, false);
        if (note.is_object() && note.contains("backup") && note["backup"] == *identity && note.contains("dropped") &&
            note["dropped"].is_string())
            return note["dropped"].get<std::string>();
    }
    SettingsReading previous = readDocument(backup, maximumBytes);
    if (previous.document) {
        Settings restored = SettingsStore::sanitize(std::move(previous.document.value()));
        const Fitted fitted = fitInFile(restored, maximumBytes, previous.droppedRules || previous.droppedColours);
        if (previous.leftSomethingOut() || fitted.cut()) {
            std::string dropped = cutSentences("The previous version", previous, fitted);
            (void)writeHold(hold, *identity, dropped);
            return dropped;
        }
    }
    ::unlink(hold.c_str());
    return std::nullopt;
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

// Why saves write nothing, when the reason is the document's length, and where
// saves finally kept a file the start had to leave in place: the store's own
// state, touched on the main thread only. Outcomes carry the sequence of the
// write they come from, so one that arrives late from the save queue never
// hides a newer one.
struct SettingsStore::SaveReport {
    Observable<std::optional<std::string>> problem;
    uint64_t sequence = 0;
    // Told the names a file held in place, or the backup, was kept under, and
    // that a held backup is noted as held at last.
    std::function<void(const std::optional<std::string>& file, const std::optional<std::string>& backup,
                       bool holdNoted)>
        kept;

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
    fs::path hold;  // the note that holds the backup across runs
    std::size_t maximumBytes = 0;
    std::atomic<uint64_t> issued{0};

    MainQueue* mainQueue = nullptr;
    std::weak_ptr<SaveReport> report;  // gone with the store

    std::mutex mutex;
    uint64_t lastWritten = 0;           // guarded by mutex
    // Guarded by mutex: a file the start could not keep aside, which no save may
    // replace until it is kept; a backup whose document the start had to cut and
    // could not keep whole, which no save may replace until it is; a file the
    // start kept aside but could not replace, which the next save replaces as it is.
    bool unreadableFileNotKept = false;
    bool backupNotKept = false;
    bool keptFileInPlace = false;
    // Guarded by mutex: whether the backup held is noted as held on disk (no
    // save writes the file until it is), and what the note says it lost.
    bool holdNoted = false;
    std::string holdDropped;
    std::optional<std::string> told;     // guarded by mutex: the length problem the store last heard of

    // What a write found out that the store has not heard yet: a change in the
    // document's length problem, and where a held file or backup was kept.
    struct News {
        uint64_t sequence = 0;
        bool problemChanged = false;
        std::optional<std::string> problem;
        std::optional<std::string> fileKeptAt;
        std::optional<std::string> backupKeptAt;
        bool holdNoted = false;

        bool any() const { return problemChanged || fileKeptAt || backupKeptAt || holdNoted; }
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
        News news{sequence};
        if (text.tooLong)
            tell(news, problemSentence(text.bytes.error()));
        else if (text.bytes)
            tell(news, std::nullopt);
        Written written;
        if (text.bytes) written.notWritten = replaceFile(*text.bytes, news);  // otherwise the next save tries again
        if (news.any()) written.news = std::move(news);
        return written;
    }

    // The same with the document already written out, as an import has it.
    Written writeText(uint64_t sequence, const std::string& text) {
        std::lock_guard lock(mutex);
        if (sequence <= lastWritten) return {};
        lastWritten = sequence;
        News news{sequence};
        tell(news, std::nullopt);
        Written written;
        written.notWritten = replaceFile(text, news);
        if (news.any()) written.news = std::move(news);
        return written;
    }

    // A debounced save, on the save queue: the store hears of what changed on the
    // main thread. Saves that fit, the usual case, post nothing.
    void writeFromSaveQueue(uint64_t sequence, const Settings& document) { tellStore(write(sequence, document).news); }
    // An import's write, which also says why its text was not written.
    std::optional<std::string> writeTextFromSaveQueue(uint64_t sequence, const std::string& text) {
        Written written = writeText(sequence, text);
        tellStore(std::move(written.news));
        return std::move(written.notWritten);
    }

    // The news, on the calling (main) thread.
    static void deliver(SaveReport& report, News news) {
        if (news.problemChanged) report.apply(news.sequence, std::move(news.problem));
        if ((news.fileKeptAt || news.backupKeptAt || news.holdNoted) && report.kept)
            report.kept(news.fileKeptAt, news.backupKeptAt, news.holdNoted);
    }

    // Copies the backup whose document a start had to cut under a recovery name
    // of `seconds`, unless the same bytes are kept already, and says where it is
    // kept; none, and it stays held, when it cannot be copied. Once it is kept,
    // the note that held it goes, and only then may a save replace it. Under
    // the lock, or at the start before any save.
    std::optional<std::string> keepCutBackup(int64_t seconds) {
        const std::string name = SettingsFiles::backupRecoveryName(seconds);
        std::optional<std::string> kept = SettingsFiles::alreadyKept(backup, name);
        if (!kept && !SettingsFiles::copy(backup, backup.parent_path() / name)) kept = name;
        if (!kept) {
            backupNotKept = true;
            return std::nullopt;
        }
        ::unlink(hold.c_str());
        backupNotKept = false;
        holdNoted = false;
        return kept;
    }

    // Notes on disk that the backup is held, so that no later run replaces it
    // either; false when that cannot be written. A backup that is gone needs no
    // hold.
    bool noteHold() {
        const auto identity = backupIdentity(backup);
        if (!identity && errno == ENOENT) {
            backupNotKept = false;
            return true;
        }
        if (!identity || !writeHold(hold, *identity, holdDropped)) return false;
        holdNoted = true;
        return true;
    }

private:
    void tellStore(std::optional<News> news) {
        if (!news) return;
        mainQueue->post([report = report, news = std::move(*news)]() mutable {
            if (const auto target = report.lock()) deliver(*target, std::move(news));
        });
    }

    // Under the lock: the old file to the backup when it is a document as it
    // stands, then the new text in the file's place. A file that is a document
    // only without what it holds beyond a document's bounds is nobody's backup;
    // it goes aside, as one not kept at loading does, before it is replaced.
    // Returns why the text was not written, when it was not.
    std::optional<std::string> replaceFile(const std::string& text, News& news) {
        // A backup a start had to cut is kept whole as soon as it can be; until
        // then the file, which a later start would use without a look at the
        // backup, is written only once the hold is noted on disk.
        if (backupNotKept) {
            news.backupKeptAt = keepCutBackup(unixSeconds(WallClock::now()));
            if (backupNotKept && !holdNoted) {
                if (!noteHold()) return holdNotNotedSentence;
                news.holdNoted = true;
            }
        }
        if (std::exchange(keptFileInPlace, false)) return writeFile(text);
        const auto old = SettingsFiles::read(file, maximumBytes);
        const SettingsReading reading =
            old ? Settings::read(*old, maximumBytes, Settings::Surplus::leftOut) : SettingsReading{};
        if (reading.document && !reading.leftSomethingOut()) {
            // A failed backup does not stop the save; a held one is not replaced.
            if (!backupNotKept) (void)SettingsFiles::writeAtomically(backup, *old);
            unreadableFileNotKept = false;
        } else if (unreadableFileNotKept || reading.document) {
            std::error_code error;
            if (fs::symlink_status(file, error).type() != fs::file_type::not_found) {
                const std::string name = SettingsFiles::recoveryName(unixSeconds(WallClock::now()));
                const SettingsFiles::Replaced replaced = SettingsFiles::keepAsideAndReplace(file, name, &text);
                if (!replaced.keptAt) return importHeldSentence;  // still not kept anywhere else: leave it alone
                if (unreadableFileNotKept) news.fileKeptAt = replaced.keptAt;
                unreadableFileNotKept = false;
                if (!replaced.written)
                    return "The settings file could not be written: " + replaced.written.error().message + ".";
                return std::nullopt;
            }
            unreadableFileNotKept = false;
        }
        return writeFile(text);
    }

    // Save errors are dropped; only an import tells them.
    std::optional<std::string> writeFile(const std::string& text) {
        if (const Status written = SettingsFiles::writeAtomically(file, text); !written)
            return "The settings file could not be written: " + written.error().message + ".";
        return std::nullopt;
    }

    void tell(News& news, std::optional<std::string> problem) {
        if (problem == told) return;
        told = problem;
        news.problemChanged = true;
        news.problem = std::move(problem);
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
    channel_->hold = folder / holdName;
    channel_->maximumBytes = maximumFileBytes_;
    channel_->mainQueue = &mainQueue_;
    channel_->report = report_;

    // Before anything is read or written: nothing of ours is running in this
    // folder that such a file could belong to.
    SettingsFiles::removeLeftovers(folder, {fileURL_.filename().string(), backupURL_.filename().string(), holdName});
    Loaded loaded = load(fileURL_, backupURL_, maximumFileBytes_);
    settings_.set(std::move(loaded.settings));  // nobody observes yet: no change handling
    loadNotes_ = std::move(loaded.notes);
    // A backup an earlier run had to cut and could not keep whole is held still,
    // whatever this start made of the file. Where the start read the backup it
    // knows; otherwise the note says so at one look.
    if (loaded.backupRead) {
        if (!loaded.diagnosis || !loaded.diagnosis->backupCut) ::unlink(channel_->hold.c_str());
    } else if (auto dropped = heldBackup(channel_->hold, backupURL_, maximumFileBytes_)) {
        if (!loaded.diagnosis) loaded.diagnosis.emplace();
        loaded.diagnosis->backupCut = true;
        loaded.diagnosis->heldEarlier = true;
        loaded.diagnosis->backupDropped = std::move(*dropped);
        channel_->holdNoted = true;
    }
    if (loaded.diagnosis) {
        // Before the program goes on, what it could not use as it was is kept
        // whole and the settings it uses instead are in the file: a start that
        // ended now, by a crash or a power cut, would otherwise find the file gone
        // (and start from the defaults) or the backup's document nowhere but in
        // memory, and the next saves would copy that over the backup.
        Diagnosis& diagnosis = *loaded.diagnosis;
        const int64_t seconds = unixSeconds(WallClock::now());
        channel_->holdDropped = diagnosis.backupDropped;
        if (diagnosis.backupCut) {
            diagnosis.backupKeptAt = channel_->keepCutBackup(seconds);
            // Held: noted as such before the file holds a document a later start
            // would use without a look at the backup.
            if (!diagnosis.backupKeptAt && !channel_->holdNoted) diagnosis.holdNotNoted = !channel_->noteHold();
        }
        if (diagnosis.fileSubject && diagnosis.holdNotNoted && blocksSaves(fileURL_)) {
            // Moved away with nothing written in its place, it would leave a
            // start that finds no file and no word of the hold: it stays.
            channel_->unreadableFileNotKept = true;
        } else if (diagnosis.fileSubject) {
            const FileText text = fileText(settings(), maximumFileBytes_);
            const bool writes = text.bytes && !diagnosis.holdNotNoted;
            const SettingsFiles::Replaced replaced = SettingsFiles::keepAsideAndReplace(
                fileURL_, SettingsFiles::recoveryName(seconds), writes ? &*text.bytes : nullptr);
            diagnosis.fileKeptAt = replaced.keptAt;
            channel_->unreadableFileNotKept = !replaced.keptAt;
            // Kept, but what stood there could not be replaced: the first save
            // replaces it as it is.
            channel_->keptFileInPlace = replaced.keptAt && !replaced.written;
        }
        loadDiagnostic_.set(diagnosis.text());
        // Saves that keep aside what the start had to leave in place say where,
        // and from then on the diagnostic does too.
        report_->kept = [this, diagnosis = std::move(diagnosis)](const std::optional<std::string>& file,
                                                                const std::optional<std::string>& backup,
                                                                bool holdNoted) mutable {
            if (file) diagnosis.fileKeptAt = file;
            if (backup) diagnosis.backupKeptAt = backup;
            if (holdNoted) diagnosis.holdNotNoted = false;
            loadDiagnostic_.set(diagnosis.text());
        };
    }
    setCurrentTheme(settings().theme);
}

SettingsStore::~SettingsStore() = default;

std::size_t SettingsStore::roomLeftWhenCut(std::size_t maximumFileBytes) {
    // An eighth of a small file, and enough for every ordinary edit (all the
    // readouts a strip holds included) in a full-sized one.
    return std::min<std::size_t>(64 * 1024, maximumFileBytes / 8);
}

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
    if (written.news) SaveChannel::deliver(*report_, std::move(*written.news));
    return std::move(written.notWritten);
}

void SettingsStore::flushInBackground(std::function<void()> written, Executor* writer) {
    cancelPendingSave();
    // The document is captured now, and its sequence issued now, as a flush's.
    Executor& on = writer ? *writer : saveQueue_;
    on.post([channel = channel_, sequence = channel_->issue(), document = settings(), queue = &mainQueue_,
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
        prepared.result.tooLong = reading.tooLong;
        return prepared;
    }
    if (reading.isCut()) {
        // Taken without its surplus, the document would not be the one chosen.
        prepared.result.tooManyReadouts = reading.cutReadouts;
        prepared.result.tooManyWidgetModules = reading.cutWidgetModules;
        prepared.result.status = reading.surplusError();
        return prepared;
    }
    prepared.result.droppedColourNames = reading.droppedColourNames;
    prepared.result.droppedBindings = reading.droppedBindings;
    prepared.settings = sanitize(std::move(reading.document.value()));
    // Accepted, a document that cannot be saved would be gone at the next start.
    FileText text = fileText(prepared.settings, maximumFileBytes);
    if (!text.bytes) {
        prepared.result.status = text.bytes.error();
        prepared.result.tooLong = text.tooLong;
        return prepared;
    }
    prepared.text = std::move(*text.bytes);
    return prepared;
}

std::string SettingsStore::ImportResult::leftOutSentences(const std::string& subject) const {
    SettingsReading reading;
    reading.droppedColourNames = droppedColourNames;
    reading.droppedBindings = droppedBindings;
    return cutSentences(subject, reading, Fitted{});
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
