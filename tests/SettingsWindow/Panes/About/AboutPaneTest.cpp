// The About pane: the version and machine texts and the transfer sentences as
// tables; export and import against real files (each way an import can fail
// leaves the settings and their file as they were; a failed export leaves nothing
// behind); then the pane offscreen over a real store, driven by clicks, with the
// file panels, the file manager and the reset question answered by the test;
// and, in the settings window under its controller, an import that outlives the
// pane and the window it began in, and long names and paths that wrap within the
// window's pane.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

#include "CorvaneKit/Settings/Settings.h"
#include "CorvaneKit/Settings/SettingsFiles.h"
#include "CorvaneKit/Settings/SettingsParser.h"
#include "CorvaneKit/Update/BuildIdentity.h"
#include "CorvaneUI/Design/UnavailableNote.h"
#include "CorvaneUI/Desktop/Fake/FileDialogsFake.h"
#include "CorvaneUI/Desktop/Fake/FileRevealFake.h"
#include "CorvaneUI/SettingsWindow/Controls/SelectableText.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsCaution.h"
#include "CorvaneUI/SettingsWindow/Controls/SettingsFootnote.h"
#include "CorvaneUI/SettingsWindow/Panes/About/AboutPane.h"
#include "CorvaneUI/SettingsWindow/Panes/About/AboutPaneModel.h"
#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfer.h"
#include "CorvaneUI/SettingsWindow/Panes/About/SettingsTransfers.h"
#include "CorvaneUI/SettingsWindow/SettingsRootView.h"
#include "CorvaneUI/SettingsWindow/SettingsSidebarRow.h"
#include "CorvaneUI/SettingsWindow/SettingsWindow.h"
#include "CorvaneUI/SettingsWindow/SettingsWindowController.h"
#include "tests/Settings/HostileDocuments.h"
#include "tests/SettingsWindow/SettingsStoreRig.h"
#include "tests/Support/EnvironmentVariable.h"
#include "tests/Support/MessageBoxProbe.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Opens in binary mode so that the bytes go to disk exactly as given. Embedded NULs, line feeds
// and bytes that are not UTF-8 all survive, which the import cases depend on. Any file already at
// the path is truncated and replaced. A missing parent folder just leaves nothing written, because
// nothing here checks the stream.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

}  // namespace

// A sentence as it reads, should a check of one fail.
void PrintTo(const TransferResult& result, std::ostream* os) {
    *os << (result.failed ? "caution \"" : "footnote \"") << result.sentence << "\"";
}

namespace {

// Lists the bare names of a folder's entries, sorted so that the comparison with an expected
// vector does not depend on the order the directory iterator happens to yield. The export tests
// use it to show that no temporary or partial file was left next to the destination.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// MARK: the model

TEST(AboutPaneModelTest, TheVersionTextNamesTheVersionOrADevelopmentBuild) {
    // Each case pairs an optional version with the text it must give. Both an absent version and
    // an empty one read as a development build, so an empty string is never shown as "Version ".
    const struct {
        std::optional<std::string> version;
        const char* text;
    } cases[] = {
        {std::nullopt, "Development build"},
        {"", "Development build"},
        {"0.1.0", "Version 0.1.0"},
        {"2.3 (beta)", "Version 2.3 (beta)"},
    };
    // Each version text is checked twice: as the label shows it, and as the identity row's
    // accessible name, which puts the program's name and a comma before the same text.
    for (const auto& c : cases) {
        EXPECT_EQ(AboutPaneModel::versionText(c.version), c.text);
        EXPECT_EQ(AboutPaneModel::identityAccessibleLabel(AboutPaneModel::versionText(c.version)),
                  std::string("Rezavodi, ") + c.text);
    }
}

// The kinds in parentheses appear whenever a performance or efficiency count is non-zero. So {4,
// 0, 4} still names "0 performance". The GPU part is joined with " · " only when a GPU count is
// present, and 0 logical cores means nothing was told, which shows the dash.
TEST(AboutPaneModelTest, TheCoreTextShowsKindsAndGraphicsCoresOnlyWhereKnown) {
    const struct {
        int64_t logical, performance, efficiency;
        std::optional<int64_t> gpu;
        const char* text;
    } cases[] = {
        {10, 4, 6, 10, "10 (4 performance, 6 efficiency) · 10 GPU"},
        {8, 0, 0, std::nullopt, "8"},
        {4, 0, 4, std::nullopt, "4 (0 performance, 4 efficiency)"},
        {16, 0, 0, 32, "16 · 32 GPU"},
        {0, 0, 0, std::nullopt, "—"},  // not told
    };
    for (const auto& c : cases) {
        // A fresh snapshot per case, so that no field set by an earlier case carries over into the
        // next.
        SystemInfoSnapshot system;
        system.logicalCores = c.logical;
        system.performanceCores = c.performance;
        system.efficiencyCores = c.efficiency;
        system.gpuCoreCount = c.gpu;
        EXPECT_EQ(AboutPaneModel::coreText(system), c.text) << c.text;
    }
}

// The name comes first, then the version after a space, then the build in parentheses. Each
// missing part is dropped together with its separator: "Linux" with only a build gives "Linux
// (build)", not "Linux  (build)". All three empty gives the dash.
TEST(AboutPaneModelTest, TheSystemLineLeavesOutWhatItLacks) {
    const struct {
        const char *name, *version, *build, *text;
    } cases[] = {
        {"macOS", "26.5.2", "25F84", "macOS 26.5.2 (25F84)"},
        {"Debian GNU/Linux", "12", "", "Debian GNU/Linux 12"},
        {"Linux", "", "6.1.0-13-amd64", "Linux (6.1.0-13-amd64)"},
        {"", "", "", "—"},
    };
    for (const auto& c : cases) {
        // Only the three OS fields are set; the rest keep a default snapshot's values, which
        // systemText must ignore.
        SystemInfoSnapshot system;
        system.osName = c.name;
        system.osVersion = c.version;
        system.osBuild = c.build;
        EXPECT_EQ(AboutPaneModel::systemText(system), c.text) << c.text;
    }
}

TEST(AboutPaneModelTest, TheMachineRowsOfTheSampleMachineAndOfOneThatToldLittle) {
    // The seven rows in the order the pane shows them, each a title and a value, as machineRows
    // builds them from the shared sample system fixture with a default formatter.
    const std::vector<AboutPaneModel::MachineRow> sample{
        {"Computer", "Elsin's MacBook Pro"},
        {"Model", "MacBook Pro (14-inch, Nov 2023)"},
        {"Chip", "Apple M3 Pro"},
        {"Cores", "11 (5 performance, 6 efficiency) · 14 GPU"},
        {"Memory", "18 GB"},
        {"System", "macOS 26.5.2 (25F84)"},
        {"Uptime", "4d"},
    };
    EXPECT_EQ(AboutPaneModel::machineRows(SnapshotFixtures::system(), MetricFormatter()), sample);

    // A default snapshot with only its uptime set: every other row falls back to the dash, while
    // the uptime still goes through the formatter, 7200 coming out as "2h".
    SystemInfoSnapshot bare;
    bare.uptime = 7200;
    const std::vector<AboutPaneModel::MachineRow> told{
        {"Computer", "—"}, {"Model", "—"},  {"Chip", "—"},  {"Cores", "—"},
        {"Memory", "—"},   {"System", "—"}, {"Uptime", "2h"},
    };
    EXPECT_EQ(AboutPaneModel::machineRows(bare, MetricFormatter()), told);
}

// The sentences are built from a file's shown name alone, never its folder. An export failure
// passes the system's reason through after a fixed prefix, and "imported but not saved" joins the
// name and the reason the save was held.
TEST(AboutPaneModelTest, TheTransferSentences) {
    namespace T = SettingsTransfer;
    EXPECT_EQ(T::exportedSentence("Backup.json"), "Exported to Backup.json.");
    EXPECT_EQ(T::exportFailedSentence("cannot write /x: Disk full"), "Could not export: cannot write /x: Disk full");
    EXPECT_EQ(T::importedSentence("good.json"), "Imported from good.json.");
    EXPECT_EQ(T::importFailedSentence("notes.json"),
              "notes.json is not a settings file Rezavodi can read. Your settings are unchanged.");
    EXPECT_EQ(T::importedNotSavedSentence("good.json", "The disk is full."),
              "Imported from good.json and applied, but not saved. The disk is full.");
}

// MARK: export and import against files

class SettingsTransferTest : public ::testing::Test {
protected:
    // Moves two settings off their defaults and flushes them to the file, so a reset followed by
    // an import shows a difference. The rig then delivers its queued work, so every test starts
    // with the store settled.
    void SetUp() override {
        rig.store->update([](Settings& s) {
            s.general.fetchesPublicIP = true;
            s.general.updateInterval = 5;
        });
        rig.store->flush();
        rig.deliver();
    }

