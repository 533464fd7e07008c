/*
 * Runs the built program to check that only the drawing commands load the interface module, and
 * that without a usable module those commands fail with a single line while the headless ones
 * still run. loadedFiles reads the dynamic loader's own trace from standard error and loadsAny
 * matches those file names against library name fragments. The second test copies the executable
 * into an empty temporary folder, either alone or beside a module file holding plain text. Builds
 * without the executable or the application only register a skipped test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/Rezavodi/RunProgram.h"
#include "tests/Support/TextLines.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;

#if defined(REZAVODI_EXECUTABLE) && defined(REZAVODI_HAS_APPLICATION)

// The shared libraries the dynamic loader opened for a run, from its own trace.
std::vector<std::string> loadedFiles(const ProgramResult& result) {
    std::vector<std::string> files;
    for (const std::string& line : testing::splitLines(result.err)) {
        // A trace line such as "file=libX11.so.6 [0];  needed by …" yields "libX11.so.6": the name
        // starts five characters after "file=" and ends before " [0];".
        const auto at = line.find("file=");
        const auto end = line.find(" [0];");
        if (at != std::string::npos && end != std::string::npos && end > at)
            files.push_back(line.substr(at + 5, end - at - 5));
    }
    return files;
}

bool loadsAny(const std::vector<std::string>& files, const std::vector<std::string>& names) {
    // Matching is by substring, so "libQt6" catches every Qt 6 library, for example libQt6Core.
    for (const auto& file : files)
        for (const auto& name : names)
            if (file.find(name) != std::string::npos) return true;
    return false;
}

const std::vector<std::string> interfaceLibraries{"libQt6", "libX11", "libxcb", "rezavodi-interface"};

// The headless commands start without the interface; the render command loads
// it (which also shows the trace would name the libraries if they were loaded).
TEST(InterfaceModuleTest, OnlyTheCommandsThatDrawLoadTheInterface) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool loadsInterface;
    };
    const std::vector<Case> cases{
        {{"--help"}, 0, false},
        {{"--probe", "cpu", "--repeat", "1"}, 0, false},
        {{"--probe", "nonsense"}, 2, false},
        {{"--render", "--scale", "0"}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        // LD_DEBUG=files makes the loader write that trace to standard error.
        const ProgramResult result = testing::runProgram(REZAVODI_EXECUTABLE, c.arguments, {{"LD_DEBUG", "files"}});
        EXPECT_EQ(result.status, c.status) << result.err;
        const auto files = loadedFiles(result);
        // Without a trace, the cases expecting no interface would pass whatever was loaded.
        ASSERT_FALSE(files.empty()) << "no loader trace: " << result.err;
        EXPECT_EQ(loadsAny(files, interfaceLibraries), c.loadsInterface) << result.err;
    }
}

// A program whose module is missing or damaged still runs its headless
// commands; the monitor and the render command say what is missing, with status 2.
TEST(InterfaceModuleTest, WithoutAUsableModuleTheDrawingCommandsSaySoAndTheRestRuns) {
    const fs::path folder = fs::path(::testing::TempDir()) / "rezavodi-no-module";
    // The empty string writes no module file; the other text gives a module that is not a shared
    // object.
    for (const char* module : {"", "not a shared object\n"}) {
        SCOPED_TRACE(*module ? "damaged module" : "no module");
        // Clearing first keeps the damaged module from the last round out of this one, and lets
        // copy_file succeed, since it refuses to overwrite an existing file.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path program = folder / "Rezavodi";
        fs::copy_file(REZAVODI_EXECUTABLE, program);
        if (*module) std::ofstream(folder / "rezavodi-interface.so") << module;

        for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"--render"}}) {
            SCOPED_TRACE(arguments.empty() ? "(the monitor)" : arguments.front());
            const ProgramResult result = testing::runProgram(program, arguments, {{"DISPLAY", ":0"}});
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_NE(result.err.find("needs the interface module, which could not be loaded"), std::string::npos)
                << result.err;
            EXPECT_NE(result.err.find("'Rezavodi --probe' works without it."), std::string::npos) << result.err;
            // The whole complaint must fit on one line of standard error.
            EXPECT_EQ(testing::splitLines(result.err).size(), 1u) << result.err;
        }
        const ProgramResult help = testing::runProgram(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("--probe"), std::string::npos);
    }
    fs::remove_all(folder);
}

#else

TEST(InterfaceModuleTest, OnlyTheCommandsThatDrawLoadTheInterface) {
    GTEST_SKIP() << "this build has no interface module";
}

#endif

}  // namespace
}  // namespace corvane
