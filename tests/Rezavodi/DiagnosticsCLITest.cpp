#include <gtest/gtest.h>

#include "Rezavodi/App/ApplicationMain.h"

#include "tests/Support/TextLines.h"

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"
#include "CorvaneKit/Platform/Linux/LinuxSMCUserClient.h"
#include "CorvaneKit/Platform/Linux/LinuxThermalPressureSource.h"
#include "CorvaneKit/Probe/MetricProbe.h"
#include "tests/Probe/CommaLocale.h"
#include "tests/Rezavodi/RunProgram.h"
#include "tests/Support/EmptyRootSources.h"
#include "tests/Support/MacOnlyWords.h"
#include "tests/Support/TemporaryDirectory.h"

// Read by the leak checker of sanitizer builds: glibc's own allocation under LOCPATH.
extern "C" const char* __lsan_default_suppressions() { return corvane::testing::leakSuppressions; }

namespace corvane {
namespace {

using testing::ProgramResult;

const std::string kRule = "────────────────────────────────────────────────────────────────────";
const std::string kKnown = "cpu, memory, gpu, network, disk, power, thermal, processes, system";

class DiagnosticsCLITest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef REZAVODI_EXECUTABLE
        GTEST_SKIP() << "the executable is not part of this build";
#endif
    }

    static ProgramResult rezavodi(const std::vector<std::string>& arguments,
                                  std::map<std::string, std::optional<std::string>> environment = {}) {
#ifdef REZAVODI_EXECUTABLE
        environment.try_emplace("LC_ALL", "C");
        return testing::runProgram(REZAVODI_EXECUTABLE, arguments, environment);
#else
        (void)arguments;
        (void)environment;
        return {};
#endif
    }

    static std::string golden(const char* name) {
        return testing::slurp(std::string(CORVANE_TEST_FIXTURES) + "/" + name);
    }
};

using testing::occurrences;
using testing::splitLines;

// The collector of each reported block, in report order.
std::vector<std::string> blockNames(const std::string& report) {
    static const std::regex blockLine(R"(^\[([a-z]+)\]  [0-9]+\.[0-9]{2} ms$)");
    std::vector<std::string> names;
    std::smatch match;
    for (const auto& line : splitLines(report))
        if (std::regex_match(line, match, blockLine)) names.push_back(match[1]);
    return names;
}

// The frame every printed report has: header first, closing rule, and the extra
// line feed that printing adds.
void expectFrame(const ProgramResult& result) {
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out.rfind("Rezavodi metric probe\ncollectors: ", 0), 0u) << result.out;
    const std::string ending = "\n\n" + kRule + "\n\n";
    ASSERT_GE(result.out.size(), ending.size());
    EXPECT_EQ(result.out.substr(result.out.size() - ending.size()), ending);
}

TEST_F(DiagnosticsCLITest, HelpMatchesTheGoldenCopy) {
    const std::string expected = golden("help.txt");
    ASSERT_FALSE(expected.empty());
    for (const char* word : {"--help", "-h"}) {
        SCOPED_TRACE(word);
        const ProgramResult result = rezavodi({word, "--probe", "ignored"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, expected);
        EXPECT_EQ(result.err, "");
    }
}

// Any first word that is not a command starts the application. Without a display
// it cannot: one line on standard error names what works instead, with status 1,
// and nothing is sampled or written.
TEST_F(DiagnosticsCLITest, WithoutACommandWordTheApplicationNeedsADisplay) {
    const std::vector<std::vector<std::string>> cases{
        {}, {"--HELP"}, {"-H"}, {"cpu", "--probe"}, {"probe"}, {""},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.front());
        const ProgramResult result = rezavodi(arguments, {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
#ifndef REZAVODI_HAS_APPLICATION
        // A build without the interface says so and gives the help instead.
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(golden("help.txt")), std::string::npos);
        continue;
#endif
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(ApplicationMain::noDisplayMessage) + "\n");
        EXPECT_NE(result.err.find("--probe"), std::string::npos);
        EXPECT_NE(result.err.find("--render"), std::string::npos);
    }
#ifdef REZAVODI_HAS_APPLICATION
    // A display name that is set but empty is no display either.
    const ProgramResult empty = rezavodi({}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, std::string(ApplicationMain::noDisplayMessage) + "\n");
#endif
}