    testing::SettingsStoreRig rig;
    // A temporary folder apart from the store's own folder, holding the exported and imported
    // files so that they never mix with the settings file or its backup.
    testing::TemporaryDirectory elsewhere;
};

TEST_F(SettingsTransferTest, AnExportWritesTheDocumentThatAnImportReadsBack) {
    const fs::path file = elsewhere.path() / "Backup.json";
    // The result is compared whole: the sentence, and failed being false, which makes the pane
    // show a footnote rather than a caution.
    EXPECT_EQ(SettingsTransfer::exportSettings(*rig.store, file), (TransferResult{"Exported to Backup.json.", false}));
    const auto written = testing::readFile(file);
    ASSERT_TRUE(written);
    // The file holds exactly the store's own export, byte for byte, not a re-encoding of it.
    EXPECT_EQ(*written, rig.store->exportJSON().value());
    const auto decoded = Settings::decode(*written);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), rig.store->settings());
    EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"Backup.json"});  // no temporary file left

    const Settings exported = rig.store->settings();
    // The reset puts fetchesPublicIP and updateInterval back to their defaults, so getting the
    // exported values back can only come from the import.
    rig.store->resetToDefaults();
    EXPECT_EQ(SettingsTransfer::importSettings(*rig.store, file),
              (TransferResult{"Imported from Backup.json.", false}));
    EXPECT_EQ(rig.store->settings(), exported);
    // Saved at once: a later launch reads the imported settings.
    EXPECT_EQ(rig.reopen()->settings(), exported);
}

TEST_F(SettingsTransferTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNothingBehind) {
    // "plain" is an ordinary file, later used as if it were a folder. "Taken.json" is an empty
    // folder sitting where the export wants to put its file.
    const fs::path plainFile = elsewhere.path() / "plain";
    writeFile(plainFile, "kept");
    fs::create_directory(elsewhere.path() / "Taken.json");
    const struct {
        const char* name;
        fs::path destination;
    } cases[] = {
        {"a folder that does not exist", elsewhere.path() / "missing" / "Backup.json"},
        {"a folder that is a file", plainFile / "Backup.json"},
        {"a folder in the file's place", elsewhere.path() / "Taken.json"},
    };
    // For each destination the export must fail, quote the destination path in the system's
    // reason, and leave the folder's listing exactly as set up. In particular, no temporary file
    // may be left beside Taken.json or inside it.
    for (const auto& c : cases) {
        const TransferResult result = SettingsTransfer::exportSettings(*rig.store, c.destination);
        EXPECT_TRUE(result.failed) << c.name;
        EXPECT_TRUE(result.sentence.starts_with("Could not export: ")) << result.sentence;
        EXPECT_NE(result.sentence.find(c.destination.string()), std::string::npos) << result.sentence;
        EXPECT_EQ(namesIn(elsewhere.path()), (std::vector<std::string>{"Taken.json", "plain"})) << c.name;
        EXPECT_TRUE(fs::is_empty(elsewhere.path() / "Taken.json")) << c.name;
    }
    // The file that stood in for a folder still holds its bytes, so the failed export did not
    // truncate or replace it.
    EXPECT_EQ(testing::readFile(plainFile), "kept");
}

TEST_F(SettingsTransferTest, EveryFailedImportLeavesTheSettingsAndTheirFilesAsTheyWere) {
    const fs::path folder = elsewhere.path();
    writeFile(folder / "notes.json", "Shopping: milk, <b>eggs</b>");
    writeFile(folder / "list.json", "[1, 2, 3]");
    // The document is cut off mid-object: the braces never close.
    writeFile(folder / "cut.json", R"({"general": {"updateInterval": 1)");
    // The explicit length of 10 keeps the NUL and the bytes after it. A plain string literal would
    // stop at the NUL and leave only "{}".
    writeFile(folder / "trailing.json", std::string("{}\0garbage", 10));
    // The object is nested 1000 deep, deeper than any settings document, so the parser's depth
    // limit turns it away.
    writeFile(folder / "deep.json", testing::nestedDocument(1000));
    writeFile(folder / "long.json", testing::documentTooLongWrittenOut());
    fs::create_directory(folder / "folder.json");
    {
        // The file holds a single "{" and is then grown to one byte past the read limit. Its size
        // alone refuses it, before any of it is parsed.
        std::ofstream huge(folder / "huge.json", std::ios::binary);
        huge << '{';
    }
    fs::resize_file(folder / "huge.json", SettingsFiles::maximumReadBytes + 1);  // sparse: no disk used
    // Opening a named pipe for reading waits for a writer. So this case finishing at all shows the
    // import turns the pipe away as not a plain file, and never reads from it.
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0600), 0);

    writeFile(folder / "many.json", testing::documentWithReadouts(MenuBarSettings::maximumItems + 1));
    // One "cpu" plus maximumModules "gpu" entries gives maximumModules + 1 modules, one over the
    // limit. With the limit of 64 named in the sentence below, that is 65.
    std::string modules = "\"cpu\"";
    for (std::size_t i = 0; i < DesktopWidgetSettings::maximumModules; ++i) modules += ", \"gpu\"";
    writeFile(folder / "modules.json", "{\"overlay\": {\"modules\": [" + modules + "]}}");

    using Sentence = std::string (*)(std::string_view);
    // Most cases fail with the generic "cannot read" sentence. Only the long, many-readouts and
    // many-modules cases name their own sentence. gone.json is never written, which makes it the
    // missing-file case.
    const struct {
        const char* why;
        const char* name;
        Sentence sentence = SettingsTransfer::importFailedSentence;
    } cases[] = {
        {"not JSON", "notes.json"},
        {"not a settings document", "list.json"},
        {"cut short", "cut.json"},
        {"bytes after the document", "trailing.json"},
        {"nested deeper than any document", "deep.json"},
        // Refused for what it is, however it would have been filled in.
        {"longer, written out, than a settings file may be", "long.json", SettingsTransfer::tooLongSentence},
        {"too large", "huge.json"},
        {"a folder", "folder.json"},
        {"unreadable: not there", "gone.json"},
        {"unreadable: not a plain file", "pipe.json"},
        {"more readouts than a document may hold", "many.json", SettingsTransfer::tooManyReadoutsSentence},
        {"more widget modules than a document may hold", "modules.json",
         SettingsTransfer::tooManyWidgetModulesSentence},
    };
    // Everything an import could touch is captured once: the settings, the store's revision, and
    // the bytes of both the settings file and its backup.
    const Settings before = rig.store->settings();
    const uint64_t revision = rig.store->revision();
    const auto fileBefore = testing::readFile(rig.store->settingsFileURL());
    const auto backupBefore = testing::readFile(rig.store->backupURL());
    ASSERT_TRUE(fileBefore);
    for (const auto& c : cases) {
        const TransferResult result = SettingsTransfer::importSettings(*rig.store, folder / c.name);
        // The whole result is compared, so the sentence must be built from exactly the bare name,
        // and failed must be true.
        EXPECT_EQ(result, (TransferResult{c.sentence(c.name), true})) << c.why;
        EXPECT_EQ(rig.store->settings(), before) << c.why;
        // An unchanged revision shows the store took no update at all, not even one that set equal
        // values.
        EXPECT_EQ(rig.store->revision(), revision) << c.why;
        rig.time.advance(1);  // any save it had scheduled would run now
        EXPECT_EQ(testing::readFile(rig.store->settingsFileURL()), fileBefore) << c.why;
        EXPECT_EQ(testing::readFile(rig.store->backupURL()), backupBefore) << c.why;
    }
    // The limits appear in the sentences as numbers: 256 readouts and 64 widget modules.
    EXPECT_EQ(SettingsTransfer::tooManyReadoutsSentence("many.json"),
              "many.json holds more than 256 readouts, more than Rezavodi keeps. Your settings are unchanged.");
    EXPECT_EQ(SettingsTransfer::tooManyWidgetModulesSentence("modules.json"),
              "modules.json lists more than 64 desktop widget modules, more than Rezavodi keeps. Your settings are "
              "unchanged.");
    EXPECT_EQ(SettingsTransfer::tooLongSentence("long.json"),
              "long.json holds more than a settings file can hold once written out. Your settings are unchanged.");
}

