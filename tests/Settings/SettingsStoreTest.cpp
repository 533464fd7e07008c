#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <future>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "CorvaneKit/Dispatch/SerialQueue.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneKit/Settings/SettingsCoding.h"
#include "tests/Settings/HostileDocuments.h"
#include "tests/Settings/Printing.h"
#include "tests/Settings/StoreSupport.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The default rules carry new identifiers every time they are made.
Settings withoutRuleIDs(Settings s) {
    for (auto& rule : s.notifications.rules) rule.id = UUID{};
    return s;
}

Settings documentWithInterval(double seconds) {
    Settings s;
    s.general.updateInterval = seconds;
    return s;
}

std::string textOf(const Settings& s) { return s.encode().value(); }

class SettingsStoreTest : public ::testing::Test {
protected:
    static constexpr int64_t startSeconds = 1767225600;

    std::unique_ptr<SettingsStore> makeStore(std::optional<fs::path> directory = std::nullopt) {
        return std::make_unique<SettingsStore>(*main, saves, directory ? *directory : folder.path());
    }
    fs::path file() const { return folder.path() / "settings.json"; }
    fs::path backup() const { return folder.path() / "settings.backup.json"; }
    std::optional<Settings> fileDocument() const { return fileDocumentIn(folder.path()); }
    static std::optional<Settings> fileDocumentIn(const fs::path& directory) {
        const auto text = readFile(directory / "settings.json");
        if (!text) return std::nullopt;
        auto read = Settings::decode(*text);
        if (!read) return std::nullopt;
        return read.value();
    }
    size_t filesInFolder() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()));
    }

    VirtualTime time{dateFromUnixSeconds(startSeconds + 0.7)};
    std::unique_ptr<MainQueue> main = time.makeMainQueue();
    std::unique_ptr<Executor> background = time.makeExecutor();
    CountingExecutor saves{*background};
    TemporaryDirectory folder;
};

// Loading and recovery

TEST_F(SettingsStoreTest, LoadsTheFileOrItsBackupOrResetsAndSetsTheBadFileAside) {
    const std::string fileText = textOf(documentWithInterval(5));
    const std::string backupText = textOf(documentWithInterval(10));
    const std::string corruptName = "settings.corrupt-" + std::to_string(startSeconds) + ".json";
    enum class Outcome { defaults, file, backup };
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> backup;
        Outcome outcome;
        std::optional<std::string> diagnostic;
        bool keptAside;
    };
    const std::string restored = "Settings file was unreadable; restored the previous version. The unreadable file "
                                 "was kept at " + corruptName + ".";
    const std::string reset =
        "Settings file was unreadable and has been reset. The old file was kept at " + corruptName + ".";
    // The user's own words, cut short: restored from the backup, yet never lost.
    const std::string handEdited = R"({"general": {"launchAtLogin": false, "updateInterval": 7.0, )";
    const Case cases[] = {
        {"no file: the backup is not consulted", std::nullopt, backupText, Outcome::defaults, std::nullopt, false},
        {"nothing at all", std::nullopt, std::nullopt, Outcome::defaults, std::nullopt, false},
        {"a readable file", fileText, backupText, Outcome::file, std::nullopt, false},
        {"an empty object is readable", "{}", backupText, Outcome::defaults, std::nullopt, false},
        {"an empty file", "", backupText, Outcome::backup, restored, true},
        {"truncated JSON", fileText.substr(0, fileText.size() / 2), backupText, Outcome::backup, restored, true},
        {"a hand-edited file cut short", handEdited, backupText, Outcome::backup, restored, true},
        {"not JSON", "general: 7", backupText, Outcome::backup, restored, true},
        {"a top-level array", "[]", backupText, Outcome::backup, restored, true},
        {"a top-level string", "\"settings\"", backupText, Outcome::backup, restored, true},
        {"a NUL and more after the document", std::string("{}\0garbage", 10), backupText, Outcome::backup, restored,
         true},
        {"nested deeper than any document", testing::nestedDocument(SettingsCoding::maximumDepth + 1), backupText,
         Outcome::backup, restored, true},
        {"both unreadable", "garbage", "[1]", Outcome::defaults, reset, true},
        {"unreadable, no backup", "{\"general\":", std::nullopt, Outcome::defaults, reset, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path path = dir.path() / "settings.json";
        const fs::path backupPath = dir.path() / "settings.backup.json";
        if (c.file) writeFile(path, *c.file);
        if (c.backup) writeFile(backupPath, *c.backup);

        const auto store = makeStore(dir.path());
        switch (c.outcome) {
        case Outcome::defaults: EXPECT_EQ(withoutRuleIDs(store->settings()), withoutRuleIDs(Settings{})); break;
        case Outcome::file: EXPECT_EQ(store->settings().general.updateInterval, 5); break;
        case Outcome::backup: EXPECT_EQ(store->settings().general.updateInterval, 10); break;
        }
        EXPECT_EQ(store->loadDiagnostic(), c.diagnostic);
        EXPECT_EQ(store->revision(), 0u);
        EXPECT_EQ(readFile(backupPath), c.backup);  // the backup is never changed by loading
        if (c.keptAside) {
            // Kept whole, and what the start uses in its place is on disk before
            // it goes on: a start ended by a crash or a kill loses neither.
            EXPECT_EQ(readFile(dir.path() / corruptName), c.file);
            EXPECT_EQ(fileDocumentIn(dir.path()), store->settings());
        } else {
            EXPECT_EQ(readFile(path), c.file);  // left where it was, untouched
        }
        // The save at quit writes the document in use and leaves what was kept.
        store->flush();
        EXPECT_EQ(fileDocumentIn(dir.path()), store->settings());
        if (c.keptAside) EXPECT_EQ(readFile(dir.path() / corruptName), c.file);
        if (c.outcome == Outcome::backup) EXPECT_EQ(readFile(backupPath), c.backup);
    }
    EXPECT_EQ(saves.posted, 0);  // loading writes at once, and a flush writes on the calling thread
}