// A Wayland session without its X11 layer has a display, but not one the strip
// can run on: the line says that X11 through XWayland is what is missing, and
// still names what works without it.
TEST_F(DiagnosticsCLITest, AWaylandSessionWithoutXWaylandIsToldX11IsNeeded) {
#ifndef REZAVODI_HAS_APPLICATION
    GTEST_SKIP() << "the application is not part of this build";
#endif
    for (const std::optional<std::string>& display : {std::optional<std::string>(), std::optional<std::string>("")}) {
        SCOPED_TRACE(display ? "DISPLAY empty" : "DISPLAY unset");
        const ProgramResult result =
            rezavodi({}, {{"DISPLAY", display}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", std::nullopt}});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, std::string(ApplicationMain::noXWaylandMessage) + "\n");
        EXPECT_NE(result.err.find("XWayland"), std::string::npos);
        EXPECT_EQ(result.err.find("neither"), std::string::npos);
        EXPECT_NE(result.err.find("--probe"), std::string::npos);
        EXPECT_NE(result.err.find("--render"), std::string::npos);
    }
}

// Wayland desktops often name their own platform in QT_QPA_PLATFORM, and a user
// may name X11's: without an X11 display the line is the same whatever it names,
// where Qt would abort looking for that platform's plugin or display.
TEST_F(DiagnosticsCLITest, WithoutX11TheLineIsTheSameWhateverQtPlatformIsNamed) {
#if !defined(REZAVODI_HAS_APPLICATION) || !defined(REZAVODI_EXECUTABLE)
    GTEST_SKIP() << "the application is not part of this build";
#else
    // Folders of its own, should a fault let the monitor start after all.
    const testing::TemporaryDirectory home;
    const std::optional<std::string> platforms[] = {std::nullopt, "", "xcb", "wayland", "offscreen", "wayland;xcb"};
    struct Session {
        const char* what;
        std::optional<std::string> waylandDisplay;
        std::string_view line;
    };
    const Session sessions[] = {
        {"no display at all", std::nullopt, ApplicationMain::noDisplayMessage},
        {"Wayland without XWayland", "wayland-0", ApplicationMain::noXWaylandMessage},
    };
    for (const auto& session : sessions) {
        for (const auto& platform : platforms) {
            SCOPED_TRACE(std::string(session.what) + ", QT_QPA_PLATFORM " +
                         (platform ? "'" + *platform + "'" : "unset"));
            // Bounded: a monitor that did start is ended, and fails the case.
            const ProgramResult result = testing::runProgram(
                "/usr/bin/timeout", {"-s", "KILL", "30", REZAVODI_EXECUTABLE},
                {{"DISPLAY", std::nullopt},
                 {"WAYLAND_DISPLAY", session.waylandDisplay},
                 {"QT_QPA_PLATFORM", platform},
                 {"LC_ALL", "C"},
                 {"HOME", home.path().string()},
                 {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                 {"XDG_DATA_HOME", (home.path() / "data").string()},
                 {"XDG_CACHE_HOME", (home.path() / "cache").string()},
                 {"XDG_RUNTIME_DIR", (home.path() / "runtime").string()}});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, std::string(session.line) + "\n");
        }
    }
#endif
}

TEST_F(DiagnosticsCLITest, UnknownCollectorEndsWithStatus2AndNothingOnStandardOutput) {
    struct Case {
        std::vector<std::string> arguments;
        std::string word;
    };
    const Case cases[] = {
        {{"--probe", "--help"}, "--help"},
        {{"--probe", "CPU"}, "CPU"},
        {{"--probe", "cpu", "bogus", "memory"}, "bogus"},
        {{"--probe", "--repeat", "3", "memry"}, "memry"},
        {{"--probe", "--verbose", "-h"}, "-h"},
        {{"--probe", ""}, ""},
        {{"--probe", "Données"}, "Données"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const ProgramResult result = rezavodi(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "unknown collector '" + c.word + "'. Known: " + kKnown + "\n");
    }
}

// The word is echoed to the terminal: as clean text, whatever bytes it held.
TEST_F(DiagnosticsCLITest, AnUnknownCollectorIsEchoedAsCleanText) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string word;
        std::string shown;
    };
    const Case cases[] = {
        {"x\x1B[2J\nFAKE", "x" + r + "[2J" + r + "FAKE"},
        {"bad\xFF\xC2\x9B", "bad" + r + r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const ProgramResult result = rezavodi({"--probe", c.word});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "unknown collector '" + c.shown + "'. Known: " + kKnown + "\n");
    }
}

TEST_F(DiagnosticsCLITest, ProbeArgumentRules) {
    const std::string all = "cpu, disk, gpu, memory, network, power, processes, system, thermal";
    struct Case {
        std::vector<std::string> words;
        std::string collectors;
        std::string samples;
        std::size_t blocks;
    };
    const Case cases[] = {
        {{"memory", "memory", "system", "--interval", "0.05"}, "memory, system", "2 every 0.05s", 2},
        {{"--interval", "0.05", "memory", "--repeat"}, "memory", "2 every 0.05s", 1},
        {{"memory", "--repeat", "0"}, "memory", "1 every 1.0s", 1},
        {{"memory", "--repeat", "-5"}, "memory", "1 every 1.0s", 1},
        {{"memory", "--interval", "0.05", "--repeat", "3x"}, "memory", "2 every 0.05s", 1},
        {{"memory", "--interval", "0.05", "--repeat", "+"}, "memory", "2 every 0.05s", 1},
        {{"memory", "--interval", "0.05", "--repeat", "99999999999999999999"}, "memory", "2 every 0.05s", 1},
        {{"memory", "--repeat", "+3", "--interval", "0.05"}, "memory", "3 every 0.05s", 1},
        {{"memory", "--repeat", "1", "--repeat", "2", "--interval", "0.05"}, "memory", "2 every 0.05s", 1},
        // The value of a flag is never a collector.
        {{"--interval", "0.05", "--repeat", "cpu"}, all, "2 every 0.05s", 9},
        {{"memory", "--repeat", "1", "--interval", "0.01"}, "memory", "1 every 0.05s", 1},
        {{"memory", "--repeat", "1", "--interval", "0,5"}, "memory", "1 every 1.0s", 1},
        {{"memory", "--repeat", "2", "--interval", "2e-1"}, "memory", "2 every 0.2s", 1},
        {{"memory", "--repeat", "1", "--interval", " 0.5"}, "memory", "1 every 1.0s", 1},
        {{"memory", "--repeat", "1", "--interval", "0.5 "}, "memory", "1 every 1.0s", 1},
        {{"memory", "--repeat", "1", "--interval", ""}, "memory", "1 every 1.0s", 1},
        {{"memory", "--repeat", "1", "--interval", "0x1p-2"}, "memory", "1 every 0.25s", 1},
        {{"memory", "--repeat", "1", "--interval", "nan"}, "memory", "1 every 0.05s", 1},
        {{"memory", "--repeat", "1", "--interval", "-3"}, "memory", "1 every 0.05s", 1},
        // Intervals without a sane bound are capped at an hour.
        {{"memory", "--repeat", "1", "--interval", "inf"}, "memory", "1 every 3600.0s", 1},
        {{"memory", "--repeat", "1", "--interval", "1e300"}, "memory", "1 every 3600.0s", 1},
        {{"memory", "--verbose", "--repeat", "2", "--interval", "0.05"}, "memory", "2 every 0.05s", 2},
        {{"memory", "--verbose", "--verbose", "--repeat", "1"}, "memory", "1 every 1.0s", 1},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--probe"};
        arguments.insert(arguments.end(), c.words.begin(), c.words.end());
        std::string trace;
        for (const auto& word : c.words) trace += "[" + word + "] ";
        SCOPED_TRACE(trace);

        const ProgramResult result = rezavodi(arguments);
        expectFrame(result);
        const auto lines = splitLines(result.out);
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[1], "collectors: " + c.collectors);
        EXPECT_EQ(lines[2], "samples: " + c.samples);
        EXPECT_EQ(blockNames(result.out).size(), c.blocks);
    }
}