// A document taken without entries a settings file does not keep says what it
// left out, in the words a start uses for them, as a caution; what it held
// besides is taken and saved.
TEST_F(SettingsTransferTest, AnImportSaysWhatItLeftOut) {
    // Every document below holds this togglePanel binding. Its surviving the import shows the kept
    // parts of a document are applied even when other entries are dropped.
    const std::string panel = R"("togglePanel", {"keyCode": 45, "modifierFlags": 786432, "characters": "k"})";
    // Builds one `"action", {…}` pair of the bindings array, for the given action and characters.
    // Its key code differs from the panel binding's.
    const auto binding = [](const std::string& action, const std::string& characters) {
        return "\"" + action + R"(", {"keyCode": 46, "modifierFlags": 786432, "characters": ")" + characters + "\"}";
    };
    // Every document sets updateInterval to 3 and gives the cpu metric a red of 1. The caller's
    // extra bindings follow the panel binding, and the extra colours follow the cpu colour.
    const auto document = [&](const std::string& bindings, const std::string& colours) {
        return R"({"general": {"updateInterval": 3}, "shortcuts": {"bindings": [)" + panel + bindings +
               R"(]}, "theme": {"metrics": {"cpu": {"red": 1})" + colours + "}}}";
    };
    // One byte past each limit, enough to be dropped.
    const std::string longCharacters(KeyboardShortcut::maximumCharactersBytes + 1, 'k');
    const std::string longName(ThemeSettings::maximumNameBytes + 1, 'n');
    std::string twoByteCharacters;  // 33 characters, 66 bytes
    for (int i = 0; i < 33; ++i) twoByteCharacters += "\\u00e9";
    std::string values = "0";
    // "0" and then maximumPairValues more gives maximumPairValues + 1 values, one over what a
    // newer build's binding may hold.
    for (std::size_t i = 0; i < SettingsParser::maximumPairValues; ++i) values += ",0";
    std::string newer;
    // The loop runs from 0 up to and including maximumOtherBindings, so it makes
    // maximumOtherBindings + 1 distinct newer bindings, one more than are kept.
    for (std::size_t i = 0; i <= ShortcutSettings::maximumOtherBindings; ++i)
        newer += ", " + binding("toggleNewer" + std::to_string(i), "n");
    const std::string oneBinding = " held 1 shortcut binding larger or more than a settings file keeps; it was dropped.";
    // Each sentence is expected after "Imported from good.json. good.json". The result is still a
    // caution, though the import succeeded.
    const struct {
        const char* what;
        std::string text;
        std::string sentence;  // after "Imported from NAME. NAME"
    } cases[] = {
        {"a binding whose characters take more than 64 bytes",
         document(", " + binding("openSettings", longCharacters), ""), oneBinding},
        {"a binding of 33 characters of two bytes each", document(", " + binding("openSettings", twoByteCharacters), ""),
         oneBinding},
        {"a colour under a name longer than 256 bytes", document("", R"(, ")" + longName + R"(": {"red": 0})"),
         " held 1 colour under a name longer than 256 bytes; it was dropped."},
        {"a newer build's binding of more than 512 values", document(R"(, "toggleNewer", [)" + values + "]", ""),
         oneBinding},
        {"a newer build's binding larger than is kept",
         document(", " + binding("toggleNewer", std::string(ShortcutSettings::maximumOtherBindingBytes, 'n')), ""),
         oneBinding},
        {"more newer build's bindings than are kept", document(newer, ""), oneBinding},
        {"two of each",
         document(", " + binding("openSettings", longCharacters) + ", " + binding("toggleOverlay", longCharacters),
                  R"(, ")" + longName + R"(": {"red": 0}, ")" + longName + R"(x": {"red": 0})"),
         " held 2 colours under names longer than 256 bytes; they were dropped. good.json held 2 shortcut bindings "
         "larger or more than a settings file keeps; they were dropped."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from defaults, so updateInterval 3 and the cpu colour can only come
        // from the imported document.
        rig.store->resetToDefaults();
        const fs::path file = elsewhere.path() / "good.json";
        writeFile(file, c.text);
        EXPECT_EQ(SettingsTransfer::importSettings(*rig.store, file),
                  (TransferResult{"Imported from good.json. good.json" + c.sentence, true}));
        // The rest is taken, and saved.
        const auto reopened = rig.reopen();
        for (const SettingsStore* store : {rig.store.get(), reopened.get()}) {
            EXPECT_EQ(store->settings().general.updateInterval, 3);
            EXPECT_TRUE(store->settings().shortcuts.bindings.contains(ShortcutAction::togglePanel));
            // The colour gave only its red. The test expects (1, 0.5, 0.5), so the other two
            // channels come out at 0.5.
            EXPECT_EQ(store->settings().theme.color(CollectorID::cpu), ThemeColor(1, 0.5, 0.5));
        }
    }
    // Nothing left out: a footnote, as before.
    writeFile(elsewhere.path() / "plain.json", document("", ""));
    // With no entries dropped, the result is not failed, so the pane shows a footnote, not a
    // caution.
    EXPECT_EQ(SettingsTransfer::importSettings(*rig.store, elsewhere.path() / "plain.json"),
              (TransferResult{"Imported from plain.json.", false}));
}

// A file's name may hold a line feed or bytes that are no UTF-8: the sentences
// show U+FFFD in their place, on one line.
TEST_F(SettingsTransferTest, NamesAreShownWithoutControlCharacters) {
    const fs::path folder = elsewhere.path();
    // A line feed inside the file name itself.
    writeFile(folder / "two\nlines.json", "not a settings document");
    EXPECT_EQ(SettingsTransfer::importSettings(*rig.store, folder / "two\nlines.json"),
              (TransferResult{"two\uFFFDlines.json is not a settings file Rezavodi can read. Your settings are unchanged.",
                              true}));
    // A tab and a lone 0xFF byte, which is not valid UTF-8. The contents are the store's own
    // export, so this import succeeds and only the name is replaced.
    writeFile(folder / "tab\tand \xff.json", rig.store->exportJSON().value());
    EXPECT_EQ(SettingsTransfer::importSettings(*rig.store, folder / "tab\tand \xff.json"),
              (TransferResult{"Imported from tab\uFFFDand \uFFFD.json.", false}));
    // The bell character is replaced as well: shownName alone can be checked without any file.
    EXPECT_EQ(SettingsTransfer::shownName(folder / "bell\a.json"), "bell\uFFFD.json");
    // The folder does not exist, so this export fails. The system's reason quotes the path, line
    // feed and all, yet the sentence must still hold no line feed.
    EXPECT_EQ(SettingsTransfer::exportSettings(*rig.store, folder / "new\nfolder" / "Backup.json").sentence.find('\n'),
              std::string::npos);
}

// A direction override in a file's name turned the sentence around it
// backwards, and a line separator broke it: each such character is shown as
// U+FFFD, as in a notification's text, in every sentence that names a file.
TEST_F(SettingsTransferTest, NamesAreShownWithoutDirectionControlsOrLineSeparators) {
    const fs::path folder = elsewhere.path();
    // Each entry pairs a file name holding one kind of character that can turn or break text with
    // the name every sentence must show. The C1 introducer is written as its two UTF-8 bytes.
    const struct {
        const char* what;
        std::string name;   // of the file
        std::string shown;  // as every sentence shows it
    } names[] = {
        {"a right-to-left override", "report\u202Enosj.exe", "report\uFFFDnosj.exe"},
        {"a left-to-right override", "a\u202Db.json", "a\uFFFDb.json"},
        {"an embedding", "a\u202Bb.json", "a\uFFFDb.json"},
        {"an isolate and its end", "a\u2067b\u2069.json", "a\uFFFDb\uFFFD.json"},
        {"a right-to-left mark", "a\u200Fb.json", "a\uFFFDb.json"},
        {"a line separator", "two\u2028lines.json", "two\uFFFDlines.json"},
        {"a paragraph separator", "two\u2029parts.json", "two\uFFFDparts.json"},
        {"a control sequence introducer", "a\xC2\x9B" "b.json", "a\uFFFDb.json"},
        {"a delete", "a\x7F" "b.json", "a\uFFFDb.json"},
    };
    // A valid document, so the ways that should succeed do succeed.
    const std::string good = rig.store->exportJSON().value();
    using Sentence = std::string (*)(std::string_view);
    // Each way is paired with the sentence function it must match and its failed flag. Applied to
    // the shown name, that gives the exact result expected.
    const struct {
        const char* how;
        Sentence sentence;
        bool failed;
        std::function<TransferResult(const fs::path& file)> run;
    } ways[] = {
        {"imported", SettingsTransfer::importedSentence, false,
         [&](const fs::path& file) {
             writeFile(file, good);
             return SettingsTransfer::importSettings(*rig.store, file);
         }},
        {"not a settings file", SettingsTransfer::importFailedSentence, true,
         [&](const fs::path& file) {
             writeFile(file, "Shopping: milk");
             return SettingsTransfer::importSettings(*rig.store, file);
         }},
        {"refused for its readouts", SettingsTransfer::tooManyReadoutsSentence, true,
         [&](const fs::path& file) {
             writeFile(file, testing::documentWithReadouts(MenuBarSettings::maximumItems + 1));
             return SettingsTransfer::importSettings(*rig.store, file);
         }},
        {"exported", SettingsTransfer::exportedSentence, false,
         [&](const fs::path& file) { return SettingsTransfer::exportSettings(*rig.store, file); }},
        {"importing", SettingsTransfer::importingSentence, false,
         [&](const fs::path& file) {
             writeFile(file, good);
             // A transfers object reads the file off the main thread. While the import runs, its
             // state holds the shown name. "none" makes a missing state fail visibly rather than
             // crash.
             SettingsTransfers transfers(*rig.store);
             transfers.startImport(file);
             const std::string importing = transfers.state().importing.value_or("none");
             // Delivering lets the import finish before the transfers object is destroyed at the
             // end of the lambda.
             rig.deliver();
             return TransferResult{SettingsTransfer::importingSentence(importing), false};
         }},
    };
    for (const auto& n : names) {
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(n.what) + ", " + w.how);
            const fs::path file = folder / n.name;
            EXPECT_EQ(w.run(file), (TransferResult{w.sentence(n.shown), w.failed}));
            // The file is removed after each way, so the next way starts with no file of that
            // name. The export in particular then creates the file rather than overwriting one.
            fs::remove(file);
        }
        // The system's reason for a failed export names the folder it could not write in.
        const TransferResult failed = SettingsTransfer::exportSettings(*rig.store, folder / n.name / "Backup.json");
        EXPECT_TRUE(failed.failed) << n.what;
        EXPECT_NE(failed.sentence.find("/" + n.shown + "/Backup.json"), std::string::npos) << failed.sentence;
        EXPECT_EQ(failed.sentence.find(n.name), std::string::npos) << failed.sentence;
    }
}