// What a start puts in place of a file it could not use as it was is on disk
// before it goes on, and what it left out stays kept: a start ended at once by a
// kill, a crash or a power cut, then two saves, lose nothing the user had.
TEST_F(SettingsStoreTest, WhatAStartPutsInPlaceOfAFileOutlivesAKillAndLaterSaves) {
    std::string readouts;
    for (int i = 0; i < 300; ++i) readouts += std::string(i ? ", " : "") + R"({"metric": "uptime"})";
    const std::string manyReadouts = R"({"general": {"updateInterval": 5.0}, "menuBar": {"items": [)" + readouts + "]}}";
    const std::string kept = SettingsFiles::recoveryName(startSeconds);
    const std::string keptBackup = SettingsFiles::backupRecoveryName(startSeconds);
    const struct {
        const char* name;
        std::string file;
        std::optional<std::string> backup;
        double interval;       // of the document the start uses
        std::size_t readouts;  // how many it keeps
        std::vector<std::pair<std::string, std::string>> keptWhole;  // file name, bytes
    } cases[] = {
        {"a hand-edited file cut short beside its backup", R"({"general": {"updateInterval": 7.0, )",
         R"({"general":{"updateInterval":5.0}})", 5, 4, {{kept, R"({"general": {"updateInterval": 7.0, )"}}},
        {"a file of more readouts than a document holds", manyReadouts, std::nullopt, 5, 256, {{kept, manyReadouts}}},
        {"a backup of more readouts than a document holds", "{\"general\": ", manyReadouts, 5, 256,
         {{kept, "{\"general\": "}, {keptBackup, manyReadouts}}},
        {"both unreadable", "{\"general\": ", "[]", 2, 4, {{kept, "{\"general\": "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        writeFile(dir.path() / "settings.json", c.file);
        if (c.backup) writeFile(dir.path() / "settings.backup.json", *c.backup);
        auto store = makeStore(dir.path());
        EXPECT_TRUE(store->loadDiagnostic().has_value());
        const Settings used = store->settings();
        EXPECT_EQ(used.general.updateInterval, c.interval);
        EXPECT_EQ(used.menuBar.items.size(), c.readouts);
        store.reset();  // ended at once: no save ever ran

        store = makeStore(dir.path());
        EXPECT_EQ(store->loadDiagnostic(), std::nullopt);
        EXPECT_EQ(withoutRuleIDs(store->settings()), withoutRuleIDs(used));
        for (const double interval : {6.0, 8.0}) {
            store->update([&](Settings& s) { s.general.updateInterval = interval; });
            store->flush();
        }
        // The backup is the document before the last save: nothing of the
        // defaults, and what the start left out is still kept whole.
        EXPECT_EQ(Settings::decode(*readFile(dir.path() / "settings.backup.json"))->general.updateInterval, 6);
        for (const auto& [name, bytes] : c.keptWhole) EXPECT_EQ(readFile(dir.path() / name), bytes) << name;
    }
}

// `count` readouts written as briefly as a hand-edited file has them, with the
// interval 5 and, when `padding` is given, a member no section reads that
// makes the file that much longer.
std::string documentOfReadouts(int count, std::size_t padding = 0) {
    std::string readouts;
    for (int i = 0; i < count; ++i) readouts += std::string(i ? "," : "") + R"({"metric":"uptime"})";
    return R"({"general":{"updateInterval":5.0},"notes":")" + std::string(padding, 'x') + R"(","menuBar":{"items":[)" +
           readouts + "]}}";
}

// The names in `directory` that start with `prefix`, in order.
std::vector<std::string> namesStartingWith(const fs::path& directory, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().starts_with(prefix)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A backup whose document a start had to cut, and could not keep whole, holds
// through every run that follows, not only the one that cut it: each says so,
// and none replaces it, until one of them keeps it whole and says where: an
// unreadable file beside a backup of 300 readouts.
TEST_F(SettingsStoreTest, ABackupCutAndNotKeptWholeIsHeldByEveryLaterRunUntilOneKeepsIt) {
    constexpr rlim_t room = 128 * 1024;  // less than the padded backup, more than what the start writes
    const std::string unreadable = "{\"general\": ";
    const std::string cut = "The previous version held more than 256 readouts; those after the first 256 were dropped.";
    const std::string heldSentence =
        "The previous version could not be kept whole elsewhere, so it is left in place and not replaced until it can "
        "be.";
    const std::string notSaved = " Settings are not saved until that can be noted in the settings folder.";
    const std::string earlier = "An earlier start restored the settings from the previous version. " + cut + " ";
    const struct {
        const char* name;
        bool namesTaken;  // every name the backup could be kept whole under
        bool noRoom;      // for a copy of the backup
        bool noteTaken;   // the name of the note that holds it: the hold cannot be noted either
    } cases[] = {
        {"every name taken", true, false, false},
        {"no room for the copy", false, true, false},
        {"every name taken, and the note's name too", true, false, true},
        {"no room, and the note's name taken", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path settingsFile = dir.path() / "settings.json";
        const fs::path backupFile = dir.path() / "settings.backup.json";
        const fs::path note = dir.path() / "settings.backup.hold.json";
        const std::string held = documentOfReadouts(300, c.noRoom ? 2 * room : 0);
        writeFile(settingsFile, unreadable);
        writeFile(backupFile, held);
        std::vector<fs::path> obstacles;
        const int64_t first = unixSeconds(WallClock::now());
        if (c.namesTaken)
            for (int64_t second = first; second < first + 3; ++second)
                obstacles.push_back(dir.path() / SettingsFiles::backupRecoveryName(second));
        if (c.noteTaken) obstacles.push_back(note);
        for (const auto& obstacle : obstacles) {
            fs::create_directory(obstacle);
            writeFile(obstacle / "keep", "x");
        }
        bool roomless = c.noRoom;
        // A run: a start, an edit, the save at quit, under the obstacles; what it said.
        const auto run = [&](double interval) {
            std::optional<std::string> said;
            {
                std::optional<FileSizeLimit> limit;
                if (roomless) limit.emplace(room);
                const auto store = makeStore(dir.path());
                said = store->loadDiagnostic();
                store->update([&](Settings& s) { s.general.updateInterval = interval; });
                store->flush();
            }
            time.advance(1);
            return said;
        };
        const std::string keptFile = SettingsFiles::recoveryName(first);

        EXPECT_EQ(run(6), "Settings file was unreadable; restored the previous version. " + cut +
                              " The unreadable file was kept at " + keptFile + ". " + heldSentence +
                              (c.noteTaken ? notSaved : ""));
        EXPECT_TRUE(readFile(backupFile) == held);
        EXPECT_EQ(readFile(dir.path() / keptFile), unreadable);
        if (c.noteTaken) {
            EXPECT_EQ(readFile(settingsFile), unreadable);  // nothing saved that would hide the hold
        } else {
            ASSERT_TRUE(fileDocumentIn(dir.path()).has_value());
            EXPECT_EQ(fileDocumentIn(dir.path())->general.updateInterval, 6);
            EXPECT_EQ(fileDocumentIn(dir.path())->menuBar.items.size(), 256u);
        }
        // Whatever runs follow: each says it holds, and the 300 readouts stay.
        for (const double interval : {7.0, 8.0}) {
            SCOPED_TRACE(interval);
            const auto said = run(interval);
            if (c.noteTaken)  // found again as the first run found it, the file's bytes kept once
                EXPECT_EQ(said, "Settings file was unreadable; restored the previous version. " + cut +
                                    " The unreadable file was kept at " + keptFile + ". " + heldSentence + notSaved);
            else
                EXPECT_EQ(said, earlier + heldSentence);
            EXPECT_TRUE(readFile(backupFile) == held);
            if (!c.noteTaken) EXPECT_EQ(fileDocumentIn(dir.path())->general.updateInterval, interval);
        }
        EXPECT_EQ(namesStartingWith(dir.path(), "settings.corrupt-"), std::vector<std::string>{keptFile});

        // Room again and a free name: the next run keeps it whole and says
        // where, and only then do saves replace it.
        for (const auto& obstacle : obstacles) fs::remove_all(obstacle);
        roomless = false;
        const std::string keptBackup = SettingsFiles::backupRecoveryName(unixSeconds(WallClock::now()));
        const auto said = run(9);
        if (c.noteTaken)
            EXPECT_EQ(said, "Settings file was unreadable; restored the previous version. " + cut +
                                " The unreadable file was kept at " + keptFile + ". The previous version was kept "
                                "whole at " + keptBackup + ".");
        else
            EXPECT_EQ(said, earlier + "The previous version was kept whole at " + keptBackup + ".");
        EXPECT_TRUE(readFile(dir.path() / keptBackup) == held);
        EXPECT_EQ(Settings::decode(*readFile(backupFile)).value().menuBar.items.size(), 256u);
        EXPECT_FALSE(fs::exists(fs::symlink_status(note)));
        EXPECT_EQ(run(10), std::nullopt);
        EXPECT_TRUE(readFile(dir.path() / keptBackup) == held);
    }
}

// While the hold cannot be noted, a save writes nothing that would hide it, and
// says so; the first save that can note it writes, and the diagnostic no longer
// says the settings are not saved.
TEST_F(SettingsStoreTest, ASaveWritesTheFileOnlyOnceTheHoldOfTheBackupIsNoted) {
    const std::string held = documentOfReadouts(300);
    writeFile(file(), "{\"general\": ");
    writeFile(backup(), held);
    const fs::path note = folder.path() / "settings.backup.hold.json";
    std::vector<fs::path> obstacles{note};
    for (int64_t second = startSeconds; second < startSeconds + 3; ++second)
        obstacles.push_back(folder.path() / SettingsFiles::backupRecoveryName(second));
    for (const auto& obstacle : obstacles) {
        fs::create_directory(obstacle);
        writeFile(obstacle / "keep", "x");
    }
    const auto store = makeStore();
    ASSERT_TRUE(store->loadDiagnostic().has_value());
    EXPECT_TRUE(store->loadDiagnostic()->ends_with("noted in the settings folder.")) << *store->loadDiagnostic();
    Settings imported;
    imported.general.updateInterval = 3;
    const auto refused = store->importDocument(imported.encode().value());
    EXPECT_EQ(refused.notSaved, "The previous version of the settings could not be kept whole elsewhere, and nothing "
                                "is saved until that can be noted in the settings folder.");
    EXPECT_EQ(readFile(file()), "{\"general\": ");

    fs::remove_all(note);
    store->flush();
    EXPECT_EQ(fileDocument()->general.updateInterval, 3);
    EXPECT_TRUE(fs::is_regular_file(note));
    EXPECT_TRUE(store->loadDiagnostic()->ends_with("left in place and not replaced until it can be."))
        << *store->loadDiagnostic();
    store->flush();
    EXPECT_TRUE(readFile(backup()) == held);
}

// A note that does not name the backup as it is (the backup replaced by other
// means) is no proof of a hold: the backup itself is read, and the note brought
// up to date or removed. A backup that is gone is held no more.
TEST_F(SettingsStoreTest, ANoteThatNamesAnotherFileLeavesTheBackupToTellWhetherItIsHeld) {
    const fs::path note = folder.path() / "settings.backup.hold.json";
    const std::string stale = R"({"backup":{"device":1,"inode":2,"modified":3,"size":4},"dropped":"Lost."})";
    const std::string heldSaid = "An earlier start restored the settings from the previous version. The previous "
                                 "version held more than 256 readouts; those after the first 256 were dropped. The "
                                 "previous version could not be kept whole elsewhere, so it is left in place and not "
                                 "replaced until it can be.";
    const struct {
        const char* name;
        std::optional<std::string> backup;
        std::string note;
        bool held;
    } cases[] = {
        {"a backup of a document as it is", textOf(documentWithInterval(4)), stale, false},
        {"a backup that still holds more than a document", documentOfReadouts(300), stale, true},
        {"an unreadable note", documentOfReadouts(300), "{\"backup\": ", true},
        {"no backup", std::nullopt, stale, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file(), textOf(documentWithInterval(2)));
        fs::remove(backup());
        if (c.backup) writeFile(backup(), *c.backup);
        writeFile(note, c.note);
        // Names taken, so that a held backup stays held.
        for (int64_t second = startSeconds; second < startSeconds + 2; ++second)
            fs::create_directories(folder.path() / SettingsFiles::backupRecoveryName(second) / "keep");
        const auto store = makeStore();
        EXPECT_EQ(store->loadDiagnostic(), c.held ? std::optional(heldSaid) : std::nullopt);
        EXPECT_EQ(fs::exists(note), c.held);
        if (c.held) {
            EXPECT_NE(readFile(note), c.note);  // now naming this backup
            EXPECT_EQ(makeStore()->loadDiagnostic(), heldSaid);
        }
        store->flush();
        EXPECT_EQ(readFile(backup()) == c.backup, c.held) << "the backup is held";
        for (int64_t second = startSeconds; second < startSeconds + 2; ++second)
            fs::remove_all(folder.path() / SettingsFiles::backupRecoveryName(second));
    }
}

// A copy kept aside appears under its name only whole, and what is kept once is
// not kept again: starts killed at each point of keeping a file or a cut backup
// aside (by the system, at their first write past a length) leave at most one
// whole copy of each under a kept name and nothing partial there, and the start
// that goes on names the copy an earlier one made.
TEST_F(SettingsStoreTest, StartsKilledWhileKeepingAFileAsideLeaveOneWholeCopyOfIt) {
    constexpr rlim_t bound = 16 * 1024;  // less than what the start writes in the file's place
    const std::string readouts = documentOfReadouts(300);
    const std::string longer = documentOfReadouts(300, 4 * bound);  // no copy of it fits
    const std::string unreadable = "{\"general\": ";
    ASSERT_LT(readouts.size(), bound);
    const struct {
        const char* name;
        std::string file;
        std::optional<std::string> backup;
        int starts;  // killed one after another, a second apart
        bool killedWritingTheFile;  // else while keeping aside
    } cases[] = {
        {"killed inside the copy of the file", longer, std::nullopt, 1, false},
        {"killed between the copy and the replacement, eight times", readouts, std::nullopt, 8, true},
        {"killed inside the copy of a cut backup", unreadable, longer, 1, false},
        {"a cut backup, killed before the file is replaced, eight times", unreadable, readouts, 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        writeFile(dir.path() / "settings.json", c.file);
        if (c.backup) writeFile(dir.path() / "settings.backup.json", *c.backup);
        const int64_t first = unixSeconds(WallClock::now());
        // Under a kept name only ever the whole file, or the whole backup.
        const auto onlyWholeCopies = [&] {
            for (const auto& name : namesStartingWith(dir.path(), "settings.corrupt-"))
                EXPECT_TRUE(readFile(dir.path() / name) == c.file) << name << " is not the whole file";
            for (const auto& name : namesStartingWith(dir.path(), "settings.backup.corrupt-"))
                EXPECT_TRUE(readFile(dir.path() / name) == c.backup) << name << " is not the whole backup";
        };
        for (int start = 0; start < c.starts; ++start) {
            EXPECT_TRUE(killedAtFileLength(bound, [&] { makeStore(dir.path()); })) << "start " << start;
            EXPECT_TRUE(readFile(dir.path() / "settings.json") == c.file);
            onlyWholeCopies();
            time.advance(1);
        }
        if (!c.killedWritingTheFile) EXPECT_FALSE(namesStartingWith(dir.path(), ".settings").empty());

        // The start that goes on clears what a killed copy left and keeps each once.
        const auto store = makeStore(dir.path());
        onlyWholeCopies();
        const auto keptFiles = namesStartingWith(dir.path(), "settings.corrupt-");
        const auto keptBackups = namesStartingWith(dir.path(), "settings.backup.corrupt-");
        EXPECT_EQ(keptFiles.size(), 1u);
        EXPECT_EQ(keptBackups.size(), c.backup ? 1u : 0u);
        if (keptFiles.empty() || (c.backup && keptBackups.empty())) continue;
        EXPECT_EQ(namesStartingWith(dir.path(), ".settings"), std::vector<std::string>{});
        ASSERT_TRUE(store->loadDiagnostic().has_value());
        EXPECT_NE(store->loadDiagnostic()->find(" was kept at " + keptFiles.front() + "."), std::string::npos)
            << *store->loadDiagnostic();
        if (c.backup)
            EXPECT_NE(store->loadDiagnostic()->find("The previous version was kept whole at " + keptBackups.front() + "."),
                      std::string::npos)
                << *store->loadDiagnostic();
        if (c.killedWritingTheFile)  // kept by the first of the killed starts
            EXPECT_EQ(keptFiles.front(), SettingsFiles::recoveryName(first));
        EXPECT_EQ(fileDocumentIn(dir.path()), store->settings());
    }
}

TEST_F(SettingsStoreTest, LoadedDocumentsAreSanitized) {
    Json document = Json::parse(textOf(Settings{}));
    for (auto& item : document["menuBar"]["items"]) item["isEnabled"] = false;
    document["overlay"]["opacity"] = 0.5;
    document["overlay"]["inactiveOpacity"] = 0.8;
    writeFile(file(), document.dump());
    const auto store = makeStore();
    EXPECT_TRUE(store->settings().menuBar.items[0].isEnabled);
    EXPECT_FALSE(store->settings().menuBar.items[1].isEnabled);
    EXPECT_EQ(store->settings().desktopWidget.inactiveOpacity, 0.5);
}

TEST_F(SettingsStoreTest, TheConstructorPublishesTheLoadedTheme) {
    Settings themed;
    themed.theme.setColor(ThemeColor(1, 0, 0), CollectorID::gpu);
    writeFile(file(), textOf(themed));
    const auto store = makeStore();
    EXPECT_EQ(SettingsStore::currentTheme(), themed.theme);
    TemporaryDirectory empty;
    const auto plain = makeStore(empty.path());
    EXPECT_EQ(SettingsStore::currentTheme(), ThemeSettings{});  // the most recent store wins
}

TEST_F(SettingsStoreTest, TheDefaultFolderIsCreatedUnderTheConfigurationHome) {
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    const fs::path expected = folder.path() / "config" / "Rezavodi";
    EXPECT_EQ(SettingsStore::defaultDirectory(), expected);
    EXPECT_TRUE(fs::is_directory(expected));
    const auto store = std::make_unique<SettingsStore>(*main, saves);
    EXPECT_EQ(store->settingsFileURL(), expected / "settings.json");
    EXPECT_EQ(store->backupURL(), expected / "settings.backup.json");
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

// The unreadable file could not be kept anywhere: the diagnostic must not claim
// it was, and no save may overwrite it until it has been set aside.
TEST_F(SettingsStoreTest, AnUnreadableFileThatCannotBeSetAsideIsNeverOverwritten) {
    writeFile(file(), "garbage");
    // Folders under the recovery names of the next seconds: neither a move nor a copy can use them.
    std::vector<fs::path> obstacles;
    for (int64_t second = startSeconds; second <= startSeconds + 2; ++second) {
        obstacles.push_back(folder.path() / SettingsFiles::recoveryName(second));
        fs::create_directory(obstacles.back());
        writeFile(obstacles.back() / "keep", "x");
    }

    const auto store = makeStore();
    ASSERT_TRUE(store->loadDiagnostic().has_value());
    EXPECT_EQ(store->loadDiagnostic()->find("kept at"), std::string::npos);
    EXPECT_NE(store->loadDiagnostic()->find("could not be set aside"), std::string::npos);
    EXPECT_EQ(readFile(file()), "garbage");

    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(1);  // the debounced save
    store->flush();
    EXPECT_EQ(readFile(file()), "garbage");
    EXPECT_FALSE(fs::exists(backup()));

    // Once a recovery name is free, the next save keeps the file there and then
    // replaces it, and the diagnostic says where it went from then on, not that
    // it is held.
    std::vector<std::optional<std::string>> told;
    const auto token = store->observableLoadDiagnostic().subscribe([&](const auto& now) { told.push_back(now); });
    for (const auto& obstacle : obstacles) fs::remove_all(obstacle);
    store->update([](Settings& s) { s.general.updateInterval = 6; });
    time.advance(1);  // the debounced save, on the save queue: told on the main thread
    const std::string keptName = SettingsFiles::recoveryName(startSeconds + 2);
    EXPECT_EQ(readFile(folder.path() / keptName), "garbage");
    EXPECT_EQ(fileDocument()->general.updateInterval, 6);
    const std::string kept = "Settings file was unreadable and has been reset. The old file was kept at " + keptName + ".";
    EXPECT_EQ(store->loadDiagnostic(), kept);
    EXPECT_EQ(told, (std::vector<std::optional<std::string>>{kept}));
    store->flush();  // and never again
    EXPECT_EQ(told.size(), 1u);
}

// A settings file that never ends, or a FIFO, is unreadable: launching neither
// hangs nor fails, and a good backup still comes back.
TEST_F(SettingsStoreTest, AnEndlessFileOrAFIFOIsUnreadableAndNeverBlocks) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& file);
    };
    const Case cases[] = {
        {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"longer than any document", [](const fs::path& f) {
             std::ofstream out(f);
             out << "{\"general\": {\"updateInterval\": 3}, \"x\": \"";
             out << std::string(SettingsFiles::maximumReadBytes, 'x') << "\"}";
         }},
    };
    const std::string backupText = textOf(documentWithInterval(10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file());
        c.make(file());
        EXPECT_FALSE(SettingsFiles::read(file()).hasValue());
        writeFile(backup(), backupText);
        const auto restored = makeStore();
        EXPECT_EQ(restored->settings().general.updateInterval, 10);
        ASSERT_TRUE(restored->loadDiagnostic().has_value());
        EXPECT_EQ(restored->loadDiagnostic()->rfind("Settings file was unreadable; restored the previous version.", 0), 0u);
        // Saves land in a plain file in the end, whatever stood there.
        restored->update([](Settings& s) { s.general.updateInterval = 7; });
        restored->flush();
        EXPECT_EQ(fileDocument()->general.updateInterval, 7);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (entry.path().filename().string().rfind("settings.corrupt-", 0) == 0) fs::remove(entry.path());
        fs::remove(backup());
    }
}

// A folder where the file should be would swallow every save unseen: it is set
// aside like an unreadable file, and the user is told where it went.
TEST_F(SettingsStoreTest, AFolderInTheFilesPlaceIsSetAsideSoSavesLand) {
    fs::create_directory(file());
    writeFile(file() / "notes.txt", "mine");
    writeFile(backup(), textOf(documentWithInterval(10)));
    const auto store = makeStore();
    EXPECT_EQ(store->settings().general.updateInterval, 10);
    const std::string kept = SettingsFiles::recoveryName(startSeconds);
    EXPECT_EQ(store->loadDiagnostic(),
              "Settings file was unreadable; restored the previous version. The unreadable item was kept at " + kept +
                  ".");
    EXPECT_EQ(readFile(folder.path() / kept / "notes.txt"), "mine");  // the user's folder, whole

    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.4);
    EXPECT_EQ(fileDocument()->general.updateInterval, 5);
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeSetAsideHoldsTheSavesAndSaysSo) {
    fs::create_directory(file());
    writeFile(backup(), textOf(documentWithInterval(10)));
    for (int64_t second = startSeconds; second <= startSeconds + 1; ++second) {
        fs::create_directory(folder.path() / SettingsFiles::recoveryName(second));
        writeFile(folder.path() / SettingsFiles::recoveryName(second) / "keep", "x");
    }
    const auto store = makeStore();
    EXPECT_EQ(store->settings().general.updateInterval, 10);
    ASSERT_TRUE(store->loadDiagnostic().has_value());
    EXPECT_NE(store->loadDiagnostic()->find("settings are not saved"), std::string::npos) << *store->loadDiagnostic();
    store->flush();
    EXPECT_TRUE(fs::is_directory(file()));

    // Released by a flush, which tells at once.
    fs::remove_all(folder.path() / SettingsFiles::recoveryName(startSeconds));
    store->flush();
    EXPECT_EQ(fileDocument()->general.updateInterval, 10);
    EXPECT_EQ(store->loadDiagnostic(), "Settings file was unreadable; restored the previous version. The unreadable "
                                       "item was kept at " + SettingsFiles::recoveryName(startSeconds) + ".");
}

// A settings file that is a link (a dotfile manager's) stays one: the saves reach
// the file it points to, written beside that file.
TEST_F(SettingsStoreTest, ALinkedSettingsFileKeepsItsLinkAndItsTargetGetsTheSaves) {
    TemporaryDirectory dotfiles;
    const fs::path real = dotfiles.path() / "rezavodi" / "settings.json";
    fs::create_directories(real.parent_path());
    writeFile(real, textOf(documentWithInterval(3)));
    // Through a second link, relative to its own folder, as some managers nest them.
    fs::create_symlink("settings.json", dotfiles.path() / "rezavodi" / "link");
    fs::create_symlink(dotfiles.path() / "rezavodi" / "link", file());

    const auto store = makeStore();
    EXPECT_EQ(store->settings().general.updateInterval, 3);
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.4);
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_TRUE(fs::is_symlink(dotfiles.path() / "rezavodi" / "link"));
    EXPECT_EQ(fileDocument()->general.updateInterval, 5);
    EXPECT_EQ(Settings::decode(*readFile(real)).value().general.updateInterval, 5);
    // Nothing is left behind beside the link's target but the file itself.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(real.parent_path())) ++entries;
    EXPECT_EQ(entries, 2u);  // settings.json and the link
}

TEST(SettingsFilesTest, AReplacementKeepsTheModeOfTheFileItReplaces) {
    TemporaryDirectory dir;
    const fs::path target = dir.path() / "settings.json";
    const auto mode = [&] { return fs::status(target).permissions() & fs::perms::mask; };
    using P = fs::perms;
    ASSERT_TRUE(SettingsFiles::writeAtomically(target, "new").hasValue());
    EXPECT_EQ(mode(), P::owner_read | P::owner_write);  // a new file is private

    for (const P chosen : {P::owner_read | P::owner_write | P::group_read | P::others_read,
                           P::owner_read | P::owner_write | P::group_read | P::group_write, P::owner_read | P::owner_write}) {
        fs::permissions(target, chosen);
        ASSERT_TRUE(SettingsFiles::writeAtomically(target, "again").hasValue());
        EXPECT_EQ(mode(), chosen);
        EXPECT_EQ(readFile(target), "again");
    }
}

// A plain file is kept by a copy and then replaced atomically, so the folder
// never lacks it; it is moved only when it cannot be copied, and goes back when
// no replacement could then be written, so that it is never lost unseen.
TEST(SettingsFilesTest, KeepingAFileAsideCopiesItThenReplacesItOrMovesItWhenItCannotBeCopied) {
    const SettingsFiles::Transfer failing = [](const fs::path&, const fs::path&) {
        return std::make_error_code(std::errc::device_or_resource_busy);
    };
    const std::string replacement = "{}";
    const struct {
        const char* name;
        bool copyFails;
        bool moveFails;
        bool folderInPlace;  // no plain file: moved, never copied
        bool replaced;       // a replacement is written (none stands for one that cannot be)
        bool kept;
        std::string left;  // what stands at the file's name afterwards
    } cases[] = {
        {"copied, then replaced", false, false, false, true, true, replacement},
        {"copied, nothing written: the file stays", false, false, false, false, true, "garbage"},
        {"moved when it cannot be copied, then replaced", true, false, false, true, true, replacement},
        {"moved, nothing written: it goes back", true, false, false, false, false, "garbage"},
        {"neither copied nor moved", true, true, false, true, false, "garbage"},
        {"a folder is moved, then replaced", false, false, true, true, true, replacement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path file = dir.path() / "settings.json";
        const fs::path kept = dir.path() / "settings.corrupt-42.json";
        if (c.folderInPlace) {
            fs::create_directory(file);
            writeFile(file / "notes.txt", "mine");
        } else {
            writeFile(file, "garbage");
        }
        const std::string text = replacement;
        const auto replaced = SettingsFiles::keepAsideAndReplace(
            file, kept.filename().string(), c.replaced ? &text : nullptr,
            c.moveFails ? failing : SettingsFiles::Transfer(SettingsFiles::move),
            c.copyFails ? failing : SettingsFiles::Transfer(SettingsFiles::copy));
        EXPECT_EQ(replaced.keptAt, c.kept ? std::optional(kept.filename().string()) : std::nullopt);
        EXPECT_EQ(replaced.written.hasValue(), c.left == replacement);
        if (c.kept && c.folderInPlace) EXPECT_EQ(readFile(kept / "notes.txt"), "mine");
        else if (c.kept) EXPECT_EQ(readFile(kept), "garbage");
        else EXPECT_FALSE(fs::exists(kept));
        EXPECT_EQ(readFile(file), c.left);
    }

    // An earlier recovery file of the same second is never replaced.
    TemporaryDirectory dir;
    writeFile(dir.path() / "settings.json", "garbage");
    writeFile(dir.path() / "settings.corrupt-42.json", "earlier");
    const std::string text = "{}";
    EXPECT_EQ(SettingsFiles::keepAsideAndReplace(dir.path() / "settings.json", "settings.corrupt-42.json", &text).keptAt,
              std::nullopt);
    EXPECT_EQ(readFile(dir.path() / "settings.corrupt-42.json"), "earlier");
    EXPECT_EQ(readFile(dir.path() / "settings.json"), "garbage");
}

// What is kept once is not kept again: a plain file whose very bytes stand in a
// plain file under a kept name of the same kind is said to be kept there (the
// earliest, when there are several) and is replaced; anything less is no copy
// of it, and the file is copied as before.
TEST(SettingsFilesTest, AFileWhoseBytesAreKeptAlreadyIsNotKeptAgain) {
    const std::string bytes = "garbage!";
    const std::string name = "settings.corrupt-42.json";
    TemporaryDirectory elsewhere;
    writeFile(elsewhere.path() / "same", bytes);
    using Make = std::function<void(const fs::path&)>;
    const auto kept = [](std::string at, std::string content) -> Make {
        return [at, content](const fs::path& dir) { writeFile(dir / at, content); };
    };
    const struct {
        const char* name;
        std::vector<Make> make;
        std::string keptAt;
    } cases[] = {
        {"nothing kept yet", {}, name},
        {"the same bytes kept by an earlier start", {kept("settings.corrupt-7.json", bytes)}, "settings.corrupt-7.json"},
        {"kept three times: the earliest is named",
         {kept("settings.corrupt-9.json", bytes), kept("settings.corrupt-7.json", bytes),
          kept("settings.corrupt-10.json", bytes)},
         "settings.corrupt-7.json"},
        {"other bytes of the same length", {kept("settings.corrupt-7.json", "garbage?")}, name},
        {"the same bytes and more", {kept("settings.corrupt-7.json", bytes + "!")}, name},
        {"an empty file under a kept name", {kept("settings.corrupt-7.json", "")}, name},
        {"under a backup's kind of name", {kept("settings.backup.corrupt-7.json", bytes)}, name},
        {"under a name of another pattern", {kept("settings.corrupt-7.json.old", bytes)}, name},
        {"a link to the same bytes",
         {[&](const fs::path& dir) { fs::create_symlink(elsewhere.path() / "same", dir / "settings.corrupt-7.json"); }},
         name},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path file = dir.path() / "settings.json";
        writeFile(file, bytes);
        for (const auto& make : c.make) make(dir.path());
        const std::string text = "{}";
        const auto replaced = SettingsFiles::keepAsideAndReplace(file, name, &text);
        EXPECT_EQ(replaced.keptAt, c.keptAt);
        EXPECT_TRUE(replaced.written.hasValue());
        EXPECT_EQ(readFile(file), text);
        EXPECT_EQ(readFile(dir.path() / c.keptAt), bytes);
        EXPECT_EQ(fs::exists(dir.path() / name), c.keptAt == name);  // no second copy
    }
}

TEST(SettingsFilesTest, AtomicWritesLeaveTheOldFileAndNoTemporaryFileOnFailure) {
    TemporaryDirectory dir;
    const fs::path target = dir.path() / "settings.json";
    ASSERT_TRUE(SettingsFiles::writeAtomically(target, "first").hasValue());
    ASSERT_TRUE(SettingsFiles::writeAtomically(target, "second").hasValue());
    EXPECT_EQ(readFile(target), "second");

    // A target that cannot be replaced (a non-empty folder) fails and leaves nothing behind.
    const fs::path blocked = dir.path() / "blocked.json";
    fs::create_directory(blocked);
    writeFile(blocked / "inside", "x");
    EXPECT_FALSE(SettingsFiles::writeAtomically(blocked, "new").hasValue());
    EXPECT_TRUE(fs::is_directory(blocked));

    EXPECT_FALSE(SettingsFiles::writeAtomically(dir.path() / "missing" / "settings.json", "x").hasValue());

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocked.json", "settings.json"}));
}

// A file too long to read (longer than a settings file may be, or holding more
// rules or colours than one could hold written out) may be all the user has of
// a document they wrote: restoring the backup must not leave it for the first
// save to replace. Here a settings file may take 4 KiB.
TEST_F(SettingsStoreTest, AFileTooLongToReadIsKeptAsideBeforeTheBackupTakesItsPlace) {
    constexpr std::size_t limit = 4096;
    std::string rules;
    for (int i = 0; i < 40; ++i) rules += std::string(i ? "," : "") + R"({"metric": "diskFree"})";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"longer than a settings file may be", "{\"general\": {\"updateInterval\": 3}, \"x\": \"" + std::string(limit, 'x') + "\"}"},
        {"more rules than a file of that length holds", "{\"notifications\": {\"rules\": [" + rules + "]}}"},
    };
    const std::string kept = SettingsFiles::recoveryName(startSeconds);
    const std::string backupText = textOf(documentWithInterval(10));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path settingsFile = dir.path() / "settings.json";
        const fs::path backupFile = dir.path() / "settings.backup.json";
        ASSERT_LT(c.text.size(), SettingsFiles::maximumReadBytes);
        writeFile(settingsFile, c.text);
        writeFile(backupFile, backupText);
        const auto store = std::make_unique<SettingsStore>(*main, saves, dir.path(), 0.4, limit);
        EXPECT_EQ(store->settings().general.updateInterval, 10);
        EXPECT_EQ(store->loadDiagnostic(),
                  "Settings file was unreadable; restored the previous version. The unreadable file was kept at " +
                      kept + ".");
        EXPECT_EQ(readFile(dir.path() / kept), c.text);
        EXPECT_EQ(Settings::decode(*readFile(settingsFile))->general.updateInterval, 10);

        store->update([](Settings& s) { s.general.updateInterval = 5; });
        store->flush();
        EXPECT_EQ(Settings::decode(*readFile(settingsFile))->general.updateInterval, 5);
        // The backup now holds what the start wrote from it.
        EXPECT_EQ(Settings::decode(*readFile(backupFile))->general.updateInterval, 10);
        EXPECT_EQ(readFile(dir.path() / kept), c.text);
    }
}