// The full probe of this machine: every collector reports, whatever it finds.
TEST_F(DiagnosticsCLITest, LiveProbeOfEveryCollector) {
    const ProgramResult result = rezavodi({"--probe"});
    expectFrame(result);
    const auto lines = splitLines(result.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "collectors: cpu, disk, gpu, memory, network, power, processes, system, thermal");
    EXPECT_EQ(lines[2], "samples: 2 every 1.0s");
    EXPECT_EQ(blockNames(result.out), (std::vector<std::string>{"system", "cpu", "memory", "gpu", "network", "disk",
                                                                "power", "thermal", "processes"}));
    // The second pass has rates to report, so these two are values, not failures.
    EXPECT_NE(result.out.find("%  user="), std::string::npos);
    EXPECT_NE(result.out.find("\n    PID     CPU%    MEM        THR  NAME\n"), std::string::npos);
}

// What the probe says this machine lacks names the place it looked in: a machine
// without graphics cards, hwmon sensors or a thermal zone is told so in those
// words, and one that has them is never told they are missing.
TEST_F(DiagnosticsCLITest, LiveProbeNamesWhereItFoundNoGraphicsOrSensors) {
    const ProgramResult result = rezavodi({"--probe", "gpu", "thermal", "--repeat", "1"});
    expectFrame(result);
    const bool hasCards = !LinuxGraphicsDevices().allDevices().empty();
    const bool hasSensors = LinuxSMCUserClient::keyTable(FileTree()).has_value();
    const bool hasThermalZone = LinuxThermalPressureSource().thermalState().has_value();
    const struct {
        const char* line;
        bool expected;
    } cases[] = {
        {"\n  UNAVAILABLE (failed): No graphics device under /sys/class/drm\n", !hasCards},
        {"\n  sensors      unavailable: no temperature sensors or fans under /sys/class/hwmon\n", !hasSensors},
        {"\n  pressure     unavailable: no readable thermal zone under /sys/class/thermal\n", !hasThermalZone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(result.out.find(c.line) != std::string::npos, c.expected) << result.out;
    }
}

// The help and the probe's reports say nothing a Linux desktop does not have:
// the help, this machine's probe as it is (whatever it finds), and the report
// of collectors that find nothing to read, where every family says what it
// missed. Each line is judged whole.
TEST_F(DiagnosticsCLITest, HelpAndProbeNameNothingOnlyAMacHas) {
    const testing::TemporaryDirectory emptyRoot;
    struct Case {
        const char* what;
        std::function<std::string()> output;
        std::vector<std::string> meets;  // printed somewhere: the report reached them
    };
    const Case cases[] = {
        {"--help", [] { return rezavodi({"--help"}).out; }, {"Rezavodi — system statistics"}},
        {"--probe of this machine",
         [] { return rezavodi({"--probe"}).out; },
         {"\n[system]  ", "\n[thermal]  ", "\n[processes]  "}},
        {"--probe of this machine, every pass",
         [] { return rezavodi({"--probe", "--repeat", "2", "--interval", "0.05", "--verbose"}).out; },
         {"\n  UNAVAILABLE (pending): Collecting…\n"}},
        {"probe of collectors with nothing to read",
         [&] {
             const std::string root = emptyRoot.path().string();
             return MetricProbe::run(MetricProbe::Options(allCollectors(), 2, 0.05, false),
                                     MetricProbe::Environment{
                                         .makeSources = [root] { return testing::emptyRootSources(root); },
                                         .locale = {},
                                         .sleep = [](double) {},
                                     });
         },
         {"\n  UNAVAILABLE (failed): No graphics device under /sys/class/drm\n",
          "\n  sensors      unavailable: no temperature sensors or fans under /sys/class/hwmon\n",
          "\n  pressure     unavailable: no readable thermal zone under /sys/class/thermal\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = c.output();
        EXPECT_EQ(testing::textsNamingMacOnlyThings(splitLines(output)), std::vector<std::string>());
        for (const std::string& part : c.meets)
            EXPECT_NE(output.find(part), std::string::npos) << "not printed: " << ::testing::PrintToString(part);
    }
}

TEST_F(DiagnosticsCLITest, VerboseProbeReportsEveryPass) {
    const ProgramResult result =
        rezavodi({"--probe", "cpu", "memory", "--repeat", "3", "--interval", "0.2", "--verbose"});
    expectFrame(result);
    EXPECT_EQ(blockNames(result.out), (std::vector<std::string>{"cpu", "memory", "cpu", "memory", "cpu", "memory"}));
    // The first cpu sample can only record its baseline.
    const auto firstBlock = result.out.find("[cpu]");
    EXPECT_EQ(result.out.find("  UNAVAILABLE (pending): Collecting…\n", firstBlock),
              result.out.find('\n', firstBlock) + 1);
    EXPECT_EQ(occurrences(result.out, "%  user="), 2u);
}

// Under a locale with a decimal comma the flags still read with a full stop and
// the fixed-format figures keep theirs; only the formatter's sizes take the comma.
TEST_F(DiagnosticsCLITest, CommaLocale) {
    const auto comma = testing::commaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be loaded or built here";
    const auto environment = comma->environment();

    const ProgramResult result =
        rezavodi({"--probe", "memory", "disk", "--repeat", "1", "--interval", "0.5"}, environment);
    expectFrame(result);
    const auto lines = splitLines(result.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "samples: 1 every 0.5s");
    EXPECT_EQ(blockNames(result.out).size(), 2u);
    EXPECT_TRUE(std::regex_search(result.out, std::regex(R"(\n  used         .* \([0-9]+\.[0-9]%\)\n)")));
    EXPECT_FALSE(std::regex_search(result.out, std::regex(R"([0-9],[0-9]%)")));
    EXPECT_FALSE(std::regex_search(result.out, std::regex(R"([0-9]\.[0-9] (B|KB|MB|GB|TB|PB)\b)")));

    const ProgramResult commaInterval =
        rezavodi({"--probe", "memory", "--repeat", "1", "--interval", "0,5"}, environment);
    expectFrame(commaInterval);
    EXPECT_EQ(splitLines(commaInterval.out)[2], "samples: 1 every 1.0s");
}

}  // namespace
}  // namespace corvane