// MARK: the pane

class AboutPaneTest : public ::testing::Test {
protected:
    // The engine snapshot is passed on to the rig. Subclasses give one to have the pane follow a
    // running engine.
    explicit AboutPaneTest(std::optional<SystemSnapshot> engineSnapshot = std::nullopt) : rig(engineSnapshot) {}

    void SetUp() override { build(rig.store.get()); }

    void build(SettingsStore* store) {
        pane = std::make_unique<AboutPane>(
            SettingsPaneContext{.settings = store, .engine = rig.engine.get(), .dialogs = &dialogs});
        pane->setFileReveal(&reveal);
        pane->setConfirmation([this](QWidget*, const QString& question, const QString&, const QString&) {
            questions.push_back(question.toStdString());
            return answer;
        });
        // The pane is shown, so layout and clicks work, but no window appears on screen.
        pane->setAttribute(Qt::WA_DontShowOnScreen);
        pane->resize(560, 1000);
        pane->show();
    }

    void click(const char* name) {
        auto* button = pane->findChild<QPushButton*>(name);
        // A missing button ends only this helper. The calling test goes on, with the failure
        // recorded.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The texts of the machine rows on show, title and value.
    std::vector<std::string> machineTexts() const {
        std::vector<std::string> texts;
        for (QLabel* label : pane->findChild<QWidget*>("machine")->findChildren<QLabel*>())
            texts.push_back(label->text().toStdString());
        return texts;
    }

    testing::SettingsStoreRig rig;
    testing::TemporaryDirectory elsewhere;
    FileDialogsFake dialogs;
    FileRevealFake reveal;
    std::vector<std::string> questions;
    bool answer = false;
    std::unique_ptr<AboutPane> pane;
};

TEST_F(AboutPaneTest, WithoutAnEngineThisMacIsTheSampleMachine) {
    // Without an engine the pane shows the sample machine's rows.
    const auto texts = machineTexts();
    for (const char* shown : {"Computer", "Elsin's MacBook Pro", "Cores", "11 (5 performance, 6 efficiency) · 14 GPU",
                              "Memory", "18 GB", "System", "macOS 26.5.2 (25F84)", "Uptime", "4d"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
}

TEST_F(AboutPaneTest, TheIdentityRowShowsTheVersionThisProgramWasBuiltAs) {
    // The version the updater reports too, fixed when built.
    const auto built = BuildIdentity::runningVersion();
    ASSERT_TRUE(built);
    const std::string expected = "Version " + *built;
    auto* version = pane->findChild<QLabel*>("version");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text().toStdString(), expected);
    // The identity row is heard as the name and version together, through the same prefix as the
    // model's accessible label.
    EXPECT_EQ(pane->findChild<QWidget*>("identity")->accessibleName().toStdString(), "Rezavodi, " + expected);
}

TEST_F(AboutPaneTest, ExportWritesAReadableSettingsFileAndSaysWhere) {
    // Changing a setting first means the written file has to reflect the store's current settings,
    // not its defaults.
    rig.store->update([](Settings& s) { s.general.showsPercentSign = false; });
    dialogs.saveAnswer = elsewhere.path() / "Backup.json";
    click("export");
    // Exactly one panel was asked for, a save panel with the default file name.
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].kind, FileDialogsFake::Request::Kind::save);
    EXPECT_EQ(dialogs.requests()[0].defaultName, "Rezavodi Settings.json");

    const auto written = testing::readFile(elsewhere.path() / "Backup.json");
    ASSERT_TRUE(written);
    const auto decoded = Settings::decode(*written);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.value(), rig.store->settings());
    // The pane keeps the result, and shows it as a footnote under the object name transferResult.
    EXPECT_EQ(pane->transferResult(), (TransferResult{"Exported to Backup.json.", false}));
    auto* note = pane->findChild<SettingsFootnote*>("transferResult");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), "Exported to Backup.json.");
    EXPECT_TRUE(note->isVisibleTo(pane.get()));
}

TEST_F(AboutPaneTest, CancellingAPanelChangesNothingAndKeepsTheLastSentence) {
    // The first export leaves a sentence showing. Clearing both answers then makes each panel
    // count as cancelled.
    dialogs.saveAnswer = elsewhere.path() / "Backup.json";
    click("export");
    const auto shown = pane->transferResult();
    dialogs.saveAnswer.reset();
    dialogs.openAnswer.reset();
    const Settings before = rig.store->settings();
    click("export");
    click("import");
    // Three panels were asked for: the first export, and then the cancelled export and import.
    EXPECT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(pane->transferResult(), shown);
    EXPECT_EQ(rig.store->settings(), before);
}

TEST_F(AboutPaneTest, ABadImportChangesNothingAndShowsItsCautionThenAGoodOneReplacesIt) {
    rig.store->update([](Settings& s) { s.general.fetchesPublicIP = true; });
    const Settings before = rig.store->settings();
    // A name with markup in it is shown as it is written.
    const fs::path bad = elsewhere.path() / "<b>notes &amp; more.json";
    writeFile(bad, "not a settings document");
    ASSERT_TRUE(fs::is_regular_file(bad));
    dialogs.openAnswer = bad;
    click("import");
    // Imports finish on delivery, so the settings are compared only once the read is done.
    rig.deliver();
    EXPECT_EQ(rig.store->settings(), before);
    const std::string sentence =
        "<b>notes &amp; more.json is not a settings file Rezavodi can read. Your settings are unchanged.";
    EXPECT_EQ(pane->transferResult(), (TransferResult{sentence, true}));
    auto* caution = pane->findChild<SettingsCaution*>("transferResult");
    ASSERT_NE(caution, nullptr);
    EXPECT_EQ(caution->text().toStdString(), sentence);
    // Plain text format keeps the markup in the name from being interpreted.
    EXPECT_EQ(caution->label()->textFormat(), Qt::PlainText);

    // A default document apart from Fahrenheit.
    Settings imported;
    imported.general.temperatureUnit = TemperatureUnit::fahrenheit;
    const fs::path good = elsewhere.path() / "good.json";
    writeFile(good, imported.encode().value());
    dialogs.openAnswer = good;
    click("import");
    rig.deliver();
    EXPECT_EQ(rig.store->settings().general.temperatureUnit, TemperatureUnit::fahrenheit);
    // The import replaces the whole settings, not just the fields the file changed, so
    // fetchesPublicIP, set true above, reverts to its default false.
    EXPECT_FALSE(rig.store->settings().general.fetchesPublicIP);
    EXPECT_EQ(pane->transferResult(), (TransferResult{"Imported from good.json.", false}));
    // The success replaces the caution with a footnote under the same object name.
    EXPECT_EQ(pane->findChild<SettingsCaution*>("transferResult"), nullptr);
    ASSERT_NE(pane->findChild<SettingsFootnote*>("transferResult"), nullptr);
}