// More readouts or widget modules than a document may hold: the whole file is
// kept aside, then the document is used without the surplus, and the user is
// told both. Where it cannot be kept aside, saves leave it alone until it can.
TEST_F(SettingsStoreTest, AFileWithMoreReadoutsOrModulesThanADocumentHoldsIsKeptAsideThenCut) {
    std::vector<UUID> ids;
    std::string items;
    for (std::size_t i = 0; i < MenuBarSettings::maximumItems + 44; ++i) {
        ids.push_back(UUID::random());
        items += std::string(i ? "," : "") + "{\"id\": \"" + ids.back().uuidString() + "\", \"metric\": \"uptime\"}";
    }
    std::string modules = "\"disk\"";
    for (std::size_t i = 1; i < DesktopWidgetSettings::maximumModules; ++i) modules += ", \"gpu\"";
    modules += ", \"cpu\"";  // the 65th, dropped
    const std::string readoutsText = "{\"menuBar\": {\"items\": [" + items + "]}}";
    const std::string modulesText = "{\"overlay\": {\"modules\": [" + modules + "]}}";
    const std::string bothText = "{\"menuBar\": {\"items\": [" + items + "]}, \"overlay\": {\"modules\": [" + modules + "]}}";
    const std::string readoutsSentence = "Settings file held more than 256 readouts; those after the first 256 were dropped.";
    const std::string modulesSentence =
        "Settings file listed more than 64 desktop widget modules; those after the first 64 were dropped.";
    const struct {
        const char* name;
        const std::string& text;
        std::string sentences;
        bool blocked;  // no recovery name is free
    } cases[] = {
        {"readouts", readoutsText, readoutsSentence, false},
        {"widget modules", modulesText, modulesSentence, false},
        {"both", bothText, readoutsSentence + " " + modulesSentence, false},
        {"readouts, nowhere to keep the file", readoutsText, readoutsSentence, true},
    };
    const std::vector<UUID> keptIDs(ids.begin(), ids.begin() + MenuBarSettings::maximumItems);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path settingsFile = dir.path() / "settings.json";
        writeFile(settingsFile, c.text);
        const fs::path kept = dir.path() / SettingsFiles::recoveryName(startSeconds);
        if (c.blocked)
            for (int64_t second = startSeconds; second <= startSeconds + 1; ++second) {
                fs::create_directory(dir.path() / SettingsFiles::recoveryName(second));
                writeFile(dir.path() / SettingsFiles::recoveryName(second) / "keep", "x");
            }

        const auto store = makeStore(dir.path());
        std::vector<UUID> loadedIDs;
        for (const auto& item : store->settings().menuBar.items) loadedIDs.push_back(item.id);
        if (c.text.find("items") != std::string::npos) EXPECT_EQ(loadedIDs, keptIDs);
        if (c.text.find("modules") != std::string::npos)
            EXPECT_EQ(store->settings().desktopWidget.modules, (std::vector<PanelModule>{PanelModule::disk, PanelModule::gpu}));
        store->flush();
        if (!c.blocked) {
            EXPECT_EQ(store->loadDiagnostic(), c.sentences + " The old file was kept at " + kept.filename().string() + ".");
            EXPECT_EQ(readFile(kept), c.text);
            const auto saved = Settings::decode(*readFile(settingsFile));
            ASSERT_TRUE(saved.hasValue()) << saved.error().message;
            EXPECT_EQ(saved.value(), store->settings());
            // The cut file is nobody's backup: the backup is the document the start
            // wrote in its place.
            EXPECT_EQ(Settings::decode(*readFile(dir.path() / "settings.backup.json")).value(), store->settings());
        } else {
            EXPECT_EQ(store->loadDiagnostic(),
                      c.sentences + " The old file could not be set aside, so it is left in place and settings are "
                                    "not saved over it until it can be.");
            EXPECT_EQ(readFile(settingsFile), c.text);  // held
            fs::remove_all(dir.path() / SettingsFiles::recoveryName(startSeconds));
            store->flush();
            EXPECT_EQ(readFile(kept), c.text);
            EXPECT_EQ(Settings::decode(*readFile(settingsFile)).value(), store->settings());
        }
        // The next start finds a file it can use as it is.
        EXPECT_EQ(makeStore(dir.path())->loadDiagnostic(), std::nullopt);
    }
}

