/*
 * Drives the executable's --render command as a separate process through /bin/sh, each run inside
 * a temporary working folder with the display variables removed. Each test then checks the exit
 * status, standard output, standard error and the PNG files left on disk. Refusals must exit 2 and
 * touch nothing; write failures exit 1 and are listed on standard error after the written paths
 * and the summary; a clean run exits 0. The pictures are loaded through QImage and compared by
 * size, by count of differing pixels and by the transparency of their corners.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "tests/Render/RefusalCases.h"
#include "tests/Support/QtTestApplication.h"
#include "tests/Rezavodi/RunProgram.h"
#include "tests/Support/TemporaryDirectory.h"
#include "tests/Support/TextLines.h"

namespace corvane {
namespace {

using testing::ProgramResult;

// The executable's render command, run in a fresh working folder with no display.
class RenderCommandTest : public ::testing::Test {
protected:
    // Without the executable's path compiled in, every test here is skipped instead of run against
    // nothing.
    void SetUp() override {
#ifndef REZAVODI_EXECUTABLE
        GTEST_SKIP() << "the executable is not part of this build";
#endif
    }

    // Runs the executable with its working folder set to `folder`, with no display
    // and a platform that would need one: the command must choose its own.
    ProgramResult renderIn(const std::filesystem::path& folder, std::vector<std::string> words) {
#ifdef REZAVODI_EXECUTABLE
        // The script changes into $1 (the folder), shifts it off, and execs $0 (the executable)
        // with what remains, so relative --out values resolve under `folder`. For example, folder
        // /tmp/t and words {"menuBar"} run the executable as `--render menuBar` inside /tmp/t.
        std::vector<std::string> arguments{"-c", "cd \"$1\" && shift && exec \"$0\" \"$@\"", REZAVODI_EXECUTABLE,
                                           folder.string(), "--render"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        // QT_QPA_PLATFORM asks for xcb while DISPLAY and WAYLAND_DISPLAY are removed (nullopt), so
        // xcb could not start. LC_ALL=C keeps system error texts such as "Is a directory" in the
        // exact English the tests compare against.
        return testing::runProgram("/bin/sh", arguments,
                                   {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", std::nullopt},
                                    {"WAYLAND_DISPLAY", std::nullopt}, {"LC_ALL", "C"}});
#else
        (void)folder;
        (void)words;
        // SetUp skips before any test body runs, so this default result only keeps the function
        // compiling.
        return {};
#endif
    }

    // Lists a folder's direct children in directory_iterator's unspecified order; callers only
    // count them or test for emptiness, so the order does not matter.
    static std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path());
        return found;
    }

    // A fresh empty folder per test, used as the working folder of every run.
    testing::TemporaryDirectory temporary;
};

TEST_F(RenderCommandTest, RefusalsWriteTheirTextAndExitTwoBeforeDrawing) {
    // Each refusal case carries its words and the exact message expected. The trace shows the
    // words bracketed, as [menuBar][--scale], so an empty word still shows as [].
    for (const auto& c : testing::refusalCases()) {
        std::string trace;
        for (const auto& word : c.words) trace += "[" + word + "]";
        SCOPED_TRACE(trace);
        const ProgramResult result = renderIn(temporary.path(), c.words);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, c.message + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(entries(temporary.path()).empty());  // no folder, no picture
    }
}

// Request order is surface first, then light before dark, within the single scenario and scale:
// settings light, settings dark, panel light, panel dark, widget light, widget dark.
TEST_F(RenderCommandTest, EveryFailureIsListedInRequestOrder) {
    // Folders standing where two pictures would go: those fail, the others are
    // written and listed, and the failures follow the summary in request order.
    const auto folder = temporary.path() / "a/c";
    // a/b must exist on disk for a/b/../c/ to resolve to a/c. The expected paths use that resolved
    // folder, with no trailing slash.
    std::filesystem::create_directories(temporary.path() / "a/b");
    // Directories bearing the names of two of the six pictures make exactly those two writes fail
    // with "Is a directory".
    std::filesystem::create_directories(folder / "settings-pending-light@1x.png");
    std::filesystem::create_directories(folder / "panel-pending-dark@1x.png");
    const ProgramResult result =
        renderIn(temporary.path(), {"settings", "panel", "desktopWidget", "--scenario", "pending", "--light",
                                    "--dark", "--scale", "1", "--out", "a/b/../c/"});
    // Status 1 means some pictures failed while others were written; standard output lists only
    // the four written files, and the summary counts 4.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, (folder / "settings-pending-dark@1x.png").string() + "\n" +
                              (folder / "panel-pending-light@1x.png").string() + "\n" +
                              (folder / "desktop-widget-pending-light@1x.png").string() + "\n" +
                              (folder / "desktop-widget-pending-dark@1x.png").string() + "\n\nwrote 4 image(s) to " +
                              folder.string() + "\n");
    EXPECT_EQ(result.err, "FAILED settings-pending-light@1x.png: couldn't write '" +
                              (folder / "settings-pending-light@1x.png").string() +
                              "': Is a directory\n"
                              "FAILED panel-pending-dark@1x.png: couldn't write '" +
                              (folder / "panel-pending-dark@1x.png").string() + "': Is a directory\n");
    // The four pictures and the two folders, which stay as they were.
    EXPECT_EQ(entries(folder).size(), 6u);
    // The blocking folder stays empty: the failed write put nothing inside it.
    EXPECT_TRUE(std::filesystem::is_empty(folder / "panel-pending-dark@1x.png"));
}

// Makes sure the application object exists, then loads a PNG. A missing or unreadable file gives a
// null QImage of size 0×0, which the callers' size checks then reject.
QImage picture(const std::filesystem::path& file) {
    qtTestApplication();
    QImage image;
    image.load(QString::fromStdString(file.string()), "PNG");
    return image;
}

// How many pixels two pictures of one size differ in.
int pixelsDiffering(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as differing everywhere, by the sum of both areas, so a
    // check for zero difference fails. For example, 10×2 against 10×3 gives 20 + 30 = 50.
    if (a.size() != b.size()) return a.width() * a.height() + b.width() * b.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The five scenarios in the order a default run writes them.
constexpr const char* kScenarios[] = {"nominal", "underLoad", "charging", "degraded", "pending"};

// One picture of a default run: "<surface>-<scenario>-<appearance>@<scale>x.png".
std::filesystem::path pictureFile(const std::filesystem::path& folder, const std::string& surface,
                                  const char* scenario, const char* appearance, int scale) {
    return folder / (surface + "-" + scenario + "-" + appearance + "@" + std::to_string(scale) + "x.png");
}

// What a default run of one surface prints: its twenty files in request order, then the summary.
std::string defaultListing(const std::filesystem::path& folder, const std::string& surface) {
    std::string listing;
    // The nesting follows the request order: scenario outermost, then light before dark, then
    // scale 1 before 2, making 5 × 2 × 2 = 20 lines.
    for (const char* scenario : kScenarios)
        for (const char* appearance : {"light", "dark"})
            for (int scale : {1, 2}) listing += pictureFile(folder, surface, scenario, appearance, scale).string() + "\n";
    // A blank line separates the listing from the summary line.
    return listing + "\nwrote 20 image(s) to " + folder.string() + "\n";
}

TEST_F(RenderCommandTest, MenuBarWritesItsTwentyFiles) {
    const ProgramResult result = renderIn(temporary.path(), {"menuBar"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    // With no --out option, the pictures go to a folder named render inside the working folder.
    const auto folder = temporary.path() / "render";
    EXPECT_EQ(result.out, defaultListing(folder, "menu-bar"));
    EXPECT_EQ(entries(folder).size(), 20u);

    for (const char* scenario : kScenarios) {
        SCOPED_TRACE(scenario);
        const auto file = [&](const char* appearance, int scale) {
            return picture(pictureFile(folder, "menu-bar", scenario, appearance, scale));
        };
        const QImage light1 = file("light", 1), light2 = file("light", 2);
        const QImage dark1 = file("dark", 1), dark2 = file("dark", 2);
        for (const QImage* image : {&light1, &dark1}) {
            // At scale 1 the strip is exactly 24 pixels high and at least as wide as it is high.
            EXPECT_EQ(image->height(), 24);
            EXPECT_GE(image->width(), 24);
        }
        for (const QImage* image : {&light2, &dark2}) EXPECT_EQ(image->height(), 48);
        // Twice the logical width, give or take the rounding of a fractional width.
        EXPECT_LE(std::abs(light2.width() - 2 * light1.width()), 1);
        EXPECT_EQ(light1.size(), dark1.size());
        // Light and dark differ across the strip, not just in a corner.
        EXPECT_GT(pixelsDiffering(light1, dark1), light1.width() * light1.height() / 2);
        // The top-left pixel also differs, so the background itself follows the appearance.
        EXPECT_NE(light1.pixel(0, 0), dark1.pixel(0, 0));
    }
}

TEST_F(RenderCommandTest, PanelWritesItsTwentyFiles) {
    const ProgramResult result = renderIn(temporary.path(), {"panel"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const auto folder = temporary.path() / "render";
    EXPECT_EQ(result.out, defaultListing(folder, "panel"));
    EXPECT_EQ(entries(folder).size(), 20u);

    for (const char* scenario : kScenarios) {
        SCOPED_TRACE(scenario);
        const auto file = [&](const char* appearance, int scale) {
            return picture(pictureFile(folder, "panel", scenario, appearance, scale));
        };
        const QImage light1 = file("light", 1), light2 = file("light", 2);
        const QImage dark1 = file("dark", 1), dark2 = file("dark", 2);
        // The panel's width times the scale; the height its content's, scaled alike.
        for (const QImage* image : {&light1, &dark1}) {
            // At scale 1 the width is exactly 380 pixels; the height is only bounded from below
            // because it follows the content.
            EXPECT_EQ(image->width(), 380);
            EXPECT_GT(image->height(), 250);
        }
        for (const QImage* image : {&light2, &dark2}) EXPECT_EQ(image->width(), 760);
        // The content height may round at scale 2, so one pixel of slack is allowed, unlike the
        // exact widths.
        EXPECT_LE(std::abs(light2.height() - 2 * light1.height()), 1);
        EXPECT_EQ(light1.size(), dark1.size());
        EXPECT_EQ(light2.size(), dark2.size());
        EXPECT_GT(pixelsDiffering(light1, dark1), light1.width() * light1.height() / 2);
        // The glass card's corners are left transparent.
        EXPECT_EQ(light1.pixelColor(0, 0).alpha(), 0);
        // The opposite corner is checked on the dark picture at scale 2, so the two checks cover
        // both appearances and both scales.
        EXPECT_EQ(dark2.pixelColor(dark2.width() - 1, dark2.height() - 1).alpha(), 0);
    }
}

TEST_F(RenderCommandTest, DesktopWidgetWritesItsTwentyFiles) {
    const ProgramResult result = renderIn(temporary.path(), {"desktopWidget"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const auto folder = temporary.path() / "render";
    EXPECT_EQ(result.out, defaultListing(folder, "desktop-widget"));
    EXPECT_EQ(entries(folder).size(), 20u);

    // Records the scale-1 light height of each scenario, for the comparison after the loop.
    std::map<std::string, int> heights;
    for (const char* scenario : kScenarios) {
        SCOPED_TRACE(scenario);
        const auto file = [&](const char* appearance, int scale) {
            return picture(pictureFile(folder, "desktop-widget", scenario, appearance, scale));
        };
        const QImage light1 = file("light", 1), light2 = file("light", 2);
        const QImage dark1 = file("dark", 1), dark2 = file("dark", 2);
        // The stored width of the render settings, 220, times the scale.
        for (const QImage* image : {&light1, &dark1}) EXPECT_EQ(image->width(), 220);
        for (const QImage* image : {&light2, &dark2}) EXPECT_EQ(image->width(), 440);
        EXPECT_LE(std::abs(light2.height() - 2 * light1.height()), 1);
        EXPECT_EQ(light1.size(), dark1.size());
        EXPECT_GT(pixelsDiffering(light1, dark1), light1.width() * light1.height() / 2);
        // The card's rounded corners are left transparent.
        EXPECT_EQ(light1.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(dark2.pixelColor(dark2.width() - 1, dark2.height() - 1).alpha(), 0);
        heights[scenario] = light1.height();
    }
    // A collecting widget is as high as one with its readings.
    EXPECT_EQ(heights["pending"], heights["nominal"]);
}

TEST_F(RenderCommandTest, SettingsWritesItsTwentyFiles) {
    const ProgramResult result = renderIn(temporary.path(), {"settings"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const auto folder = temporary.path() / "render";
    EXPECT_EQ(result.out, defaultListing(folder, "settings"));
    EXPECT_EQ(entries(folder).size(), 20u);

    for (const char* scenario : kScenarios) {
        SCOPED_TRACE(scenario);
        const auto file = [&](const char* appearance, int scale) {
            return picture(pictureFile(folder, "settings", scenario, appearance, scale));
        };
        const QImage light1 = file("light", 1), light2 = file("light", 2);
        const QImage dark1 = file("dark", 1), dark2 = file("dark", 2);
        // The window's content size, 760 × 588, times the scale.
        for (const QImage* image : {&light1, &dark1}) EXPECT_EQ(image->size(), QSize(760, 588));
        for (const QImage* image : {&light2, &dark2}) EXPECT_EQ(image->size(), QSize(1520, 1176));
        EXPECT_GT(pixelsDiffering(light1, dark1), light1.width() * light1.height() / 2);
        // The glass card's corners are left transparent.
        EXPECT_EQ(light1.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(dark2.pixelColor(dark2.width() - 1, dark2.height() - 1).alpha(), 0);
    }
}

// Each run renders one nominal light picture at scale 1 into its own output folder, so the four
// pictures never overwrite one another.
TEST_F(RenderCommandTest, WidgetOptionsShapeTheDesktopWidget) {
    const std::vector<std::string> one{"desktopWidget", "--scenario", "nominal", "--light", "--scale", "1"};
    // The extra options go before --out. A failed run is reported but still returns the loaded
    // picture, which is then null, and the later size checks fail.
    const auto run = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> words = one;
        words.insert(words.end(), extra.begin(), extra.end());
        words.insert(words.end(), {"--out", out});
        const ProgramResult result = renderIn(temporary.path(), words);
        EXPECT_EQ(result.status, 0) << result.err;
        return picture(temporary.path() / out / "desktop-widget-nominal-light@1x.png");
    };
    const QImage plain = run({}, "plain");
    const QImage oneModule = run({"--modules", "cpu"}, "cpu");
    const QImage expanded = run({"--expanded"}, "expanded");
    const QImage history = run({"--expanded", "--history"}, "history");
    ASSERT_FALSE(plain.isNull());
    // One module makes the widget more than 40 pixels shorter, --expanded more than 40 taller, and
    // --history more than 60 taller again, while the width stays 220.
    EXPECT_LT(oneModule.height(), plain.height() - 40);
    EXPECT_GT(expanded.height(), plain.height() + 40);
    EXPECT_GT(history.height(), expanded.height() + 60);
    for (const QImage* image : {&oneModule, &expanded, &history}) EXPECT_EQ(image->width(), 220);
}

TEST_F(RenderCommandTest, OpenExpandsPanelSectionsAndWidgetOptionsLeaveThePanelAlone) {
    const std::vector<std::string> one{"panel", "--scenario", "nominal", "--light", "--scale", "1"};
    const auto run = [&](std::vector<std::string> extra, const std::string& out) {
        std::vector<std::string> words = one;
        words.insert(words.end(), extra.begin(), extra.end());
        words.insert(words.end(), {"--out", out});
        const ProgramResult result = renderIn(temporary.path(), words);
        EXPECT_EQ(result.status, 0) << result.err;
        return picture(temporary.path() / out / "panel-nominal-light@1x.png");
    };
    const QImage plain = run({}, "plain");
    const QImage cpu = run({"--open", "cpu"}, "cpu");
    const QImage both = run({"--open", "cpu,memory"}, "both");
    // A repeated --open in the reverse order must match the comma list pixel for pixel, so neither
    // the form nor the naming order changes the picture.
    const QImage repeated = run({"--open", "memory", "--open", "cpu"}, "repeated");
    const QImage widget = run({"--modules", "cpu", "--expanded", "--history"}, "widget");
    ASSERT_FALSE(plain.isNull());
    EXPECT_GT(cpu.height(), plain.height() + 100);
    // Both sections open at once, although a click in the panel opens only one.
    EXPECT_GT(both.height(), cpu.height() + 100);
    EXPECT_EQ(pixelsDiffering(both, repeated), 0);
    // --modules, --expanded and --history shape the desktop widget only.
    EXPECT_EQ(pixelsDiffering(plain, widget), 0);
}

TEST_F(RenderCommandTest, TintChangesTheReadoutsColours) {
    // The plain run has no --out and writes into render; the tinted run adds --tint 1,0,0 and
    // writes into tinted. Both pictures therefore exist side by side.
    const std::vector<std::string> one{"menuBar", "--scenario", "underLoad", "--light", "--scale", "2"};
    std::vector<std::string> tinted = one;
    tinted.insert(tinted.end(), {"--tint", "1,0,0", "--out", "tinted"});
    ASSERT_EQ(renderIn(temporary.path(), one).status, 0);
    ASSERT_EQ(renderIn(temporary.path(), tinted).status, 0);
    const QImage plain = picture(temporary.path() / "render" / "menu-bar-underLoad-light@2x.png");
    const QImage red = picture(temporary.path() / "tinted" / "menu-bar-underLoad-light@2x.png");
    ASSERT_FALSE(plain.isNull());
    ASSERT_EQ(red.size(), plain.size());
    // More than 100 pixels must change with the tint.
    EXPECT_GT(pixelsDiffering(plain, red), 100);
    // The tinted picture has strongly red pixels where the plain one has none.
    const auto reddish = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as strongly red when its red channel is above 180 and both green
                // and blue are below 90.
                count += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        return count;
    };
    EXPECT_GT(reddish(red), reddish(plain) + 50);
}

// Scales 1 and 1.5 share the integer part 1 and so one file name. Both renders are listed and
// counted in the summary, but the folder ends up holding one file.
TEST_F(RenderCommandTest, ScalesWithOneIntegerPartWriteOneFile) {
    const ProgramResult result =
        renderIn(temporary.path(), {"menuBar", "--scenario", "nominal", "--dark", "--scale", "1", "--scale", "1.5",
                                    "--out", "shots"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto file = temporary.path() / "shots" / "menu-bar-nominal-dark@1x.png";
    EXPECT_EQ(result.out, file.string() + "\n" + file.string() + "\n\nwrote 2 image(s) to " +
                              (temporary.path() / "shots").string() + "\n");
    EXPECT_EQ(entries(temporary.path() / "shots").size(), 1u);
    // 36 is the 24-pixel strip at scale 1.5.
    EXPECT_EQ(picture(file).height(), 36);  // the later picture replaced the earlier one
}

TEST_F(RenderCommandTest, OutputFolderThatIsAFileFailsEveryPicture) {
    // A regular file named shots stands where the output folder would have to be created.
    testing::writeFile(temporary.path() / "shots", "not a folder");
    const ProgramResult result =
        renderIn(temporary.path(), {"menuBar", "--scenario", "pending", "--scale", "1", "--out", "shots"});
    EXPECT_EQ(result.status, 1);
    const std::string folder = (temporary.path() / "shots").string();
    // Nothing is listed, yet the summary still names the folder, with a count of 0.
    EXPECT_EQ(result.out, "\nwrote 0 image(s) to " + folder + "\n");
    const std::string reason = "couldn't create directory '" + folder + "': a file of that name exists\n";
    EXPECT_EQ(result.err, "FAILED menu-bar-pending-light@1x.png: " + reason +
                              "FAILED menu-bar-pending-dark@1x.png: " + reason);
    // The file that blocked the folder keeps its content.
    EXPECT_EQ(testing::readFile(temporary.path() / "shots"), "not a folder");
}

TEST_F(RenderCommandTest, OutputFolderThatCannotBeCreatedFailsEveryPicture) {
    // An empty file named file makes file/shots impossible to create, because its parent is not a
    // directory.
    testing::writeFile(temporary.path() / "file", "");
    const ProgramResult result = renderIn(
        temporary.path(), {"menuBar", "--scenario", "nominal", "--light", "--scale", "2", "--out", "file/shots"});
    EXPECT_EQ(result.status, 1);
    const std::string folder = (temporary.path() / "file" / "shots").string();
    EXPECT_EQ(result.out, "\nwrote 0 image(s) to " + folder + "\n");
    EXPECT_EQ(result.err, "FAILED menu-bar-nominal-light@2x.png: couldn't create directory '" + folder +
                              "': Not a directory\n");  // the command runs in the C locale here
}

// ".." after a link is the link target's parent, as the system resolves it, not
// the folder beside the link that dropping "link/.." from the text would give.
TEST_F(RenderCommandTest, OutputFolderIsResolvedOnDiskThroughLinks) {
    const auto root = temporary.path();
    std::filesystem::create_directories(root / "x" / "y" / "deep");
    // deeplink points to x/y/deep, so on disk deeplink/.. is x/y and the pictures land in
    // x/y/pictures. Removing "deeplink/.." from the text would give root/pictures instead, which
    // must not exist.
    std::filesystem::create_directory_symlink(root / "x" / "y" / "deep", root / "deeplink");
    const ProgramResult result = renderIn(
        root, {"menuBar", "--scenario", "nominal", "--light", "--scale", "1", "--out", "deeplink/../pictures"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto folder = root / "x" / "y" / "pictures";
    const auto file = folder / "menu-bar-nominal-light@1x.png";
    EXPECT_EQ(result.out, file.string() + "\n\nwrote 1 image(s) to " + folder.string() + "\n");
    EXPECT_EQ(picture(file).height(), 24);
    EXPECT_FALSE(std::filesystem::exists(root / "pictures"));
}

// Every byte the command prints is either ours or cleaned: a folder name from the
// command line cannot send escapes, ring the bell or break a line of its output.
TEST_F(RenderCommandTest, FolderNamesAreShownWithoutControlCharacters) {
    // U+FFFD, the replacement character that each control byte is printed as in the expected
    // output.
    const std::string r = "\uFFFD";
    const auto root = temporary.path();
    // An empty file whose name holds an escape sequence, so creating a folder beneath it fails
    // with "Not a directory".
    testing::writeFile(root / "plain\x1B[2J", "");
    struct Case {
        const char* name;
        std::string out;
        int status;
        std::string shownFolder;  // how the folder appears in the output, under the working folder
        std::string reason;       // the FAILED line's reason, or none when the picture is written
    };
    // The cases cover escape, bell and carriage return in a written folder, a line feed, and a
    // failure whose message also shows the name. On disk each folder keeps its raw bytes; only the
    // printed form is replaced.
    const Case cases[] = {
        {"written", "sh\x1B]0;x\aots\r", 0, "sh" + r + "]0;x" + r + "ots" + r, ""},
        {"line feed", "two\nlines", 0, "two" + r + "lines", ""},
        {"failed", "plain\x1B[2J/shots", 1, "plain" + r + "[2J/shots", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult result =
            renderIn(root, {"menuBar", "--scenario", "nominal", "--light", "--scale", "1", "--out", c.out});
        EXPECT_EQ(result.status, c.status);
        // The expected text joins the working folder and the cleaned name with a slash.
        const std::string folder = root.string() + "/" + c.shownFolder;
        // An empty reason marks a case that writes its picture.
        if (c.reason.empty()) {
            EXPECT_EQ(result.out, folder + "/menu-bar-nominal-light@1x.png\n\nwrote 1 image(s) to " + folder + "\n");
            EXPECT_EQ(result.err, "");
            // The file is looked up under the raw name, proving that the cleaning changes only
            // what is printed.
            EXPECT_TRUE(std::filesystem::is_regular_file(root / c.out / "menu-bar-nominal-light@1x.png"));
        } else {
            EXPECT_EQ(result.out, "\nwrote 0 image(s) to " + folder + "\n");
            EXPECT_EQ(result.err, "FAILED menu-bar-nominal-light@1x.png: couldn't create directory '" + folder +
                                      "': " + c.reason + "\n");
        }
    }
}

}  // namespace
}  // namespace corvane