// The file is read and checked off the main thread: until then the settings
// are as they were, the pane says what it is doing and takes no second import;
// then the document takes their place and the pane says so. A pane closed
// meanwhile, without transfers of the window's to share, misses the sentence,
// not the import.
TEST_F(AboutPaneTest, AnImportIsReadOffTheMainThreadOneAtATime) {
    Settings imported;
    imported.general.temperatureUnit = TemperatureUnit::fahrenheit;
    const fs::path good = elsewhere.path() / "good.json";
    writeFile(good, imported.encode().value());
    const fs::path many = elsewhere.path() / "many.json";
    // 100,000 readouts, far over the limit, so this one is refused.
    writeFile(many, testing::documentWithReadouts(100'000));
    const Settings before = rig.store->settings();
    auto* button = pane->findChild<QPushButton*>("import");
    ASSERT_NE(button, nullptr);

    dialogs.openAnswer = good;
    click("import");
    // Right after the click, before any delivery, the import is still running: the button is
    // disabled, no result is shown and the store is untouched.
    EXPECT_TRUE(pane->isImporting());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(pane->transferResult(), std::nullopt);
    auto* importing = pane->findChild<SettingsFootnote*>("importing");
    ASSERT_NE(importing, nullptr);
    EXPECT_EQ(importing->text(), "Importing good.json…");
    EXPECT_EQ(rig.store->settings(), before);
    // Both a click on the disabled button and a direct call are ignored while the first import
    // runs.
    click("import");
    pane->importSettings();
    EXPECT_EQ(dialogs.requests().size(), 1u);  // no second panel while the first file is read

    // Delivery completes the import: the button comes back, the importing line goes, and the
    // result sentence appears.
    rig.deliver();
    EXPECT_FALSE(pane->isImporting());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(pane->findChild<QWidget*>("importing"), nullptr);
    EXPECT_EQ(pane->transferResult(), (TransferResult{"Imported from good.json.", false}));
    EXPECT_EQ(rig.store->settings().general.temperatureUnit, TemperatureUnit::fahrenheit);
    EXPECT_EQ(rig.reopen()->settings().general.temperatureUnit, TemperatureUnit::fahrenheit);  // written

    dialogs.openAnswer = many;
    // A refusal shows its caution but keeps the settings from the last import.
    click("import");
    rig.deliver();
    EXPECT_EQ(pane->transferResult(), (TransferResult{SettingsTransfer::tooManyReadoutsSentence("many.json"), true}));
    ASSERT_NE(pane->findChild<SettingsCaution*>("transferResult"), nullptr);
    EXPECT_EQ(rig.store->settings().general.temperatureUnit, TemperatureUnit::fahrenheit);

    // The import starts and then the pane is destroyed before delivery. The import still applies
    // once delivered.
    rig.store->resetToDefaults();
    dialogs.openAnswer = good;
    click("import");
    pane.reset();
    rig.deliver();
    EXPECT_EQ(rig.store->settings().general.temperatureUnit, TemperatureUnit::fahrenheit);
}

// While an unusable settings file could not be set aside, nothing is saved over
// it: an import is applied all the same, and says it was not saved, and why.
TEST_F(AboutPaneTest, AnImportWhileSavesAreHeldSaysItIsAppliedButNotSaved) {
    // Folders under the recovery names of the next seconds: neither a move nor a
    // copy can set the damaged file aside there.
    for (int64_t second = 1767225600; second <= 1767225602; ++second) {
        // A non-empty folder under each recovery name for the seconds the loop covers, so the
        // damaged file cannot be moved or copied aside under any of them.
        fs::create_directory(rig.folder.path() / SettingsFiles::recoveryName(second));
        writeFile(rig.folder.path() / SettingsFiles::recoveryName(second) / "keep", "x");
    }
    // A damaged settings file makes the reopened store fall back to defaults and keep a load
    // diagnostic. Since the file cannot be set aside, the store holds its saves.
    writeFile(rig.store->settingsFileURL(), "{ damaged");
    const auto held = rig.reopen();
    ASSERT_TRUE(held->loadDiagnostic());
    // The pane is rebuilt over the held store, replacing the one over rig.store.
    build(held.get());

    Settings imported;
    imported.general.temperatureUnit = TemperatureUnit::fahrenheit;
    writeFile(elsewhere.path() / "good.json", imported.encode().value());
    dialogs.openAnswer = elsewhere.path() / "good.json";
    click("import");
    rig.deliver();
    EXPECT_EQ(held->settings().general.temperatureUnit, TemperatureUnit::fahrenheit);
    // The damaged file is still exactly as written, so the applied import was not saved over it.
    EXPECT_EQ(testing::readFile(held->settingsFileURL()), "{ damaged");
    const std::string sentence =
        "Imported from good.json and applied, but not saved. The settings file Rezavodi could not use is still where "
        "it was, and nothing is saved over it until it can be set aside.";
    EXPECT_EQ(pane->transferResult(), (TransferResult{sentence, true}));
    auto* caution = pane->findChild<SettingsCaution*>("transferResult");
    ASSERT_NE(caution, nullptr);
    EXPECT_EQ(caution->text().toStdString(), sentence);
    // The held store is a local and is destroyed when the test body ends, before the fixture's
    // pane. So the pane has to go first.
    pane.reset();  // before the store it reads
}

TEST_F(AboutPaneTest, TheLocationIsTheSettingsFileAndShowInFinderRevealsIt) {
    // The location shows the settings file's full path in read-only text that can be selected with
    // the mouse.
    auto* location = pane->findChild<SelectableText*>("location");
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->text().toStdString(), rig.store->settingsFileURL().string());
    EXPECT_TRUE(location->isReadOnly());
    EXPECT_TRUE(location->textInteractionFlags() & Qt::TextSelectableByMouse);
    // Copied as it is: select it all and copy.
    location->selectAll();
    location->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), rig.store->settingsFileURL().string());
    // Heard as the other values: named by its title, the path its value.
    QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(location);
    ASSERT_NE(heard, nullptr);
    EXPECT_EQ(heard->role(), QAccessible::StaticText);
    EXPECT_EQ(heard->text(QAccessible::Name), "Location");
    EXPECT_EQ(heard->text(QAccessible::Value).toStdString(), rig.store->settingsFileURL().string());
    click("reveal");
    EXPECT_EQ(reveal.revealed(), std::vector<fs::path>{rig.store->settingsFileURL()});
}

TEST_F(AboutPaneTest, ResetAsksFirstAndOnlyAYesRestoresTheDefaults) {
    rig.store->update([](Settings& s) { s.general.fetchesPublicIP = true; });
    // An export first gives the pane a sentence, so the check at the end shows a reset does not
    // clear it.
    dialogs.saveAnswer = elsewhere.path() / "Backup.json";
    click("export");
    const Settings changed = rig.store->settings();

    // With "no" answered, the question was asked once and nothing changed.
    answer = false;
    click("resetAll");
    EXPECT_EQ(questions, std::vector<std::string>{"Restore every setting to its defaults?"});
    EXPECT_EQ(rig.store->settings(), changed);

    answer = true;
    click("resetAll");
    EXPECT_EQ(questions.size(), 2u);
    // The general group equals a default-constructed one. Comparing the whole settings with the
    // changed ones shows the reset took effect.
    EXPECT_EQ(rig.store->settings().general, GeneralSettings{});
    EXPECT_NE(rig.store->settings(), changed);
    EXPECT_EQ(rig.reopen()->settings(), rig.store->settings());  // written at once
    EXPECT_EQ(pane->transferResult(), (TransferResult{"Exported to Backup.json.", false}));  // left as it was
}