// A save or a copy cut short by the end of its process leaves its temporary
// file; the next start removes such files, and only those: names of the exact
// pattern the writers make, plain files, not held by a write still running.
TEST_F(SettingsStoreTest, TheNextStartRemovesTheTemporaryFilesOfSavesCutShort) {
    TemporaryDirectory elsewhere;
    writeFile(elsewhere.path() / "target", "not ours");
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {".settings.json.AbC123", true},
        {".settings.backup.json.x9Y8z7", true},
        {".settings.json.zzzzzz", true},
        {".settings.json.AbC12", false},       // five characters
        {".settings.json.AbC1234", false},     // seven
        {".settings.json.AbC-23", false},      // not a letter or a digit
        {".settings.json.0000000000000000", false},  // another writer's pattern
        {"settings.json.AbC123", false},       // not hidden
        {".defaults.json.AbC123", false},      // another file's
        {".settings.corrupt-1.json.AbC123", true},          // a copy kept aside, cut short
        {".settings.backup.corrupt-1767225600.json.Qw3rt6", true},
        {".settings.corrupt-x.json.AbC123", false},         // no recovery name
        {".settings.corrupt-1.json.AbC12", false},
        {".settings.json.Held00", false},      // locked by a write in progress
        {".settings.json.Link00", false},      // a link
        {".settings.json.Fold00", false},      // a folder
    };
    for (const auto& c : cases) {
        const fs::path path = folder.path() / c.name;
        if (std::string_view(c.name) == ".settings.json.Link00")
            fs::create_symlink(elsewhere.path() / "target", path);
        else if (std::string_view(c.name) == ".settings.json.Fold00")
            fs::create_directory(path);
        else
            writeFile(path, "half a document");
    }
    const int held = ::open((folder.path() / ".settings.json.Held00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const auto store = makeStore();
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(folder.path() / c.name)), !c.removed) << c.name;
    EXPECT_EQ(readFile(elsewhere.path() / "target"), "not ours");

    // Once its write lets go, the next start removes that one too; and the
    // store's own saves leave nothing of the kind behind.
    ::close(held);
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    store->flush();
    store->flush();  // with a backup this time
    makeStore();
    std::set<std::string> expected{"settings.json", "settings.backup.json"};
    for (const auto& c : cases)
        if (!c.removed && std::string_view(c.name) != ".settings.json.Held00") expected.insert(c.name);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, expected);
}

