/*
 * End-to-end tests of the Updater against an HTTPS server on the loopback interface. Each test
 * publishes a feed and a tar archive on the server, builds an Updater whose environment points at
 * a program, a module, a cache folder and a defaults file inside a temporary folder, runs a check
 * cycle, and checks what the delegate recorded and what is on disk. Timers run on VirtualTime, so
 * deadlines and retry delays pass when the test advances the clock. Network replies arrive through
 * the Qt event loop and are waited for with pollUntil. The server is started once for the whole
 * suite, while SetUp makes fresh files for each test.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Linux/LinuxHTTPSClient.h"
#include "CorvaneKit/Update/Updater.h"
#include "tests/Services/LoopbackUpdateServer.h"
#include "tests/Services/SamplingRig.h"
#include "tests/Services/TarArchive.h"

namespace corvane {
namespace {

using testing::LoopbackUpdateServer;
using testing::pollUntil;
using testing::TarMember;
using testing::tarArchive;
using testing::updateArchive;

// Returns the file's bytes unchanged, or an empty string when the file cannot be opened, for
// example after an install removed it.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the framework told its delegate.
struct Recorder final : UpdaterDelegate {
    std::vector<std::string> found, downloaded;
    std::function<void()> installNow;
    // The outer optional is empty until a cycle ends, and waitForCycle polls it. Inside, nullopt
    // means the cycle succeeded, and an error holds the reason it failed.
    std::optional<std::optional<UpdateError>> finished;  // set once a cycle ended
    std::optional<UpdateError> installFailure;
    int nothingFound = 0;
    int cycles = 0;

    void foundValidUpdate(const UpdateItem& item) override { found.push_back(item.versionString); }
    void downloadedUpdate(const UpdateItem& item) override { downloaded.push_back(item.versionString); }
    // Keeps the install action instead of running it. Nothing is installed until a test calls
    // installNow, which lets tests change files between staging and installing.
    bool stagedUpdate(const UpdateItem&, std::function<void()> action) override {
        installNow = std::move(action);
        return true;
    }
    void foundNoUpdate(const UpdateError&) override { ++nothingFound; }
    void cycleFinished(CheckKind, const std::optional<UpdateError>& error) override {
        finished = error;
        ++cycles;
    }
    void installFailed(const UpdateError& error) override { installFailure = error; }
};

// Answers the framework's offer as the test says.
struct AnsweringWindows final : UpdateWindows {
    UpdateChoice answer = UpdateChoice::install;
    int offers = 0, activations = 0;
    std::vector<std::string> failures;

    void activate() override { ++activations; }
    void offer(const UpdateItem&, UserUpdateState, std::function<void(UpdateChoice)> choose) override {
        ++offers;
        choose(answer);
    }
    void showUpToDate(const std::string&) override {}
    void showFailure(const std::string& text) override { failures.push_back(text); }
};

class UpdaterLoopbackTest : public ::testing::Test {
protected:
    // The Qt application must exist before the server and any Updater. One server serves every
    // test in the suite and is deleted once at the end.
    static void SetUpTestSuite() {
        testing::qtApplication();
        server = new LoopbackUpdateServer;
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    // Makes the program and module with modes 0755 and 0644, so installs can be checked for
    // keeping each mode. downloadsKey is set to true, so a background or scheduled check goes on
    // to download and stage without an offer. The user-check test clears it again.
    void SetUp() override {
        ASSERT_TRUE(server->isRunning()) << "the loopback HTTPS server did not start";
        program = folder.path() / "bin" / "Rezavodi";
        std::filesystem::create_directories(program.parent_path());
        std::ofstream(program) << "old program";
        ::chmod(program.c_str(), 0755);
        module = folder.path() / "lib" / "rezavodi" / "rezavodi-interface.so";
        std::filesystem::create_directories(module.parent_path());
        std::ofstream(module) << "old module";
        ::chmod(module.c_str(), 0644);
        defaults = std::make_unique<UserDefaults>(folder.path() / "defaults.json");
        defaults->set(Updater::downloadsKey, true);
    }

    // Serves `archive` as build 210 with a feed that says `declaredSize` and
    // carries `signature` (by default the update's own: build 210 with `archive`).
    // The archive is fetched from `path` (by default its own name).
    void publish(const std::string& archive, std::optional<uint64_t> declaredSize = std::nullopt,
                 std::optional<std::string> signature = std::nullopt, const std::string& path = "Rezavodi-210") {
        server->serve("Rezavodi-210", archive);
        // The size defaults to the archive's real length, so only the cases that pass declaredSize
        // make the feed disagree with the body. The archive is always served as "Rezavodi-210",
        // whatever path the feed names.
        const nlohmann::json feed{{"version", "2.1"},
                                  {"build", "210"},
                                  {"archive", server->url(path)},
                                  {"size", declaredSize.value_or(archive.size())},
                                  {"signature", signature.value_or(server->signUpdate("210", archive))}};
        server->serve("feed.json", feed.dump());
    }

    // A new client is made on each call and kept in the fixture, because the environment holds
    // only a raw pointer to it. Any earlier Updater must therefore be gone before the next call.
    // The loops below ensure this by scoping each updater to one iteration.
    std::unique_ptr<Updater> makeUpdater(const std::string& feedAddress, bool trustServer = true,
                                         std::optional<ArchiveSignature::PublicKey> key = std::nullopt,
                                         std::optional<double> archiveAllowance = std::nullopt) {
        LinuxHTTPSClient::Options options;
        // Without the server's certificate as an authority, the loopback certificate is not
        // trusted. The untrusted-certificate case relies on this.
        if (trustServer) options.certificateAuthorityPath = server->certificate().string();
        client = std::make_unique<LinuxHTTPSClient>(options);
        Updater::Environment env;
        env.client = client.get();
        // Work handed back to the main thread is posted to the Qt event loop as a queued call. It
        // runs only when the loop processes events, which pollUntil lets happen while a test
        // waits.
        env.toMainThread = [](std::function<void()> task) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
        };
        // The queue comes from VirtualTime, so scheduled checks and deadlines fire only when the
        // test runs or advances time.
        env.queue = queue.get();
        env.defaults = defaults.get();
        env.feedAddress = feedAddress;
        // The running build is 200, so the published build 210 counts as newer and a feed for 200
        // does not.
        env.runningBuild = "200";
        env.runningVersion = "2.0";
        env.publicKey = key.value_or(server->publicKey());
        env.cacheFolder = folder.path() / "cache";
        env.programFile = program;
        env.moduleFile = module;
        env.windows = &windows;
        env.relaunch = [this] { ++relaunches; };
        if (virtualWallClock) env.now = [this] { return time.wallNow(); };
        // The deadline tests below give 300 + size / 32768 seconds. With an infinite floor rate
        // the size term is size / ∞ = 0, so the deadline is the allowance alone: 4 gives 4
        // seconds.
        if (archiveAllowance) {
            env.archiveAllowance = *archiveAllowance;
            env.archiveFloorRate = std::numeric_limits<double>::infinity();  // the allowance alone
        }
        auto updater = std::make_unique<Updater>(std::move(env));
        // Only the first delegate is set. The Recorder sees every callback the tests check.
        updater->setDelegates(&recorder, nullptr);
        return updater;
    }

    bool waitForCycle() {
        return pollUntil(60, [this] { return recorder.finished.has_value(); });
    }

    static inline LoopbackUpdateServer* server = nullptr;
    testing::TemporaryDirectory folder;
    std::filesystem::path program, module;
    VirtualTime time;
    // time is declared above queue and so is built first, which this initializer needs.
    std::unique_ptr<MainQueue> queue = time.makeMainQueue();
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<LinuxHTTPSClient> client;
    Recorder recorder;
    AnsweringWindows windows;
    int relaunches = 0;
    bool virtualWallClock = false;  // the updater's wall clock moves with `time`
};

// The mode bits of `file`.
unsigned modeOf(const std::filesystem::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The full path. start schedules the first check, runUntilIdle runs it at once, and the network
// work finishes on the event loop while waitForCycle polls. After the cycle the archive is staged
// and nothing is installed. installNow then writes both files, keeps their modes, relaunches once
// and removes the staged file.
TEST_F(UpdaterLoopbackTest, AGoodUpdateIsDownloadedVerifiedStagedAndInstalled) {
    const std::string archive = updateArchive("new program, build 210", "new module, build 210");
    publish(archive);
    auto updater = makeUpdater(server->url("feed.json"));
    updater->start();
    EXPECT_TRUE(updater->canCheck().value());
    time.runUntilIdle();  // the first scheduled check is due at once
    ASSERT_TRUE(waitForCycle());
    EXPECT_EQ(*recorder.finished, std::nullopt);
    EXPECT_EQ(recorder.found, std::vector<std::string>{"210"});
    EXPECT_EQ(recorder.downloaded, std::vector<std::string>{"210"});
    ASSERT_TRUE(recorder.installNow);
    // The staged file holds the downloaded archive byte for byte. Install later unpacks and checks
    // it again from there.
    EXPECT_EQ(fileBytes(updater->stagedFile()), archive);
    EXPECT_EQ(fileBytes(program), "old program");  // staged, not yet installed
    EXPECT_EQ(fileBytes(module), "old module");
    EXPECT_TRUE(updater->lastCheck());

    recorder.installNow();
    EXPECT_EQ(fileBytes(program), "new program, build 210");
    EXPECT_EQ(fileBytes(module), "new module, build 210");
    EXPECT_EQ(modeOf(program), 0755u);
    EXPECT_EQ(modeOf(module), 0644u);
    EXPECT_EQ(relaunches, 1);
    EXPECT_FALSE(std::filesystem::exists(updater->stagedFile()));
    EXPECT_EQ(recorder.installFailure, std::nullopt);
}

// With automatic downloads off, a user's check brings the windows forward and offers the update.
// AnsweringWindows chooses install at once, so both files are replaced and the relaunch happens
// within the cycle, without installNow.
TEST_F(UpdaterLoopbackTest, TheUsersCheckInstallsWhatTheUserTookUp) {
    publish(updateArchive("new program from the user's check", "new module from the user's check"));
    defaults->set(Updater::downloadsKey, false);
    auto updater = makeUpdater(server->url("feed.json"));
    updater->checkForUpdates();
    EXPECT_FALSE(updater->canCheck().value());  // one cycle at a time
    ASSERT_TRUE(waitForCycle());
    EXPECT_EQ(windows.activations, 1);
    EXPECT_EQ(windows.offers, 1);
    EXPECT_EQ(fileBytes(program), "new program from the user's check");
    EXPECT_EQ(fileBytes(module), "new module from the user's check");
    EXPECT_EQ(relaunches, 1);
    // Once the cycle has ended, a new check can begin again.
    EXPECT_TRUE(updater->canCheck().value());
}

TEST_F(UpdaterLoopbackTest, AStagedFileChangedBeforeInstallIsNotInstalled) {
    const std::string archive = updateArchive("new program, build 210", "new module, build 210");
    publish(archive);
    auto updater = makeUpdater(server->url("feed.json"));
    updater->checkInBackground();
    ASSERT_TRUE(waitForCycle());
    ASSERT_TRUE(recorder.installNow);
    std::string changed = archive;
    // Changes one byte of the program's content inside the staged archive. The bytes change while
    // the name and size stay the same, so only the signature check at install can catch it.
    changed[changed.find("new program")] = 'X';
    std::ofstream(updater->stagedFile(), std::ios::binary | std::ios::trunc) << changed;
    recorder.installNow();
    ASSERT_TRUE(recorder.installFailure);
    EXPECT_EQ(recorder.installFailure->description,
              "The staged update's signature is not valid for build 210; nothing was installed.");
    EXPECT_EQ(fileBytes(program), "old program");
    EXPECT_EQ(fileBytes(module), "old module");
    EXPECT_EQ(relaunches, 0);
}

// The program is removed between staging and installing. Install checks both files before writing
// either. Its reason is the whyNotReplaceable text followed by " Nothing was installed."
TEST_F(UpdaterLoopbackTest, AFileThatCannotBeReplacedAtInstallLeavesBothAsTheyWere) {
    publish(updateArchive("new program, build 210", "new module, build 210"));
    auto updater = makeUpdater(server->url("feed.json"));
    updater->checkInBackground();
    ASSERT_TRUE(waitForCycle());
    ASSERT_TRUE(recorder.installNow);
    // The program went between staging and installing: the module, which would
    // be written first, must not be.
    std::filesystem::remove(program);
    recorder.installNow();
    ASSERT_TRUE(recorder.installFailure);
    EXPECT_EQ(recorder.installFailure->description,
              "The program file " + program.string() +
                  " is not a plain file, so the update cannot replace it. Nothing was installed.");
    EXPECT_EQ(fileBytes(module), "old module");
    EXPECT_FALSE(std::filesystem::exists(program));
    EXPECT_EQ(relaunches, 0);
}

// Build 200 is not newer than the running build. The cycle ends with the noUpdateFound code, and
// foundNoUpdate is called once. "Rezavodi-200" is never served, so a download attempt would end
// the cycle with another error.
TEST_F(UpdaterLoopbackTest, ABuildNotNewerIsNoUpdateAndNoFailure) {
    server->serve("old-feed.json", nlohmann::json{{"version", "2.0"},
                                                  {"build", "200"},
                                                  {"archive", server->url("Rezavodi-200")},
                                                  {"size", 3},
                                                  {"signature", server->signUpdate("200", "old")}}
                                       .dump());
    auto updater = makeUpdater(server->url("old-feed.json"));
    updater->checkInBackground();
    ASSERT_TRUE(waitForCycle());
    ASSERT_TRUE(*recorder.finished);
    EXPECT_EQ((*recorder.finished)->code, UpdateError::noUpdateFound);
    EXPECT_EQ(recorder.nothingFound, 1);
    EXPECT_TRUE(recorder.found.empty());
}

TEST_F(UpdaterLoopbackTest, EveryFailedCheckSaysWhyAndInstallsNothing) {
    const std::string archive = updateArchive("new program, build 210", "new module, build 210");
    const TarMember newProgram{"Rezavodi", "new program, build 210"};
    const TarMember newModule{"rezavodi-interface.so", "new module, build 210"};
    ArchiveSignature::PublicKey otherKey{};
    // Any key other than the server's, so no signature the server makes can verify.
    otherKey[0] = 1;
    struct Case {
        const char* name;
        std::function<void()> publishing;
        std::function<std::string()> feed;
        bool trustServer = true;
        std::optional<ArchiveSignature::PublicKey> key;
        std::function<std::string()> expected;  // the whole text, or its start when it ends in "…"
        std::string mentions = {};               // then a word the rest of the text holds
        bool moduleIsFolder = false;             // the interface module cannot be replaced
    };
    // refused wraps an archive reason with the sentence that follows a refused install. notValid
    // is the single text used for every signature failure: tampered, wrong key, wrong build or
    // bare archive.
    const auto refused = [](std::string why) { return [why] { return why + " Nothing was installed."; }; };
    const auto feed = [] { return server->url("feed.json"); };
    const uint64_t size = archive.size();
    const auto notValid = [] {
        return std::string("The update archive's signature is not valid for build 210; nothing was installed.");
    };
    const std::vector<Case> cases{
        {"tampered archive", [&] { publish(archive, std::nullopt, server->signUpdate("210", archive + "x")); },
         [] { return server->url("feed.json"); }, true, std::nullopt, notValid},
        {"wrong key", [&] { publish(archive); }, [] { return server->url("feed.json"); }, true, otherKey, notValid},
        // A genuine older archive offered under a newer build: its signature
        // names the build it was made for.
        {"an archive signed for build 200 offered as 210",
         [&] { publish(archive, std::nullopt, server->signUpdate("200", archive)); }, feed, true, std::nullopt,
         notValid},
        {"a signature of the archive alone", [&] { publish(archive, std::nullopt, server->sign(archive)); }, feed,
         true, std::nullopt, notValid},
        {"plain http", [&] { publish(archive); }, [] { return server->plainURL("feed.json"); }, true, std::nullopt,
         [] { return "The update feed address " + server->plainURL("feed.json") + " is not an https address."; }},
        {"redirect to http", [&] { publish(archive); }, [] { return server->url("redirect-http/feed.json"); }, true,
         std::nullopt, [] { return std::string("The update feed could not be read: …"); }, "http"},
        {"untrusted certificate", [&] { publish(archive); }, [] { return server->url("feed.json"); }, false,
         std::nullopt, [] { return std::string("The update feed could not be read: …"); }, "certificate"},
        {"oversized body", [&] { publish(archive + "and more", size); }, [] { return server->url("feed.json"); }, true,
         std::nullopt,
         [size] {
             // The feed declares the true size but the server sends 8 bytes more. The message
             // gives the declared count.
             return "The update archive is longer than the feed says (" + std::to_string(size) +
                    " bytes); nothing was installed.";
         }},
        {"short body", [&] { publish(archive, size + 10); }, [] { return server->url("feed.json"); }, true,
         std::nullopt,
         [size] {
             // The feed declares 10 bytes more than are sent, so the message reads "size of
             // size+10 bytes".
             return "The update archive is shorter than the feed says (" + std::to_string(size) + " of " +
                    std::to_string(size + 10) + " bytes); nothing was installed.";
         }},
        {"malformed feed", [&] { server->serve("feed.json", "<html>Welcome</html>"); },
         [] { return server->url("feed.json"); }, true, std::nullopt,
         [] { return std::string("The update feed is not a valid update document: it is not JSON."); }},
        {"missing feed", [] {}, [] { return server->url("no-such-feed.json"); }, true, std::nullopt,
         [] { return std::string("The update server answered 404 for the feed."); }},
        {"a third member", [&] { publish(tarArchive({newProgram, newModule, {"extra.so", "more"}})); }, feed, true,
         std::nullopt,
         refused("The update archive holds \"extra.so\", which is neither \"Rezavodi\" nor "
                 "\"rezavodi-interface.so\".")},
        {"a member with a path", [&] { publish(tarArchive({{"bin/Rezavodi", "new program"}, newModule})); }, feed,
         true, std::nullopt,
         refused("The update archive holds \"bin/Rezavodi\", which is neither \"Rezavodi\" nor "
                 "\"rezavodi-interface.so\".")},
        {"a missing member", [&] { publish(tarArchive({newProgram})); }, feed, true, std::nullopt,
         refused("The update archive does not hold \"rezavodi-interface.so\".")},
        {"not a tar archive", [&] { publish("new program, build 210"); }, feed, true, std::nullopt,
         refused("The update archive is not a tar archive.")},
        {"an interface module that cannot be replaced", [&] { publish(archive); }, feed, true, std::nullopt,
         [this] {
             return "The interface module " + module.string() +
                    " is not a plain file, so the update cannot replace it. Nothing was installed.";
         },
         {}, true},
    };
    // The fixture's files and defaults carry over from case to case. Each case must therefore
    // leave the program and module as SetUp made them. The folder case restores the module below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new Recorder clears every field, including installNow and finished, so
        // waitForCycle waits for this case's cycle.
        recorder = Recorder{};
        c.publishing();
        if (c.moduleIsFolder) {
            std::filesystem::remove(module);
            std::filesystem::create_directory(module);
        }
        auto updater = makeUpdater(c.feed(), c.trustServer, c.key);
        updater->checkInBackground();
        ASSERT_TRUE(waitForCycle());
        ASSERT_TRUE(*recorder.finished);
        const std::string text = (*recorder.finished)->description;
        const std::string expected = c.expected();
        // A prefix case passes when the text is longer than the prefix and holds mentions after
        // it. An empty mentions is found at any position up to the text's length, so such a case
        // checks only the prefix.
        if (expected.ends_with("…")) {
            const std::string start = expected.substr(0, expected.size() - std::string("…").size());
            EXPECT_TRUE(text.starts_with(start) && text.size() > start.size()) << text;
            EXPECT_NE(text.find(c.mentions, start.size()), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, expected);
        }
        EXPECT_FALSE(recorder.installNow);
        // A failed cycle leaves no staged file in the cache folder.
        EXPECT_FALSE(std::filesystem::exists(updater->stagedFile()));
        EXPECT_EQ(fileBytes(program), "old program");
        // Puts back the plain module that the folder case replaced, so the next case starts from
        // the old module.
        if (c.moduleIsFolder) {
            EXPECT_TRUE(std::filesystem::is_directory(module));
            std::filesystem::remove(module);
            std::ofstream(module) << "old module";
        }
        EXPECT_EQ(fileBytes(module), "old module");
        EXPECT_EQ(relaunches, 0);
    }
}

// program now names a path with no file. The check finds this before staging, so nothing is
// downloaded into place and the missing file is not created. SetUp restores program for the next
// test.
TEST_F(UpdaterLoopbackTest, AProgramTheUserCannotReplaceFailsBeforeStaging) {
    publish(updateArchive("new program, build 210", "new module, build 210"));
    program = folder.path() / "elsewhere" / "Rezavodi";  // no such file to replace
    auto updater = makeUpdater(server->url("feed.json"));
    updater->checkInBackground();
    ASSERT_TRUE(waitForCycle());
    ASSERT_TRUE(*recorder.finished);
    EXPECT_EQ((*recorder.finished)->description, "The program file " + program.string() +
                                                     " is not a plain file, so the update cannot replace it. "
                                                     "Nothing was installed.");
    EXPECT_FALSE(recorder.installNow);
    EXPECT_FALSE(std::filesystem::exists(program));
    EXPECT_EQ(fileBytes(module), "old module");
}

// A symbolic link is planted where the archive will be staged. The download must replace the link,
// not write through it. Whether the target exists or not, it is left as it was. The staged file
// ends up as a plain file with mode 0600.
TEST_F(UpdaterLoopbackTest, ALinkAtTheStagedNameIsReplacedNotWrittenThrough) {
    const std::string archive = updateArchive("new program, build 210", "new module, build 210");
    publish(archive);
    const auto victim = folder.path() / "elsewhere" / "precious";
    struct Case {
        const char* name;
        bool targetExists;
    };
    const std::vector<Case> cases{{"a link to a file", true}, {"a link to no file yet", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = Recorder{};
        std::filesystem::remove_all(victim.parent_path());
        std::filesystem::create_directories(victim.parent_path());
        if (c.targetExists) std::ofstream(victim) << "not the update's";
        auto updater = makeUpdater(server->url("feed.json"));
        // stagedFile is known before any check runs, because it lies inside the cache folder from
        // the environment. Any file left by the previous case is removed before the link is made.
        std::filesystem::create_directories(updater->stagedFile().parent_path());
        std::filesystem::remove(updater->stagedFile());
        std::filesystem::create_symlink(victim, updater->stagedFile());
        updater->checkInBackground();
        ASSERT_TRUE(waitForCycle());
        EXPECT_EQ(*recorder.finished, std::nullopt);
        ASSERT_TRUE(recorder.installNow);
        EXPECT_FALSE(std::filesystem::is_symlink(updater->stagedFile()));
        EXPECT_EQ(fileBytes(updater->stagedFile()), archive);
        EXPECT_EQ(modeOf(updater->stagedFile()), 0600u);
        if (c.targetExists)
            EXPECT_EQ(fileBytes(victim), "not the update's");
        else
            EXPECT_FALSE(std::filesystem::exists(victim));
        // Only the staged name may be in the cache folder. Any temporary file left from writing
        // beside the link would show up here.
        std::vector<std::string> left;  // nothing but the staged file in the cache folder
        for (const auto& entry : std::filesystem::directory_iterator(updater->stagedFile().parent_path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{std::string(Updater::stagedName)});
    }
}

TEST_F(UpdaterLoopbackTest, AnArchiveThatTricklesFailsTheCycleAtItsDeadlineAndTheNextCheckRuns) {
    const std::string archive = updateArchive("new program, build 210", "new module, build 210");
    publish(archive, std::nullopt, std::nullopt, "trickle/Rezavodi-210");
    // A deadline of 4 s: long enough that the client's own limit, a second
    // later in real time, cannot come before the test moves the clock past it.
    auto updater = makeUpdater(server->url("feed.json"), true, std::nullopt, 4);
    // With the allowance of 4 and an infinite floor rate, the deadline is 4 seconds whatever the
    // archive's size.
    ASSERT_EQ(updater->archiveDeadline(archive.size()), 4);
    updater->start();
    time.runUntilIdle();  // the first scheduled check is due at once
    ASSERT_TRUE(pollUntil(30, [] { return server->trickleLog().find("started Rezavodi-210") != std::string::npos; }))
        << "the archive was never asked for";
    // The archive is still arriving, so the cycle has not ended.
    EXPECT_FALSE(recorder.finished);
    EXPECT_FALSE(updater->canCheck().value());  // "Check Now…" waits for the cycle

    // At 3.9 seconds the cycle is still open. The next 0.1 reaches exactly 4, and the cycle must
    // end then, not later.
    time.advance(3.9);
    EXPECT_FALSE(recorder.finished);
    time.advance(0.1);
    ASSERT_TRUE(recorder.finished) << "the deadline passed and the cycle runs on";
    ASSERT_TRUE(*recorder.finished);
    EXPECT_EQ((*recorder.finished)->code, UpdateError::downloadFailed);
    EXPECT_EQ((*recorder.finished)->description,
              "The update could not be downloaded: its " + std::to_string(archive.size()) +
                  " bytes did not arrive within 4 seconds; nothing was installed.");
    EXPECT_TRUE(updater->canCheck().value());
    EXPECT_FALSE(recorder.installNow);
    // The transfer itself ends too, soon after: the server sees its client go.
    EXPECT_TRUE(pollUntil(30, [] { return server->trickleLog().find("ended Rezavodi-210") != std::string::npos; }));

    // The next scheduled check runs, and finds the archive served in full.
    publish(archive);
    // Only finished is cleared, so waitForCycle waits for the new cycle while cycles keeps its
    // count of 1.
    recorder.finished.reset();
    // A day of virtual time, enough to reach the next scheduled check. By then the archive is
    // served whole.
    time.advance(86400);
    ASSERT_TRUE(waitForCycle());
    EXPECT_EQ(*recorder.finished, std::nullopt);
    EXPECT_EQ(recorder.cycles, 2);  // the cut-off transfer's late answer ended no cycle
    ASSERT_TRUE(recorder.installNow);
    EXPECT_EQ(fileBytes(updater->stagedFile()), archive);
}

// The cases fit 300 + size / 32768 seconds. 1 byte gives 300 + 1/32768, 32 KiB gives 301, 8 MiB
// gives 556, and maxArchiveBytes (the 512 MiB the feed accepts) gives 300 + 16384 = 16684.
TEST_F(UpdaterLoopbackTest, TheArchiveDeadlineGrowsWithTheDeclaredSizeAndStaysWithinHours) {
    auto updater = makeUpdater(server->url("feed.json"));
    struct Case {
        uint64_t size;
        double seconds;
    };
    const std::vector<Case> cases{
        {1, 300 + 1.0 / 32768},
        {32 * 1024, 301},
        {8 * 1024 * 1024, 300 + 256},
        {UpdateFeed::maxArchiveBytes, 300 + 16384},  // 4 h 38 min 24 s
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place, which the 1/32768 case may need.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(updater->archiveDeadline(c.size), c.seconds) << c.size;
}

// After a failed check the next automatic one comes an hour later, not at once. Each case fails in
// a different way: an address that is no address, one that is not https, and a feed the server
// lacks.
TEST_F(UpdaterLoopbackTest, AFailedCheckIsTriedAgainAfterAnHourNotAtOnce) {
    // Stops the schedule should the updater ask again at once, so that the
    // old fault ends the test instead of spinning for ever.
    struct Counter final : UpdaterDelegate {
        Updater* updater = nullptr;
        int cycles = 0;
        void cycleFinished(CheckKind, const std::optional<UpdateError>&) override {
            if (++cycles >= 5) updater->setChecksAutomatically(false);
        }
    };
    // The updater's wall clock follows VirtualTime, so the hour passes when the test advances
    // time.
    virtualWallClock = true;
    const struct {
        const char* name;
        std::string address;
    } cases[] = {
        {"an address that is no address", "no address at all"},
        {"an address that is not https", "http://127.0.0.1:1/feed.json"},
        {"a feed the server does not have", server->url("missing.json")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a Counter may have switched automatic checks off in the
        // previous case.
        defaults->set(Updater::checksKey, true);
        Counter counter;
        auto updater = makeUpdater(c.address);
        counter.updater = updater.get();
        // The Counter replaces the Recorder as delegate, so the Recorder sees none of these
        // cycles.
        updater->setDelegates(&counter, nullptr);
        updater->start();
        // Each poll advances time by zero, which runs any timer due now. The event loop meanwhile
        // delivers the failed request, so the first cycle can end.
        ASSERT_TRUE(pollUntil(60, [&] {
            time.advance(0);  // the first scheduled check is due at once
            return counter.cycles > 0;
        }));
        // One second short of the hour: there is still one cycle, and no check is in progress.
        time.advance(3599);
        EXPECT_EQ(counter.cycles, 1) << "asked again within the hour";
        EXPECT_TRUE(updater->canCheck().value()) << "a check began within the hour";
        // The last second reaches the full hour, when the second cycle must begin and end.
        time.advance(1);
        EXPECT_TRUE(pollUntil(60, [&] { return counter.cycles == 2; })) << "not asked again after the hour";
    }
}

}  // namespace
}  // namespace corvane