// The pane's own question, as a user meets it: a warning box whose every text is
// plain text, and Escape cancels.
TEST_F(AboutPaneTest, TheResetQuestionIsAPlainTextMessageBox) {
    AboutPane plain(SettingsPaneContext{.settings = rig.store.get(), .dialogs = &dialogs});
    plain.setAttribute(Qt::WA_DontShowOnScreen);
    plain.show();
    rig.store->update([](Settings& s) { s.general.fetchesPublicIP = true; });
    const Settings changed = rig.store->settings();
    bool asked = false;
    // The box runs its own loop; this zero timer fires inside it.
    QTimer::singleShot(0, [&] {
        // If no box is found, asked stays false and the check after the click fails.
        QMessageBox* box = testing::shownMessageBox();
        if (!box) return;
        asked = true;
        EXPECT_EQ(box->text(), "Restore every setting to its defaults?");
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        testing::expectPlainTexts(*box);
        // Escape answers the box as a cancel, so the settings stay as they were changed.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    auto* reset = plain.findChild<QPushButton*>("resetAll");
    ASSERT_NE(reset, nullptr);
    // The click returns only after the box's loop has ended.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(rig.store->settings(), changed);
}

TEST_F(AboutPaneTest, TheLoadDiagnosticIsACautionUnderResetOnlyWhenTheStoreLeftOne) {
    // A store that loaded cleanly has no diagnostic, so no caution exists under that name.
    EXPECT_EQ(pane->findChild<QWidget*>("loadDiagnostic"), nullptr);

    writeFile(rig.store->settingsFileURL(), "{ damaged");
    const auto damaged = rig.reopen();
    // The reopened store kept a diagnostic for the damaged file, and the rebuilt pane shows its
    // text verbatim.
    ASSERT_TRUE(damaged->loadDiagnostic());
    build(damaged.get());
    auto* caution = pane->findChild<SettingsCaution*>("loadDiagnostic");
    ASSERT_NE(caution, nullptr);
    EXPECT_EQ(caution->text().toStdString(), *damaged->loadDiagnostic());
    pane.reset();  // before the store it reads
}

// Saves held over a file the start could not set aside are released once a
// recovery name is free: the caution then says where the file went, not that it
// is still in place.
TEST_F(AboutPaneTest, TheLoadDiagnosticSaysWhereAHeldFileWentOnceASaveKeptIt) {
    std::vector<fs::path> obstacles;
    // The recovery names are blocked by non-empty folders, so the start cannot set the damaged
    // file aside and holds its saves.
    for (int64_t second = 1767225600; second <= 1767225602; ++second) {
        obstacles.push_back(rig.folder.path() / SettingsFiles::recoveryName(second));
        fs::create_directory(obstacles.back());
        writeFile(obstacles.back() / "keep", "x");
    }
    writeFile(rig.store->settingsFileURL(), "{ damaged");
    const auto held = rig.reopen();
    build(held.get());
    auto* caution = pane->findChild<SettingsCaution*>("loadDiagnostic");
    ASSERT_NE(caution, nullptr);
    EXPECT_NE(caution->text().indexOf("could not be set aside"), -1) << caution->text().toStdString();

    // Removing the obstacles frees a recovery name. The next save after the delay can then move
    // the file aside and write.
    for (const auto& obstacle : obstacles) fs::remove_all(obstacle);
    // An update schedules a save, and advancing the clock by one runs it. Delivery then lets the
    // pane refresh its caution.
    held->update([](Settings& s) { s.general.updateInterval = 6; });
    rig.time.advance(1);
    rig.deliver();
    caution = pane->findChild<SettingsCaution*>("loadDiagnostic");
    ASSERT_NE(caution, nullptr);
    ASSERT_TRUE(held->loadDiagnostic());
    EXPECT_EQ(caution->text().toStdString(), *held->loadDiagnostic());
    EXPECT_EQ(caution->text().indexOf("could not be set aside"), -1) << caution->text().toStdString();
    // The refreshed diagnostic names the recovery file the old settings went to, under the
    // settings.corrupt- prefix.
    EXPECT_NE(caution->text().indexOf("The old file was kept at settings.corrupt-"), -1) << caution->text().toStdString();
    EXPECT_EQ(testing::readFile(held->settingsFileURL()).has_value(), true);
    pane.reset();  // before the store it reads
}

// A backup an earlier start had to cut, and could not keep whole, is held by
// every later start: each one's caution says so, not only the first one's, and
// an import through the pane says what it left out as a caution too.
TEST_F(AboutPaneTest, EveryStartWhileACutBackupIsHeldSaysSo) {
    // Non-empty folders under each backup recovery name stop the cut backup from being kept whole
    // elsewhere.
    for (int64_t second = 1767225600; second <= 1767225602; ++second)
        fs::create_directories(rig.folder.path() / SettingsFiles::backupRecoveryName(second) / "keep");
    // 44 readouts over the limit. With the 256 named in the caution, that is 300, and the start
    // restoring from this backup drops the last 44.
    const std::string backup = testing::documentWithReadouts(MenuBarSettings::maximumItems + 44);
    writeFile(rig.store->backupURL(), backup);
    writeFile(rig.store->settingsFileURL(), "{ damaged");
    // The first reopen restores from the backup and cuts it. Flushing stands for its save at quit.
    rig.reopen()->flush();  // the start that cut it, and its save at quit
    const auto later = rig.reopen();
    build(later.get());
    auto* caution = pane->findChild<SettingsCaution*>("loadDiagnostic");
    ASSERT_NE(caution, nullptr);
    // A later start still reports the cut backup, in words about an earlier start.
    EXPECT_EQ(caution->text().toStdString(),
              "An earlier start restored the settings from the previous version. The previous version held more than "
              "256 readouts; those after the first 256 were dropped. The previous version could not be kept whole "
              "elsewhere, so it is left in place and not replaced until it can be.");

    // A document whose single colour is under a name one byte over the limit, so the import drops
    // it and says so.
    writeFile(elsewhere.path() / "colours.json",
              R"({"theme": {"metrics": {")" + std::string(ThemeSettings::maximumNameBytes + 1, 'n') + R"(": {"red": 1}}}})");
    dialogs.openAnswer = elsewhere.path() / "colours.json";
    click("import");
    rig.deliver();
    const std::string sentence = "Imported from colours.json. colours.json held 1 colour under a name longer than 256 "
                                 "bytes; it was dropped.";
    EXPECT_EQ(pane->transferResult(), (TransferResult{sentence, true}));
    auto* told = pane->findChild<SettingsCaution*>("transferResult");
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text().toStdString(), sentence);
    // The backup file is still the one written above, since it cannot be replaced until it is kept
    // whole elsewhere.
    EXPECT_TRUE(testing::readFile(later->backupURL()) == backup);
    pane.reset();  // before the store it reads
}

// A store that cannot save its document says why in the settings file's
// section, for as long as that lasts: a full reset clears it.
TEST_F(AboutPaneTest, WhySettingsCannotBeSavedIsACautionUntilTheyCanBe) {
    // A store that saved fine has no save problem, so no caution exists.
    EXPECT_EQ(pane->findChild<QWidget*>("saveProblem"), nullptr);

    // A hand-edited document that fits its file but, with one more digit, not
    // even compactly.
    const std::string handEdited = testing::documentWithColours(400);
    writeFile(rig.store->settingsFileURL(), handEdited);
    // The size limit is set to exactly the compact encoding of the hand-edited document, so one
    // more byte cannot be written.
    const std::size_t limit = Settings::decode(handEdited)->encodeCompact()->size();
    // A store over the same folder with that limit. The 0.4 matches the clock advance below that
    // lets its save run.
    auto tight = std::make_unique<SettingsStore>(*rig.mainQueue, *rig.saveQueue, rig.folder.path(), 0.4, limit);
    build(tight.get());
    EXPECT_EQ(pane->findChild<QWidget*>("saveProblem"), nullptr);  // nothing was saved yet

    // updateInterval 10 has one more digit than what the document held, so the encoding goes one
    // byte over the limit and the save fails.
    tight->update([](Settings& s) { s.general.updateInterval = 10; });
    rig.time.advance(0.4);
    ASSERT_TRUE(tight->saveProblem());
    auto* caution = pane->findChild<SettingsCaution*>("saveProblem");
    ASSERT_NE(caution, nullptr);
    EXPECT_EQ(caution->text().toStdString(), *tight->saveProblem());
    // The failed save left the hand-edited file exactly as it was.
    EXPECT_EQ(testing::readFile(tight->settingsFileURL()), handEdited);

    answer = true;
    // Answering yes resets to defaults, which encode small enough to save, so the save problem and
    // its caution go away.
    click("resetAll");
    EXPECT_EQ(tight->saveProblem(), std::nullopt);
    EXPECT_EQ(pane->findChild<QWidget*>("saveProblem"), nullptr);
    pane.reset();  // before the store it reads
}

class AboutPaneWithEngineTest : public AboutPaneTest {
protected:
    // The rig's engine starts from the pending snapshot, so the pane first shows an unavailable
    // note.
    AboutPaneWithEngineTest() : AboutPaneTest(SnapshotFixtures::pending()) {}
};

TEST_F(AboutPaneWithEngineTest, TheEnginesIdentityIsFollowedAndAFailureShowsItsNote) {
    auto* note = pane->findChild<UnavailableNote*>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->failure(), MetricFailure::pending());

    SystemSnapshot sampled = SnapshotFixtures::nominal();
    SystemInfoSnapshot identity = SnapshotFixtures::system();
    identity.computerName = "build-host";
    identity.osName = "Debian GNU/Linux";
    identity.osVersion = "12";
    identity.osBuild = "6.1.0-13-amd64";
    sampled.system = identity;
    // Loading a sampled snapshot with a different identity makes the engine publish it. The pane
    // picks it up on its queued refresh.
    rig.engine->loadFixture(sampled, SnapshotFixtures::history(60, 1), SnapshotFixtures::dayHistory(60));
    QCoreApplication::sendPostedEvents();  // the pane's queued refresh
    const auto texts = machineTexts();
    // Once the engine has a snapshot the note is removed, and the rows show the engine's computer
    // name and system line in place of the sample's.
    EXPECT_EQ(pane->findChild<UnavailableNote*>(), nullptr);
    for (const char* shown : {"build-host", "Debian GNU/Linux 12 (6.1.0-13-amd64)"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
}

// MARK: an import outlives its pane and its window

// The settings window's controller over real windows (offscreen), opening on
// About, with the file panels answered by the test.
class AboutImportAcrossPanesTest : public ::testing::Test {
protected:
    AboutImportAcrossPanesTest() {
        // The environment variable names the tab the controller opens on, here About.
        tab.set("about");
        SettingsWindowController::Services services;
        services.queue = rig.mainQueue.get();
        services.dialogs = &dialogs;
        // Each window the controller asks for is a real settings window, laid out but not shown on
        // screen.
        services.makeWindow = [](const SettingsPaneContext& context, SettingsTab first) {
            auto window = std::make_unique<SettingsWindow>(context, first);
            window->setAttribute(Qt::WA_DontShowOnScreen);
            return std::unique_ptr<SettingsWindowHost>(std::move(window));
        };
        controller =
            std::make_unique<SettingsWindowController>(*rig.store, nullptr, nullptr, nullptr, std::move(services));
        imported.general.temperatureUnit = TemperatureUnit::fahrenheit;
        writeFile(elsewhere.path() / "good.json", imported.encode().value());
        writeFile(elsewhere.path() / "many.json", testing::documentWithReadouts(MenuBarSettings::maximumItems + 1));
    }
    // The controller goes first, closing its window. Delivery then runs the deferred deletion of
    // closed windows while the rig's queue still exists.
    ~AboutImportAcrossPanesTest() override {
        controller.reset();
        rig.deliver();  // the closed windows go
    }

    // The controller's current window, or null once it was closed and let go.
    SettingsWindow* window() const { return dynamic_cast<SettingsWindow*>(controller->window()); }
    // Null while another pane is on show, since only the About pane is an AboutPane.
    AboutPane* about() const { return window() ? window()->findChild<AboutPane*>() : nullptr; }
    // Clicks the sidebar row for a pane, as a user would, to switch the pane on show.
    void choose(SettingsTab pane) { QTest::mouseClick(window()->rootView().row(pane), Qt::LeftButton); }
    void clickImport() {
        ASSERT_NE(about(), nullptr);
        QTest::mouseClick(about()->findChild<QPushButton*>("import"), Qt::LeftButton);
    }

    // What the About pane on show says of the transfers: the line of the import
    // under way and the last sentence, and whether Import… takes a click.
    struct Shown {
        std::optional<std::string> importing;
        std::optional<TransferResult> sentence;
        bool importTakesClicks = false;
        bool operator==(const Shown&) const = default;
        friend void PrintTo(const Shown& shown, std::ostream* os) {
            *os << "importing \"" << shown.importing.value_or("none") << "\", ";
            if (shown.sentence)
                PrintTo(*shown.sentence, os);
            else
                *os << "no sentence";
            *os << (shown.importTakesClicks ? ", Import… takes clicks" : ", Import… waits");
        }
    };
    // Reads the About pane on show, or gives an empty Shown when there is none. The result
    // sentence comes from whichever of footnote or caution carries the name transferResult, with
    // failed set to match.
    Shown shown() const {
        Shown seen;
        AboutPane* pane = about();
        if (!pane) return seen;
        if (auto* line = pane->findChild<SettingsFootnote*>("importing")) seen.importing = line->text().toStdString();
        if (auto* note = pane->findChild<SettingsFootnote*>("transferResult"))
            seen.sentence = TransferResult{note->text().toStdString(), false};
        if (auto* caution = pane->findChild<SettingsCaution*>("transferResult"))
            seen.sentence = TransferResult{caution->text().toStdString(), true};
        // The import button is assumed present on any About pane.
        seen.importTakesClicks = pane->findChild<QPushButton*>("import")->isEnabled();
        return seen;
    }

    // Set to "about" in the constructor before the controller is made.
    testing::EnvironmentVariable tab{SettingsWindowController::tabVariable};
    testing::SettingsStoreRig rig;
    testing::TemporaryDirectory elsewhere;
    FileDialogsFake dialogs;
    Settings imported;
    // Declared last, so it is destroyed first among the members, though the destructor already
    // resets it.
    std::unique_ptr<SettingsWindowController> controller;
};

// About → Import… → General → About: the new pane says the import is under way
// and Import… waits; when it ends, the pane on show says how. The same through a
// closed and reopened window, and for a refusal that ends while no window is
// open at all.
TEST_F(AboutImportAcrossPanesTest, ThePanesBuiltWhileAnImportRunsShowItAndThenHowItEnded) {
    // While running there is an importing line, no sentence, and a disabled button.
    const Shown running{"Importing good.json…", std::nullopt, false};
    controller->show();
    ASSERT_NE(about(), nullptr);
    dialogs.openAnswer = elsewhere.path() / "good.json";
    clickImport();
    EXPECT_EQ(shown(), running);

    choose(SettingsTab::general);
    // On General no About pane exists. Coming back builds a new one that picks up the running
    // import.
    EXPECT_EQ(about(), nullptr);
    choose(SettingsTab::about);
    EXPECT_EQ(shown(), running) << "the pane built anew";
    clickImport();
    // The disabled button and the direct call both start nothing, so only the first panel was ever
    // requested.
    about()->importSettings();
    EXPECT_EQ(dialogs.requests().size(), 1u) << "no second import while the first one runs";

    // Closed and opened again before the file was read.
    window()->close();
    // A new window after a close still shows the import under way, so the state lives beyond any
    // one window.
    controller->show();
    EXPECT_EQ(shown(), running) << "the pane of the new window";

    // Delivery finishes the read, and the window open at that moment shows how it ended.
    rig.deliver();
    EXPECT_EQ(shown(), (Shown{std::nullopt, TransferResult{"Imported from good.json.", false}, true}));
    EXPECT_EQ(rig.store->settings().general.temperatureUnit, TemperatureUnit::fahrenheit);
    choose(SettingsTab::general);
    // A pane built after the import ended still shows its sentence.
    choose(SettingsTab::about);
    EXPECT_EQ(shown(), (Shown{std::nullopt, TransferResult{"Imported from good.json.", false}, true}))
        << "how it ended stays until the next export or import";

    // A refusal that ends while the window is closed reaches the next About pane.
    dialogs.openAnswer = elsewhere.path() / "many.json";
    clickImport();
    window()->close();
    // The refusal finishes while no window is open. Delivery also deletes the closed window, so
    // the controller has none.
    rig.deliver();
    EXPECT_EQ(controller->window(), nullptr);
    controller->show();
    // The next window's About pane shows the refusal as a caution, with the button enabled again.
    EXPECT_EQ(shown(),
              (Shown{std::nullopt, TransferResult{SettingsTransfer::tooManyReadoutsSentence("many.json"), true}, true}));
    EXPECT_EQ(rig.store->settings().general.temperatureUnit, TemperatureUnit::fahrenheit) << "unchanged";
}

// MARK: long names and paths

// A name with no point to break a line at, longer than the pane is wide.
const std::string longName =
    "Rezavodi_settings_exported_from_the_office_workstation_before_the_reinstall_of_December_2026_v2.json";

// A text of the pane shown in full, within the pane: a label on one line that
// fits its width, or, for a wrapping one, lines that fit its width and all of
// them within its height, laid out here as a reader of the text would break
// them; a text field showing all its text without scrolling.
void expectShownWhole(QWidget* text, QWidget* viewport) {
    // The text's right edge, mapped into the viewport, must not pass the viewport's width.
    EXPECT_LE(text->mapTo(viewport, QPoint(text->width(), 0)).x(), viewport->width()) << "beyond the pane";
    if (auto* field = qobject_cast<QTextEdit*>(text)) {
        SCOPED_TRACE(field->toPlainText().toStdString());
        // No scroll range either way means the field shows all its text.
        EXPECT_EQ(field->verticalScrollBar()->maximum(), 0) << "lines out of sight";
        EXPECT_EQ(field->horizontalScrollBar()->maximum(), 0);
        return;
    }
    auto* label = qobject_cast<QLabel*>(text);
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->text().toStdString());
    const QRect contents = label->contentsRect();
    if (!label->wordWrap()) {
        // A label that does not wrap must fit its whole text on one line.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), contents.width());
        return;
    }
    // For a wrapping label the text is laid out again here at the label's width. Words longer than
    // the width break anywhere, as they would for a name with no spaces.
    QTextLayout layout(label->text(), label->font(), label);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(contents.width());
        // Half a pixel of slack allows for fractional widths against the label's whole-pixel
        // width.
        EXPECT_LE(line.naturalTextWidth(), contents.width() + 0.5);
        height += line.height();
    }
    layout.endLayout();
    // The lines' total height must fit the label's contents, or the last line is cut off.
    EXPECT_LE(height, contents.height() + 0.5) << "lines cut off at the bottom";
}