// Sanitizing

TEST(SettingsSanitizeTest, RepairsReadoutsModulesAndRanges) {
    struct Case {
        const char* name;
        std::function<void(Settings&)> input;
        std::function<void(Settings&)> expected;  // applied to the defaults
    };
    const UUID a = UUID::random();
    const UUID b = UUID::random();
    const Case cases[] = {
        {"nothing to repair", [](Settings&) {}, [](Settings&) {}},
        {"empty readouts", [](Settings& s) { s.menuBar.items.clear(); }, [](Settings&) {}},
        {"no enabled readout",
         [&](Settings& s) {
             s.menuBar.items = {{a, MenuBarMetric::uptime, MenuBarDisplayStyle::text, false, true},
                                {b, MenuBarMetric::cpuUsage, MenuBarDisplayStyle::text, false, true}};
         },
         [&](Settings& s) {
             s.menuBar.items = {{a, MenuBarMetric::uptime, MenuBarDisplayStyle::text, true, true},
                                {b, MenuBarMetric::cpuUsage, MenuBarDisplayStyle::text, false, true}};
         }},
        {"unsupported style",
         [&](Settings& s) { s.menuBar.items = {{a, MenuBarMetric::uptime, MenuBarDisplayStyle::graph, true, true}}; },
         [&](Settings& s) { s.menuBar.items = {{a, MenuBarMetric::uptime, MenuBarDisplayStyle::text, true, true}}; }},
        {"empty widget modules", [](Settings& s) { s.desktopWidget.modules.clear(); }, [](Settings&) {}},
        {"repeated widget modules are left alone",
         [](Settings& s) { s.desktopWidget.modules = {PanelModule::cpu, PanelModule::cpu}; },
         [](Settings& s) { s.desktopWidget.modules = {PanelModule::cpu, PanelModule::cpu}; }},
        {"readouts beyond the bound",
         [&](Settings& s) {
             s.menuBar.items.assign(MenuBarSettings::maximumItems, {a, MenuBarMetric::uptime, MenuBarDisplayStyle::text, true, true});
             s.menuBar.items.push_back({b, MenuBarMetric::uptime, MenuBarDisplayStyle::text, true, true});
         },
         [&](Settings& s) {
             s.menuBar.items.assign(MenuBarSettings::maximumItems, {a, MenuBarMetric::uptime, MenuBarDisplayStyle::text, true, true});
         }},
        {"widget modules beyond the bound",
         [](Settings& s) { s.desktopWidget.modules.assign(DesktopWidgetSettings::maximumModules + 1, PanelModule::gpu); },
         [](Settings& s) { s.desktopWidget.modules.assign(DesktopWidgetSettings::maximumModules, PanelModule::gpu); }},
        {"interval 0.1", [](Settings& s) { s.general.updateInterval = 0.1; },
         [](Settings& s) { s.general.updateInterval = 0.5; }},
        {"interval 120", [](Settings& s) { s.general.updateInterval = 120; },
         [](Settings& s) { s.general.updateInterval = 60; }},
        {"duration 10", [](Settings& s) { s.charts.historyDuration = 10; },
         [](Settings& s) { s.charts.historyDuration = 30; }},
        {"duration 7200", [](Settings& s) { s.charts.historyDuration = 7200; },
         [](Settings& s) { s.charts.historyDuration = 3600; }},
        {"width 100", [](Settings& s) { s.desktopWidget.width = 100; }, [](Settings& s) { s.desktopWidget.width = 160; }},
        {"width 600", [](Settings& s) { s.desktopWidget.width = 600; }, [](Settings& s) { s.desktopWidget.width = 480; }},
        {"opacity 0.1", [](Settings& s) { s.desktopWidget.opacity = 0.1; },
         [](Settings& s) {
             s.desktopWidget.opacity = 0.2;
             s.desktopWidget.inactiveOpacity = 0.2;
         }},
        {"opacity 1.5", [](Settings& s) { s.desktopWidget.opacity = 1.5; },
         [](Settings& s) { s.desktopWidget.opacity = 1; }},
        {"inactive opacity 0.1", [](Settings& s) { s.desktopWidget.inactiveOpacity = 0.1; },
         [](Settings& s) { s.desktopWidget.inactiveOpacity = 0.15; }},
        {"inactive opacity above opacity",
         [](Settings& s) {
             s.desktopWidget.inactiveOpacity = 0.8;
             s.desktopWidget.opacity = 0.5;
         },
         [](Settings& s) {
             s.desktopWidget.inactiveOpacity = 0.5;
             s.desktopWidget.opacity = 0.5;
         }},
        // A value that is not a number could never be written; it takes the default.
        {"interval not a number", [](Settings& s) { s.general.updateInterval = std::nan(""); }, [](Settings&) {}},
        {"opacity not a number", [](Settings& s) { s.desktopWidget.opacity = std::nan(""); }, [](Settings&) {}},
        {"fields it does not repair",
         [](Settings& s) {
             s.notifications.rules[0].threshold = -5;
             s.panel.collapsedModules = {};
             s.desktopWidget.originX = -1e6;
         },
         [](Settings& s) {
             s.notifications.rules[0].threshold = -5;
             s.panel.collapsedModules = {};
             s.desktopWidget.originX = -1e6;
         }},
    };
    const Settings base;  // one set of rule identifiers for input and expectation
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings input = base;
        c.input(input);
        Settings expected = base;
        c.expected(expected);
        const Settings once = SettingsStore::sanitize(input);
        EXPECT_EQ(once, expected);
        EXPECT_EQ(SettingsStore::sanitize(once), once);
    }
}

// Updates and saving

TEST_F(SettingsStoreTest, AnUpdateThatChangesNothingRaisesNoRevisionAndSavesNothing) {
    const auto store = makeStore();
    int notified = 0;
    auto settingsToken = store->observableSettings().subscribe([&](const Settings&) { ++notified; });
    auto revisionToken = store->observableRevision().subscribe([&](uint64_t) { ++notified; });
    store->update([](Settings& s) { s.general.updateInterval = 2; });
    store->update([](Settings& s) {
        s.general.updateInterval = 1;
        s.general.updateInterval = 2;  // changed and changed back: the same document
    });
    EXPECT_EQ(store->revision(), 0u);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(time.pendingEventCount(), 0u);
    time.advance(5);
    EXPECT_EQ(saves.posted, 0);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(SettingsStoreTest, ABurstOfUpdatesGivesOneWriteOfTheLastDocument) {
    const auto store = makeStore();
    std::vector<uint64_t> revisions;
    auto token = store->observableRevision().subscribe([&](uint64_t r) { revisions.push_back(r); });
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.1);
    store->update([](Settings& s) { s.general.updateInterval = 10; });
    EXPECT_EQ(revisions, (std::vector<uint64_t>{1, 2}));

    time.advance(0.39);  // 0.49 s after the first update, 0.39 s after the second
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(saves.posted, 0);
    time.advance(0.01);
    EXPECT_EQ(saves.posted, 1);
    ASSERT_TRUE(fileDocument().has_value());
    EXPECT_EQ(*fileDocument(), store->settings());
    EXPECT_EQ(fileDocument()->general.updateInterval, 10);
    EXPECT_FALSE(fs::exists(backup()));  // one write: no earlier file to back up
    time.advance(5);
    EXPECT_EQ(saves.posted, 1);
}

TEST_F(SettingsStoreTest, UpdatesAreSanitizedAndObserversSeeTheNewDocumentFirst) {
    const auto store = makeStore();
    std::vector<std::string> order;
    auto settingsToken = store->observableSettings().subscribe([&](const Settings& s) {
        order.push_back("settings " + std::to_string(s.general.updateInterval));
    });
    auto revisionToken = store->observableRevision().subscribe([&](uint64_t r) {
        order.push_back("revision " + std::to_string(r));
        EXPECT_EQ(SettingsStore::currentTheme(), store->settings().theme);  // refreshed before the revision
    });
    store->update([](Settings& s) {
        s.general.updateInterval = 0.1;
        s.theme.setAllColors(ThemeColor(0, 1, 0));
    });
    EXPECT_EQ(store->settings().general.updateInterval, 0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"settings 0.500000", "revision 1"}));

    store->update([](Settings& s) { s.menuBar.items.clear(); });
    EXPECT_EQ(store->settings().menuBar.items, MenuBarSettings::defaultItems());
    EXPECT_EQ(store->revision(), 1u);  // the default items were there already: no change
}

TEST_F(SettingsStoreTest, ASaveBacksUpTheExactBytesOfAReadableFile) {
    const std::string handWritten = "{ \"general\" : { \"updateInterval\" : 3 } }\n";
    writeFile(file(), handWritten);
    const auto store = makeStore();
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.4);
    EXPECT_EQ(readFile(backup()), handWritten);
    EXPECT_EQ(readFile(file()), textOf(store->settings()));
}

TEST_F(SettingsStoreTest, ASaveOverAnUnreadableFileLeavesTheBackupAlone) {
    const std::string backupText = textOf(documentWithInterval(10));
    writeFile(file(), "garbage");
    writeFile(backup(), backupText);
    const auto store = makeStore();
    ASSERT_TRUE(store->loadDiagnostic().has_value());
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.4);
    EXPECT_EQ(readFile(backup()), backupText);
    EXPECT_EQ(fileDocument()->general.updateInterval, 5);
}

TEST_F(SettingsStoreTest, FlushWritesAtOnceAndRewritesBothFilesWithoutAChange) {
    const auto store = makeStore();
    store->flush();
    EXPECT_EQ(readFile(file()), textOf(store->settings()));
    EXPECT_FALSE(fs::exists(backup()));
    store->flush();
    EXPECT_EQ(readFile(backup()), readFile(file()));
    EXPECT_EQ(store->exportJSON().value(), readFile(file()));
}