TEST(AboutPaneLongTextTest, LongNamesAndPathsWrapWithinTheWindowsPaneAtScaleOneAndTwo) {
    struct Rig {
        // The computer name goes into the engine's starting snapshot through a lambda called at
        // once, since the rig is made before the struct's body runs.
        explicit Rig(const std::string& computerName) : rig([&] {
            SystemSnapshot snapshot = SnapshotFixtures::nominal();
            SystemInfoSnapshot system = SnapshotFixtures::system();
            system.computerName = computerName;
            snapshot.system = system;
            return snapshot;
        }()) {}
        testing::SettingsStoreRig rig;
        testing::TemporaryDirectory elsewhere;
        FileDialogsFake dialogs;
        // Declared after rig, so the explicit reset at the end of each pass is what orders its
        // going.
        std::unique_ptr<SettingsStore> longStore;  // over a folder with a long name
    };
    using Act = std::function<std::string(Rig&, AboutPane&)>;  // returns the object name of the text to look at
    const auto click = [](AboutPane& pane, const char* name) {
        QTest::mouseClick(pane.findChild<QPushButton*>(name), Qt::LeftButton);
    };
    // Each case may give a long computer name or a long folder. Its action returns the object name
    // of the long text to check.
    const struct Case {
        const char* name;
        std::string computerName = "vm";
        bool longFolder = false;
        Act act;
    } cases[] = {
        {"a taken import", "vm", false,
         [&](Rig& r, AboutPane& pane) {
             writeFile(r.elsewhere.path() / longName, Settings{}.encode().value());
             r.dialogs.openAnswer = r.elsewhere.path() / longName;
             click(pane, "import");
             r.rig.deliver();
             EXPECT_EQ(pane.transferResult(), (TransferResult{"Imported from " + longName + ".", false}));
             return std::string("transferResult");
         }},
        {"a refused import, while it runs and when it ended", "vm", false,
         [&](Rig& r, AboutPane& pane) {
             writeFile(r.elsewhere.path() / longName, "not a settings document");
             r.dialogs.openAnswer = r.elsewhere.path() / longName;
             click(pane, "import");
             QApplication::processEvents();
             expectShownWhole(pane.findChild<SettingsFootnote*>("importing"),
                              pane.findChild<QScrollArea*>()->viewport());
             r.rig.deliver();
             EXPECT_TRUE(pane.transferResult() && pane.transferResult()->failed);
             return std::string("transferResult");
         }},
        {"an export", "vm", false,
         [&](Rig& r, AboutPane& pane) {
             r.dialogs.saveAnswer = r.elsewhere.path() / longName;
             click(pane, "export");
             EXPECT_EQ(pane.transferResult(), (TransferResult{"Exported to " + longName + ".", false}));
             return std::string("transferResult");
         }},
        {"an export into a folder that is not there", "vm", false,
         [&](Rig& r, AboutPane& pane) {
             r.dialogs.saveAnswer = r.elsewhere.path() / longName / longName;
             click(pane, "export");
             EXPECT_TRUE(pane.transferResult() && pane.transferResult()->failed);
             return std::string("transferResult");
         }},
        {"a settings file in a folder with a long name", "vm", true,
         [](Rig&, AboutPane&) { return std::string("location"); }},
        {"a computer with a long name", longName, false, [](Rig&, AboutPane&) { return std::string("machine"); }},
    };
    for (const Case& c : cases) {
        // At scale 2 the text is drawn at double resolution, so the last-line check also holds on
        // high-density screens.
        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(::testing::Message() << c.name << " @" << scale);
            // A fresh rig per case and scale, so no sentence or store carries over.
            Rig r(c.computerName);
            SettingsStore* store = r.rig.store.get();
            // A store over a folder with the long name, so the location shows a long path. Its
            // panes point to this store.
            if (c.longFolder) {
                const fs::path folder = r.elsewhere.path() / longName;
                fs::create_directory(folder);
                r.longStore = std::make_unique<SettingsStore>(*r.rig.mainQueue, *r.rig.saveQueue, folder);
                store = r.longStore.get();
            }
            auto window = std::make_unique<SettingsWindow>(
                SettingsPaneContext{.settings = store, .engine = r.rig.engine.get(), .dialogs = &r.dialogs},
                SettingsTab::about);
            window->setAttribute(Qt::WA_DontShowOnScreen);
            window->show();
            QApplication::processEvents();
            auto* pane = window->findChild<AboutPane*>();
            ASSERT_NE(pane, nullptr);
            const std::string object = c.act(r, *pane);
            QApplication::processEvents();

            auto* scroll = pane->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            QWidget* viewport = scroll->viewport();
            // Neither the pane's minimum width nor its actual width may exceed the viewport, so
            // long text wraps rather than widening the pane.
            EXPECT_LE(scroll->widget()->minimumSizeHint().width(), viewport->width()) << "the pane grew";
            EXPECT_LE(scroll->widget()->width(), viewport->width());

            // Every text of the pane on show, whole; the machine's values each on one line.
            for (QLabel* label : pane->findChildren<QLabel*>())
                if (label->isVisibleTo(pane) && !label->text().isEmpty()) expectShownWhole(label, viewport);
            const QList<QLabel*> values = pane->findChild<QWidget*>("machine")->findChildren<QLabel*>();
            for (const char* value : {"vm", "5 performance, 6 efficiency"}) {
                // With a long computer name, "vm" is not shown and is skipped.
                if (c.computerName != "vm" && std::string(value) == "vm") continue;
                const auto found = std::find_if(values.begin(), values.end(), [&](QLabel* label) {
                    return label->text().contains(QString::fromUtf8(value));
                });
                ASSERT_NE(found, values.end()) << value;
                // Machine values must each fit on one line.
                EXPECT_LE((*found)->fontMetrics().horizontalAdvance((*found)->text()), (*found)->contentsRect().width())
                    << value << " is cut";
            }
            // The settings file's path, which may be selected.
            auto* location = pane->findChild<QWidget*>("location");
            ASSERT_NE(location, nullptr);
            expectShownWhole(location, viewport);

            // The long text's last line is drawn.
            QWidget* holder = pane->findChild<QWidget*>(QString::fromStdString(object));
            ASSERT_NE(holder, nullptr);
            QWidget* text = holder;
            // A caution's text lives in its label, so that label is what is measured and drawn.
            if (auto* caution = qobject_cast<SettingsCaution*>(holder)) text = caution->label();
            if (object == "machine") {
                // For the machine case the long text is the label whose text is the whole long
                // name.
                const auto found = std::find_if(values.begin(), values.end(), [](QLabel* label) {
                    return label->text().toStdString() == longName;
                });
                ASSERT_NE(found, values.end()) << "the computer's name";
                text = *found;
            }
            if (auto* field = qobject_cast<QTextEdit*>(text)) {
                EXPECT_EQ(field->toPlainText().toStdString(), store->settingsFileURL().string());
                // A text field draws its text in its viewport, so that is what is rendered.
                text = field->viewport();
            }
            // At least two lines' height shows the long text wrapped.
            EXPECT_GE(text->height(), 2 * text->fontMetrics().height()) << "the long text is on one line";
            QImage image(text->size() * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            // The text is drawn into a transparent image. The lowest row with any ink marks where
            // the last line ends.
            text->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            int lastInk = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0) lastInk = y;
            // The last ink must fall within the bottom line's height, so the final line is drawn,
            // not clipped.
            EXPECT_GT(lastInk, image.height() - text->fontMetrics().height() * scale) << "its last line is not drawn";
            // The window and its panes go before the long store they point to.
            window.reset();
            r.longStore.reset();
        }
    }
}

}  // namespace
}  // namespace corvane