TEST_F(SettingsStoreTest, FlushCancelsThePendingSave) {
    const auto store = makeStore();
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    store->flush();
    EXPECT_EQ(fileDocument()->general.updateInterval, 5);
    fs::remove(file());
    time.advance(1);
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(saves.posted, 0);
}

TEST_F(SettingsStoreTest, SaveErrorsAreSwallowedAndTheDocumentStaysCurrent) {
    const fs::path missing = folder.path() / "missing";
    const auto store = makeStore(missing);
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.4);
    store->flush();
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_EQ(store->settings().general.updateInterval, 5);

    // A document the writer cannot write leaves the file as it was.
    const auto other = makeStore();
    other->flush();
    const auto before = readFile(file());
    other->setSettings([&] {
        Settings s = other->settings();
        s.notifications.rules[0].threshold = std::numeric_limits<double>::infinity();
        return s;
    }());
    other->flush();
    EXPECT_EQ(readFile(file()), before);
}

TEST_F(SettingsStoreTest, APendingSaveCompletesAfterTheStoreIsGone) {
    auto store = makeStore();
    store->update([](Settings& s) { s.general.updateInterval = 30; });
    store.reset();
    time.advance(0.4);
    EXPECT_EQ(fileDocument()->general.updateInterval, 30);
}

// Resets, export and import

TEST_F(SettingsStoreTest, ResettingASectionRestoresOnlyThatSection) {
    struct Case {
        SettingsStore::SettingsSection section;
        const char* label;
        std::function<void(Settings& changed, const Settings& defaults)> restore;
    };
    using S = SettingsStore::SettingsSection;
    const Case cases[] = {
        {S::general, "General", [](Settings& s, const Settings& d) { s.general = d.general; }},
        {S::menuBar, "Menu Bar", [](Settings& s, const Settings& d) { s.menuBar = d.menuBar; }},
        {S::charts, "Charts", [](Settings& s, const Settings& d) { s.charts = d.charts; }},
        {S::desktopWidget, "Desktop Widget", [](Settings& s, const Settings& d) { s.desktopWidget = d.desktopWidget; }},
        {S::notifications, "Notifications", [](Settings& s, const Settings& d) { s.notifications = d.notifications; }},
        {S::shortcuts, "Shortcuts", [](Settings& s, const Settings& d) { s.shortcuts = d.shortcuts; }},
        {S::theme, "Colors", [](Settings& s, const Settings& d) { s.theme = d.theme; }},
    };
    ASSERT_EQ(allCases<S>().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(label(c.section), c.label);
        TemporaryDirectory dir;
        const auto store = makeStore(dir.path());
        store->update([](Settings& s) {
            s.general.updateInterval = 10;
            s.general.appearance = AppearanceMode::dark;
            s.general.launchAtLogin = false;
            s.menuBar.isVisible = false;
            s.panel = PanelSettings({}, false);
            s.charts.style = ChartStyle::bars;
            s.desktopWidget.isEnabled = true;
            s.notifications.isEnabled = true;
            s.shortcuts.bindings[ShortcutAction::openSettings] = {43, 1 << 20, ","};
            s.theme.setAllColors(ThemeColor(1, 1, 0));
        });
        const Settings changed = store->settings();
        const uint64_t revision = store->revision();
        store->resetSection(c.section);

        Settings expected = changed;
        c.restore(expected, Settings{});
        EXPECT_EQ(withoutRuleIDs(store->settings()), withoutRuleIDs(expected));
        EXPECT_EQ(store->revision(), revision + 1);
        EXPECT_FALSE(fs::exists(dir.path() / "settings.json"));  // not flushed: the debounced save writes it
        time.advance(0.4);
        EXPECT_TRUE(fs::exists(dir.path() / "settings.json"));
    }
}

TEST_F(SettingsStoreTest, ResetToDefaultsWritesAtOnceAndAlwaysChangesTheRules) {
    const auto store = makeStore();
    store->update([](Settings& s) { s.panel = PanelSettings({}, false); });
    store->resetToDefaults();
    EXPECT_EQ(store->revision(), 2u);
    EXPECT_EQ(store->settings().panel, PanelSettings{});
    EXPECT_EQ(fileDocument(), store->settings());
    const UUID firstRule = store->settings().notifications.rules[0].id;
    store->resetToDefaults();
    EXPECT_EQ(store->revision(), 3u);  // the default rules get new identifiers
    EXPECT_NE(store->settings().notifications.rules[0].id, firstRule);
    EXPECT_EQ(saves.posted, 0);
}

TEST_F(SettingsStoreTest, AFailedImportChangesNothing) {
    const auto store = makeStore();
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    const Settings before = store->settings();
    for (const std::string& data : {std::string("[]"), std::string("not json"), std::string(), std::string("\"settings\""),
                                    std::string("{}\0garbage", 10), testing::nestedDocument(100)}) {
        SCOPED_TRACE(data.substr(0, 20));
        const auto result = store->importJSON(data);
        ASSERT_FALSE(result.hasValue());
        EXPECT_FALSE(result.error().message.empty());
        EXPECT_EQ(store->settings(), before);
        EXPECT_EQ(store->revision(), 1u);
        EXPECT_FALSE(fs::exists(file()));
    }
    time.advance(0.4);  // the pending save is still there
    EXPECT_EQ(fileDocument(), before);
}

// A document the store wrote longer than it reads would be lost at the next
// start. Here a settings file may take 64 KiB, which 500 rules written out in
// full exceed while their import takes 1.5 KB.
TEST_F(SettingsStoreTest, ADocumentTooLongForTheFileIsNeverImportedWrittenOrExported) {
    constexpr std::size_t limit = 64 * 1024;
    const auto makeLimitedStore = [&] { return std::make_unique<SettingsStore>(*main, saves, folder.path(), 0.4, limit); };
    const std::string data = testing::documentWithRules(500);
    ASSERT_LT(data.size(), limit);
    const auto decoded = Settings::decode(data);
    ASSERT_TRUE(decoded.hasValue());

    auto store = makeLimitedStore();
    ASSERT_TRUE(store->importJSON(testing::documentWithReadouts(100)).hasValue());  // about 18 KB written out
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    store->flush();
    const Settings before = store->settings();
    const uint64_t revision = store->revision();
    const auto fileBefore = readFile(file());
    const auto backupBefore = readFile(backup());
    ASSERT_TRUE(fileBefore && backupBefore);

    const auto imported = store->importJSON(data);
    ASSERT_FALSE(imported.hasValue());
    EXPECT_NE(imported.error().message.find("more than a settings file may hold"), std::string::npos)
        << imported.error().message;
    EXPECT_EQ(store->settings(), before);
    EXPECT_EQ(store->revision(), revision);
    EXPECT_EQ(readFile(file()), fileBefore);
    EXPECT_EQ(readFile(backup()), backupBefore);

    // Grown as long by other means, it is still never saved nor exported: the
    // file keeps the last document that fits, and the next start reads it.
    store->update([&](Settings& s) { s.notifications.rules = decoded.value().notifications.rules; });
    EXPECT_FALSE(store->exportJSON().hasValue());
    time.advance(0.4);
    store->flush();
    EXPECT_EQ(readFile(file()), fileBefore);
    EXPECT_EQ(readFile(backup()), backupBefore);
    store.reset();
    const auto reopened = makeLimitedStore();
    EXPECT_EQ(reopened->loadDiagnostic(), std::nullopt);
    EXPECT_EQ(reopened->settings(), before);
}

// Whether a file holds exactly `expected`, said without printing either: these
// documents run to tens of kilobytes.
::testing::AssertionResult holdsText(const fs::path& path, const std::string& expected) {
    const auto text = readFile(path);
    if (!text) return ::testing::AssertionFailure() << path << " cannot be read";
    if (*text != expected)
        return ::testing::AssertionFailure() << path << " holds " << text->size() << " bytes ("
                                             << (text->find('\n') == std::string::npos ? "one line" : "indented")
                                             << "), not the expected " << expected.size();
    return ::testing::AssertionSuccess();
}

// A compact, hand-edited file can hold a document whose indented text is longer
// than a settings file may be. The store accepted it at load, so a change to it
// must reach the file: written compactly when only that fits.
TEST_F(SettingsStoreTest, AnAcceptedDocumentTooLongIndentedIsSavedCompactlyOrTheStoreSaysWhyNot) {
    const std::string handEdited = testing::documentWithColours(400);
    // Identifiers differ from one reading to the next, their length never does.
    Settings sample = SettingsStore::sanitize(Settings::decode(handEdited).value());
    sample.general.updateInterval = 5;
    const std::size_t indentedSize = sample.encode()->size();
    const std::size_t compactSize = sample.encodeCompact()->size();
    ASSERT_LT(handEdited.size(), compactSize);  // so every limit below still reads the file
    ASSERT_LT(compactSize, indentedSize);

    enum class Written { indented, compact };
    const struct {
        const char* name;
        std::size_t limit;
        Written written;
    } cases[] = {
        {"the indented text just fits", indentedSize, Written::indented},
        {"the indented text is a byte too long", indentedSize - 1, Written::compact},
        {"the compact text just fits", compactSize, Written::compact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path settingsFile = dir.path() / "settings.json";
        writeFile(settingsFile, handEdited);
        const auto open = [&] { return std::make_unique<SettingsStore>(*main, saves, dir.path(), 0.4, c.limit); };
        auto store = open();
        ASSERT_EQ(store->loadDiagnostic(), std::nullopt);
        ASSERT_EQ(store->settings().theme.metrics.size(), 400u);
        const Settings loaded = store->settings();
        std::vector<std::optional<std::string>> told;
        auto token = store->observableSaveProblem().subscribe([&](const auto& problem) { told.push_back(problem); });

        store->update([](Settings& s) { s.general.updateInterval = 5; });
        time.advance(0.4);
        Settings changed = loaded;
        changed.general.updateInterval = 5;
        EXPECT_EQ(store->settings(), changed);  // kept in memory whatever was written
        const std::string expected = c.written == Written::indented ? *changed.encode() : *changed.encodeCompact();
        EXPECT_TRUE(holdsText(settingsFile, expected));
        EXPECT_TRUE(holdsText(dir.path() / "settings.backup.json", handEdited));
        EXPECT_TRUE(store->exportJSON().hasValue() && *store->exportJSON() == expected);
        EXPECT_EQ(store->saveProblem(), std::nullopt);
        EXPECT_TRUE(told.empty());
        store.reset();
        const auto reopened = open();
        EXPECT_EQ(reopened->loadDiagnostic(), std::nullopt);
        EXPECT_EQ(withoutRuleIDs(reopened->settings()), withoutRuleIDs(changed));
    }
}

// A file can list more rules and colours than fit in a settings file once each
// is written out in full. Loaded as it is, no save could ever write it: the
// file is kept aside whole, and the document is cut to what fits (the metrics'
// own colours first, then the rules in order, then the other colours by key),
// leaving room for the edits that follow: cut to the last byte, the first edit
// that lengthened it would make every save fail again. The document used is in
// the file before the start goes on.
TEST_F(SettingsStoreTest, AFileWhoseDocumentCannotBeWrittenBackIsKeptAsideAndCutLeavingRoomForEdits) {
    const std::string colours = testing::documentWithColours(400);
    const std::size_t coloursSize = SettingsStore::sanitize(Settings::decode(colours).value()).encodeCompact()->size();
    const std::string kept = SettingsFiles::recoveryName(startSeconds);
    const std::string keptBackup = SettingsFiles::backupRecoveryName(startSeconds);
    const std::string fittedStart = " held more than a settings file can hold once written out; ";
    const struct {
        const char* name;
        std::string file;
        std::optional<std::string> backup;  // the document is the backup's, the file being unreadable
        std::size_t limit;
        std::string subject;  // of the sentence saying what was dropped
        std::string lead;     // what comes before it
        std::string after;    // and after it
        std::size_t colours;  // how many the file held
        std::size_t rules;    // how many (enabled) rules it held
        // Puts back one entry like those dropped: then it no longer leaves the room.
        std::function<void(Settings&)> oneMore;
    } cases[] = {
        {"colours a byte too long", colours, std::nullopt, coloursSize - 1, "Settings file", "",
         " The old file was kept at " + kept + ".", 400, 0,
         [](Settings& s) { s.theme.metrics.emplace("c9999999", ThemeColor(1, 0, 0)); }},
        {"rules", testing::documentWithRules(500), std::nullopt, 64 * 1024, "Settings file", "",
         " The old file was kept at " + kept + ".", 0, 500,
         [](Settings& s) { s.notifications.rules.push_back(s.notifications.rules.front()); }},
        {"restored from a backup that does not fit", "{\"general\": ", colours, coloursSize - 1,
         "The previous version", "Settings file was unreadable; restored the previous version. ",
         " The unreadable file was kept at " + kept + ". The previous version was kept whole at " + keptBackup + ".",
         400, 0, [](Settings& s) { s.theme.metrics.emplace("c9999999", ThemeColor(1, 0, 0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        const fs::path settingsFile = dir.path() / "settings.json";
        const fs::path backupFile = dir.path() / "settings.backup.json";
        writeFile(settingsFile, c.file);
        if (c.backup) writeFile(backupFile, *c.backup);
        const auto open = [&] { return std::make_unique<SettingsStore>(*main, saves, dir.path(), 0.4, c.limit); };
        auto store = open();
        const Settings loaded = store->settings();
        const std::size_t target = c.limit - SettingsStore::roomLeftWhenCut(c.limit);
        EXPECT_LE(loaded.encodeCompact()->size(), target);
        Settings more = loaded;  // cut no further than that
        c.oneMore(more);
        EXPECT_GT(more.encodeCompact()->size(), target);
        const std::size_t droppedColours = c.colours - loaded.theme.metrics.size();
        const auto keptRules = static_cast<std::size_t>(std::count_if(
            loaded.notifications.rules.begin(), loaded.notifications.rules.end(),
            [](const ThresholdRule& r) { return r.isEnabled; }));  // the file's rules are the enabled ones
        const std::size_t droppedRules = c.rules - keptRules;
        ASSERT_GT(droppedColours + droppedRules, 0u);
        const std::string what =
            droppedRules ? std::to_string(droppedRules) + " threshold rules" : std::to_string(droppedColours) + " colours";
        EXPECT_EQ(store->loadDiagnostic(),
                  c.lead + c.subject + fittedStart + what + " that did not fit were dropped." + c.after);
        // What the user had, whole, and the document in use, on disk at once.
        EXPECT_TRUE(holdsText(dir.path() / kept, c.file));
        if (c.backup) EXPECT_TRUE(holdsText(dir.path() / keptBackup, *c.backup));
        EXPECT_EQ(withoutRuleIDs(Settings::decode(*readFile(settingsFile)).value()), withoutRuleIDs(loaded));
        std::set<ThresholdMetric> covered;
        for (const auto& rule : loaded.notifications.rules) covered.insert(rule.metric);
        EXPECT_EQ(covered.size(), allCases<ThresholdMetric>().size());  // every metric still has its rule

        // Ordinary edits, each on the document as loaded, are all saved.
        const struct {
            const char* name;
            std::function<void(Settings&)> edit;
        } edits[] = {
            {"every source's colour", [](Settings& s) { s.theme.setAllColors(ThemeColor(0.123456789, 0.987654321, 0.5)); }},
            {"a threshold of 99.5", [](Settings& s) { s.notifications.rules.front().threshold = 99.5; }},
            {"the percent sign switched off", [](Settings& s) { s.general.showsPercentSign = false; }},
            {"a shortcut for every action",
             [](Settings& s) {
                 for (ShortcutAction action : allCases<ShortcutAction>())
                     s.shortcuts.bindings[action] = KeyboardShortcut{122, (1u << 18) | (1u << 19), std::string(64, 'k')};
             }},
            {"a readout added",
             [](Settings& s) {
                 MenuBarItemConfig item = s.menuBar.items.front();
                 item.id = UUID::random();
                 s.menuBar.items.push_back(item);
             }},
            {"the widget placed by hand",
             [](Settings& s) {
                 s.desktopWidget.originX = -12345.678901234;
                 s.desktopWidget.originY = 98765.432109876;
             }},
        };
        for (const auto& e : edits) {
            SCOPED_TRACE(e.name);
            store->setSettings(loaded);
            store->update(e.edit);
            store->flush();
            EXPECT_EQ(store->saveProblem(), std::nullopt);
            EXPECT_EQ(withoutRuleIDs(Settings::decode(*readFile(settingsFile)).value()), withoutRuleIDs(store->settings()));
        }

        store->setSettings(loaded);
        store->flush();
        store.reset();
        const auto reopened = open();
        EXPECT_EQ(reopened->loadDiagnostic(), std::nullopt);
        EXPECT_EQ(withoutRuleIDs(reopened->settings()), withoutRuleIDs(loaded));
        EXPECT_TRUE(holdsText(dir.path() / kept, c.file));
    }

    // Which entries stay: the metric's own colours, then the rules in their
    // order, then the other colours by key, each while it still fits.
    std::string mixed = R"({"theme": {"metrics": {"cpu": {"blue": 1}, "gpu": {"red": 1})";
    for (int i = 0; i < 40; ++i) mixed += ", \"a" + std::to_string(100 + i) + "\": {\"red\": 1}";
    mixed += R"(}}, "notifications": {"rules": [)";
    for (int i = 0; i < 40; ++i) mixed += std::string(i ? ", " : "") + R"({"metric": "diskFree", "isEnabled": true})";
    mixed += "]}}";
    const std::size_t mixedSize = SettingsStore::sanitize(Settings::decode(mixed).value()).encodeCompact()->size();
    for (const std::size_t limit : {mixedSize - 1, mixedSize * 3 / 4}) {
        SCOPED_TRACE(limit);
        TemporaryDirectory dir;
        writeFile(dir.path() / "settings.json", mixed);
        const auto store = std::make_unique<SettingsStore>(*main, saves, dir.path(), 0.4, limit);
        const auto& metrics = store->settings().theme.metrics;
        EXPECT_TRUE(metrics.contains("cpu") && metrics.contains("gpu"));
        std::size_t others = 0;
        bool gap = false;  // the others kept are the first by key
        for (int i = 0; i < 40; ++i) {
            if (!metrics.contains("a" + std::to_string(100 + i))) {
                gap = true;
                continue;
            }
            EXPECT_FALSE(gap) << "a" << 100 + i << " kept after one before it was dropped";
            ++others;
        }
        const auto& rules = store->settings().notifications.rules;
        const auto enabled = static_cast<std::size_t>(
            std::count_if(rules.begin(), rules.end(), [](const ThresholdRule& r) { return r.isEnabled; }));
        for (std::size_t i = 0; i < enabled; ++i) EXPECT_TRUE(rules[i].isEnabled);  // the first of the file's
        EXPECT_LT(others + enabled, 80u);
    }
}

// A file within the length a settings file may have always loads as a
// document that can be written back: no string it keeps can be longer than a
// few hundred bytes. What could not be kept is kept aside with the file, and
// the diagnostic names it for what it is.
TEST_F(SettingsStoreTest, AStringTooLongToWriteBackIsLeftOutAndTheFileKeptAside) {
    constexpr std::size_t limit = 64 * 1024;
    const std::string huge(limit - 200, 'x');
    const std::string kept = SettingsFiles::recoveryName(startSeconds);
    const struct {
        const char* name;
        std::string text;
        std::string sentence;
    } cases[] = {
        {"a shortcut's characters",
         R"({"shortcuts": {"bindings": ["togglePanel", {"keyCode": 35, "modifierFlags": 1572864, "characters": ")" +
             huge + R"("}, "toggleOverlay", {"keyCode": 13, "modifierFlags": 1572864, "characters": "w"}]}})",
         "Settings file held 1 shortcut binding larger or more than a settings file keeps; it was dropped."},
        {"a colour's name", R"({"theme": {"metrics": {"cpu": {"red": 1}, ")" + huge + R"(": {"red": 1}}}})",
         "Settings file held 1 colour under a name longer than 256 bytes; it was dropped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory dir;
        ASSERT_LT(c.text.size(), limit);
        writeFile(dir.path() / "settings.json", c.text);
        const auto open = [&] { return std::make_unique<SettingsStore>(*main, saves, dir.path(), 0.4, limit); };
        auto store = open();
        EXPECT_EQ(store->loadDiagnostic(), c.sentence + " The old file was kept at " + kept + ".");
        EXPECT_EQ(readFile(dir.path() / kept), c.text);
        store->update([](Settings& s) { s.general.updateInterval = 4; });
        store->flush();
        EXPECT_EQ(store->saveProblem(), std::nullopt);
        EXPECT_EQ(fileDocumentIn(dir.path())->general.updateInterval, 4);
        store.reset();
        EXPECT_EQ(open()->loadDiagnostic(), std::nullopt);
    }
}

// The shut-down flush says at once when it could not write; the problem holds
// while the document stays too long and clears with the first save that fits.
TEST_F(SettingsStoreTest, ASaveProblemLastsUntilASaveFitsAgain) {
    const std::string handEdited = testing::documentWithColours(400);
    writeFile(file(), handEdited);
    const std::size_t limit = Settings::decode(handEdited)->encodeCompact()->size();
    const auto store = std::make_unique<SettingsStore>(*main, saves, folder.path(), 0.4, limit);
    std::vector<std::optional<std::string>> told;
    auto token = store->observableSaveProblem().subscribe([&](const auto& problem) { told.push_back(problem); });
    EXPECT_EQ(store->saveProblem(), std::nullopt);  // nothing was saved yet

    store->update([](Settings& s) { s.general.updateInterval = 10; });  // "10.0": one byte longer than "2.0"
    store->flush();
    ASSERT_TRUE(store->saveProblem().has_value());
    EXPECT_EQ(told.size(), 1u);
    store->update([](Settings& s) { s.general.updateInterval = 20; });
    time.advance(0.4);
    EXPECT_EQ(told.size(), 1u);  // as long as before: nothing new to say
    EXPECT_TRUE(holdsText(file(), handEdited));

    store->resetSection(SettingsStore::SettingsSection::theme);
    time.advance(0.4);
    EXPECT_EQ(store->saveProblem(), std::nullopt);
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(fileDocument(), store->settings());
    EXPECT_TRUE(holdsText(file(), textOf(store->settings())));  // indented again
}

// An import whose indented text is too long is kept when its compact text fits,
// and written, and exported, as that.
TEST_F(SettingsStoreTest, AnImportThatFitsOnlyCompactlyIsAcceptedAndWrittenCompactly) {
    const std::string data = testing::documentWithColours(400);
    const Settings sample = SettingsStore::sanitize(Settings::decode(data).value());
    const std::size_t compactSize = sample.encodeCompact()->size();
    ASSERT_GT(sample.encode()->size(), compactSize + 100);
    const auto store = std::make_unique<SettingsStore>(*main, saves, folder.path(), 0.4, compactSize + 100);
    ASSERT_TRUE(store->importJSON(data).hasValue());
    EXPECT_EQ(store->settings().theme, sample.theme);
    const std::string compact = store->settings().encodeCompact().value();
    EXPECT_TRUE(holdsText(file(), compact));
    EXPECT_TRUE(store->exportJSON().hasValue() && *store->exportJSON() == compact);
}

TEST_F(SettingsStoreTest, AnImportIsSanitizedAssignedAndWrittenAtOnce) {
    const auto store = makeStore();
    ASSERT_TRUE(store->importJSON(R"({"general": {"updateInterval": 10}, "overlay": {"modules": []}})").hasValue());
    EXPECT_EQ(store->settings().general.updateInterval, 10);
    EXPECT_FALSE(store->settings().general.launchAtLogin);
    EXPECT_EQ(store->settings().desktopWidget.modules, DesktopWidgetSettings::defaultModules());
    EXPECT_EQ(store->revision(), 1u);
    EXPECT_EQ(fileDocument(), store->settings());

    ASSERT_TRUE(store->importJSON("{}").hasValue());
    EXPECT_EQ(withoutRuleIDs(store->settings()), withoutRuleIDs(Settings{}));
    EXPECT_EQ(fileDocument(), store->settings());
}

// An import with more readouts or widget modules than a document may hold is
// refused, and says which; at the bound it is taken.
TEST_F(SettingsStoreTest, AnImportWithMoreReadoutsOrModulesThanADocumentHoldsIsRefused) {
    const auto store = makeStore();
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    store->flush();
    const Settings before = store->settings();
    const auto fileBefore = readFile(file());
    const auto modules = [](std::size_t count) {
        std::string list = "\"cpu\"";
        for (std::size_t i = 1; i < count; ++i) list += ", \"cpu\"";
        return "{\"overlay\": {\"modules\": [" + list + "]}}";
    };
    const struct {
        const char* name;
        std::string data;
        bool readouts, widgetModules;
    } refused[] = {
        {"257 readouts", testing::documentWithReadouts(MenuBarSettings::maximumItems + 1), true, false},
        {"a million readouts", testing::documentWithReadouts(1'000'000), true, false},
        {"65 module entries", modules(DesktopWidgetSettings::maximumModules + 1), false, true},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const SettingsStore::ImportResult result = store->importDocument(c.data);
        ASSERT_FALSE(result.status.hasValue());
        EXPECT_EQ(result.tooManyReadouts, c.readouts);
        EXPECT_EQ(result.tooManyWidgetModules, c.widgetModules);
        EXPECT_EQ(store->settings(), before);
        EXPECT_EQ(readFile(file()), fileBefore);
    }
    const SettingsStore::ImportResult notADocument = store->importDocument("[]");
    EXPECT_FALSE(notADocument.status.hasValue());
    EXPECT_FALSE(notADocument.tooManyReadouts || notADocument.tooManyWidgetModules);

    ASSERT_TRUE(store->importJSON(testing::documentWithReadouts(MenuBarSettings::maximumItems)).hasValue());
    EXPECT_EQ(store->settings().menuBar.items.size(), MenuBarSettings::maximumItems);
    ASSERT_TRUE(store->importJSON(modules(DesktopWidgetSettings::maximumModules)).hasValue());
    EXPECT_EQ(store->settings().desktopWidget.modules, std::vector<PanelModule>{PanelModule::cpu});
}

// In the background the data is read and checked on the save queue; only then,
// on the main thread, does it take the current document's place, and its text
// is written on the save queue again, before the import is told it ended.
// Imports end in the order they began, and one whose store is gone changes
// nothing.
TEST_F(SettingsStoreTest, ABackgroundImportIsCheckedOnTheSaveQueueAndAppliedOnTheMainThread) {
    ManualExecutor manual;
    auto store = std::make_unique<SettingsStore>(*main, manual, folder.path());
    const auto documentWith = [](double interval) {
        return std::function<Expected<std::string>()>([interval] { return textOf(documentWithInterval(interval)); });
    };
    std::vector<std::string> told;
    const auto tell = [&](const char* name) {
        return [&told, name](const SettingsStore::ImportResult& result) {
            told.push_back(std::string(name) + (result.status ? " ok" : " refused"));
        };
    };
    store->importInBackground(documentWith(5), tell("first"));
    store->importInBackground([] { return Expected<std::string>(Error{"cannot read"}); }, tell("unreadable"));
    store->importInBackground(documentWith(10), tell("second"));
    ASSERT_EQ(manual.pending(), 3u);
    time.runUntilIdle();
    EXPECT_EQ(store->revision(), 0u);  // nothing read yet

    manual.take()();  // the first, read and checked
    EXPECT_EQ(store->revision(), 0u);  // not applied before the main thread runs
    time.runUntilIdle();
    EXPECT_EQ(store->settings().general.updateInterval, 5);
    EXPECT_EQ(store->revision(), 1u);
    EXPECT_FALSE(fs::exists(file()));  // its text is written on the save queue, after what is queued there
    EXPECT_TRUE(told.empty()) << "told before its file was written";
    manual.runAll();
    time.runUntilIdle();
    EXPECT_EQ(told, std::vector<std::string>{"first ok"});
    manual.runAll();
    time.runUntilIdle();
    EXPECT_EQ(told, (std::vector<std::string>{"first ok", "unreadable refused", "second ok"}));
    EXPECT_EQ(store->settings().general.updateInterval, 10);
    EXPECT_EQ(fileDocument(), store->settings());
    EXPECT_EQ(Settings::decode(*readFile(backup()))->general.updateInterval, 5);

    // Gone before the main thread had its turn: nothing is applied or told.
    store->importInBackground(documentWith(20), tell("late"));
    manual.runAll();
    store.reset();
    time.runUntilIdle();
    manual.runAll();
    EXPECT_EQ(told.size(), 3u);
    EXPECT_EQ(fileDocument()->general.updateInterval, 10);
}

// An import is applied even where its file cannot be written, and says so and
// why: while the settings file the store could not use is still not set aside,
// nothing is saved over it, and a write can fail. The import in the background
// and the one on the calling thread alike.
TEST_F(SettingsStoreTest, AnImportThatIsAppliedButNotWrittenSaysWhy) {
    const auto nothing = [] {};
    const struct {
        const char* name;
        std::function<void()> before;  // readies the folder before the store reads it
        std::function<void()> after;   // spoils the folder once the store has read it
        std::optional<std::string> notSaved;  // the start of the reason
    } cases[] = {
        {"a plain folder", nothing, nothing, std::nullopt},
        {"an unusable file that could not be set aside",
         [this] {
             writeFile(file(), "garbage");
             // Folders under the recovery names of the next seconds: neither a move nor a copy can use them.
             for (int64_t second = startSeconds; second <= startSeconds + 2; ++second) {
                 fs::create_directory(folder.path() / SettingsFiles::recoveryName(second));
                 writeFile(folder.path() / SettingsFiles::recoveryName(second) / "keep", "x");
             }
         },
         nothing,
         "The settings file Rezavodi could not use is still where it was, and nothing is saved over it until it can "
         "be set aside."},
        {"a folder that went away", nothing, [this] { fs::remove_all(folder.path()); },
         "The settings file could not be written: cannot "},
    };
    for (const auto& c : cases) {
        for (const bool inBackground : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.name << (inBackground ? ", in the background" : ", at once"));
            for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
            c.before();
            const auto before = readFile(file());
            auto store = makeStore();
            c.after();
            const std::string data = textOf(documentWithInterval(7));
            SettingsStore::ImportResult result;
            if (inBackground) {
                std::vector<SettingsStore::ImportResult> told;
                store->importInBackground([data] { return Expected<std::string>(data); },
                                          [&](const SettingsStore::ImportResult& r) { told.push_back(r); });
                time.runUntilIdle();
                ASSERT_EQ(told.size(), 1u);
                result = told.front();
            } else {
                result = store->importDocument(data);
            }
            EXPECT_TRUE(result.status.hasValue());
            EXPECT_EQ(store->settings().general.updateInterval, 7) << "applied all the same";
            if (c.notSaved) {
                ASSERT_TRUE(result.notSaved.has_value());
                EXPECT_EQ(result.notSaved->rfind(*c.notSaved, 0), 0u) << *result.notSaved;
                if (fs::exists(folder.path())) EXPECT_EQ(readFile(file()), before) << "left as it was";
            } else {
                EXPECT_EQ(result.notSaved, std::nullopt);
                EXPECT_EQ(fileDocument(), store->settings());
            }
            store.reset();
            fs::create_directories(folder.path());
        }
    }
}

TEST_F(SettingsStoreTest, ExportGivesTheBytesASaveWrites) {
    const auto store = makeStore();
    store->update([](Settings& s) { s.shortcuts.bindings[ShortcutAction::togglePanel] = {35, 1 << 20, "p"}; });
    const auto exported = store->exportJSON();
    ASSERT_TRUE(exported.hasValue());
    time.advance(0.4);
    EXPECT_EQ(readFile(file()), *exported);
    TemporaryDirectory other;
    const auto second = makeStore(other.path());
    ASSERT_TRUE(second->importJSON(*exported).hasValue());
    EXPECT_EQ(second->settings(), store->settings());
}

// Writes are serialised: the newest document always lands last.

TEST_F(SettingsStoreTest, AnOlderQueuedWriteNeverLandsAfterAFlush) {
    ManualExecutor manual;
    const auto store = std::make_unique<SettingsStore>(*main, manual, folder.path());
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.4);  // the debounced save is queued but has not run
    ASSERT_EQ(manual.pending(), 1u);
    store->update([](Settings& s) { s.general.updateInterval = 10; });
    store->flush();
    EXPECT_EQ(fileDocument()->general.updateInterval, 10);
    manual.runAll();  // the older write comes too late and is dropped
    EXPECT_EQ(fileDocument()->general.updateInterval, 10);
    EXPECT_FALSE(fs::exists(backup()));  // had it run, it would have backed up the newer file
}

TEST_F(SettingsStoreTest, QueuedWritesRunningOutOfOrderStillEndWithTheNewest) {
    ManualExecutor manual;
    const auto store = std::make_unique<SettingsStore>(*main, manual, folder.path());
    store->update([](Settings& s) { s.general.updateInterval = 5; });
    time.advance(0.4);
    store->update([](Settings& s) { s.general.updateInterval = 10; });
    time.advance(0.4);
    ASSERT_EQ(manual.pending(), 2u);
    auto older = manual.take();
    auto newer = manual.take();
    newer();
    older();
    EXPECT_EQ(fileDocument()->general.updateInterval, 10);
}

TEST(SettingsStoreConcurrencyTest, FlushWaitsForAWriteInProgressAndLandsLast) {
    // Real threads: the debounced write runs on a serial queue while the main
    // thread flushes a newer document. Whichever reaches the files first, the
    // newest document must be the one in "settings.json".
    for (int round = 0; round < 25; ++round) {
        TemporaryDirectory dir;
        VirtualTime time;
        auto main = time.makeMainQueue();
        SerialQueue queue("test.saves");
        SettingsStore store(*main, queue, dir.path(), 0.4);
        store.update([](Settings& s) { s.general.updateInterval = 5; });
        time.advance(0.4);  // posts the write to the serial queue, which starts at once
        store.update([](Settings& s) { s.general.updateInterval = 10; });
        store.flush();
        std::promise<void> drained;
        queue.post([&] { drained.set_value(); });
        drained.get_future().wait();
        const auto text = readFile(dir.path() / "settings.json");
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(Settings::decode(*text)->general.updateInterval, 10) << "round " << round;
    }
}

}  // namespace
}  // namespace corvane
