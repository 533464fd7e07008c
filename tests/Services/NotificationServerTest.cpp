#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <QProcess>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/NotificationServer.h"
#include "tests/Services/LogCapture.h"
#include "tests/Services/SamplingRig.h"

namespace corvane {
namespace {

using State = NotificationAuthority::State;
using Lines = std::vector<std::string>;

TEST(NotificationServerTest, BodyMarkupIsEscaped) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"CPU is at 93%, above your 90% threshold.", "CPU is at 93%, above your 90% threshold."},
        {"<b>Rezavodi</b> 2.0 & more", "&lt;b&gt;Rezavodi&lt;/b&gt; 2.0 &amp; more"},
        {"&amp;", "&amp;amp;"},
        {"95° — ½", "95° — ½"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotificationServer::escapeMarkup(QString::fromUtf8(c.text)).toStdString(), c.escaped);
    }
}

// What is sent whatever the server announces: some read markup without saying so.
TEST(NotificationServerTest, EveryBodyIsSentEscapedWithItsControlCharactersReplaced) {
    const std::string r = "\uFFFD";
    struct Case {
        const char* name;
        std::string body;
        std::string sent;
    };
    const Case cases[] = {
        {"plain", "CPU is at 93%, above your 90% threshold.", "CPU is at 93%, above your 90% threshold."},
        {"markup", "a <i>b</i> & <span foreground=\"red\">c</span>",
         "a &lt;i&gt;b&lt;/i&gt; &amp; &lt;span foreground=\"red\"&gt;c&lt;/span&gt;"},
        {"entities", "&amp; &lt;x&gt; &#65;", "&amp;amp; &amp;lt;x&amp;gt; &amp;#65;"},
        {"NUL", std::string("before\0after", 12), "before" + r + "after"},
        {"escape, bell, carriage return", "a\x1B[2Jb\ac\rd", "a" + r + "[2Jb" + r + "c" + r + "d"},
        {"DEL and C1", "a\x7F" "b\xC2\x9B" "c", "a" + r + "b" + r + "c"},
        {"line feed and tab keep their meaning", "one\ttwo\nthree", "one\ttwo\nthree"},
        {"ill-formed bytes", "x\xFFy", "x" + r + "y"},
        {"non-ASCII", "95° — ½", "95° — ½"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotificationServer::bodyText(c.body).toStdString(), c.sent);
    }
}

// What one Notify call carries: the application's name and installed icon with
// every notification, the title cleaned as the body is (control characters
// replaced) but never escaped, since servers read it as plain text, and the body
// escaped as above.
TEST(NotificationServerTest, TheNotifyCallNamesTheIconAndCarriesACleanTitle) {
    const std::string r = "\uFFFD";
    struct Case {
        const char* name;
        std::string title;
        std::string sentTitle;
    };
    const Case cases[] = {
        {"plain", "CPU usage is high", "CPU usage is high"},
        {"escape sequence", "Rezavodi \x1B]8;;https://example.invalid\x07" "9 is available",
         "Rezavodi " + r + "]8;;https://example.invalid" + r + "9 is available"},
        {"NUL", std::string("Volume\0 is full", 15), "Volume" + r + " is full"},
        {"carriage return, DEL and C1", "a\rb\x7F" "c\xC2\x9B" "d", "a" + r + "b" + r + "c" + r + "d"},
        {"line feed and tab keep their meaning", "one\ttwo\nthree", "one\ttwo\nthree"},
        {"ill-formed bytes", "x\xFFy", "x" + r + "y"},
        {"markup stays as written", "Rezavodi <i>9</i> & more", "Rezavodi <i>9</i> & more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList arguments = NotificationServer::notifyArguments(
            7, {c.title, "a <b>body</b>\x1B", true}, {QStringLiteral("actions"), QStringLiteral("sound")});
        ASSERT_EQ(arguments.size(), 8);
        EXPECT_EQ(arguments[0].toString(), QStringLiteral("Rezavodi"));
        EXPECT_EQ(arguments[1].value<uint>(), 7u);
        EXPECT_EQ(arguments[2].toString().toStdString(), "rezavodi") << "app_icon";
        EXPECT_EQ(arguments[3].toString().toStdString(), c.sentTitle);
        EXPECT_EQ(arguments[4].toString().toStdString(), "a &lt;b&gt;body&lt;/b&gt;" + r);
        EXPECT_EQ(arguments[5].toStringList(), (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
        EXPECT_EQ(arguments[6].toMap().value(QStringLiteral("sound-name")).toString(),
                  QStringLiteral("message-new-instant"));
        EXPECT_EQ(arguments[7].toInt(), -1);
    }
}

// Outside text (a version name from the feed or the stored pending update, a
// volume's name) reaches the server in the title and the body. A direction
// override in it would show the words after it backwards, a line or paragraph
// separator would break a line where the program put none: each such character
// reaches the bus as U+FFFD in both, while the letters of right-to-left scripts
// and the characters next to them in the code tables arrive as written.
TEST(NotificationServerTest, DirectionAndLineBreakingCharactersNeverReachTheBus) {
    const std::string r = "\uFFFD";
    struct Case {
        const char* name;
        std::string text;
        std::string sent;
    };
    const Case cases[] = {
        {"right-to-left override", "9\u202Egpj.exe", "9" + r + "gpj.exe"},
        {"left-to-right override", "9\u202D1", "9" + r + "1"},
        {"embeddings and their end", "\u202Aa\u202Bb\u202C", r + "a" + r + "b" + r},
        {"isolates", "\u2066a\u2067b\u2068c\u2069", r + "a" + r + "b" + r + "c" + r},
        {"marks", "a\u200Eb\u200Fc\u061Cd", "a" + r + "b" + r + "c" + r + "d"},
        {"line separator", "9\u2028FAKE LINE", "9" + r + "FAKE LINE"},
        {"paragraph separator", "9\u2029FAKE LINE", "9" + r + "FAKE LINE"},
        {"right-to-left letters stay", "\u05E9\u05DC\u05D5\u05DD \u0633\u0644\u0627\u0645",
         "\u05E9\u05DC\u05D5\u05DD \u0633\u0644\u0627\u0645"},
        {"neighbours stay", "\u2027\u202F\u206A\u200D\u061B", "\u2027\u202F\u206A\u200D\u061B"},
        {"line feed and tab keep their meaning", "one\ttwo\nthree", "one\ttwo\nthree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantList arguments =
            NotificationServer::notifyArguments(0, {"Rezavodi " + c.text + " is available", "You are running " + c.text + "."},
                                                {QStringLiteral("actions")});
        ASSERT_EQ(arguments.size(), 8);
        EXPECT_EQ(arguments[3].toString().toStdString(), "Rezavodi " + c.sent + " is available") << "title";
        EXPECT_EQ(arguments[4].toString().toStdString(), "You are running " + c.sent + ".") << "body";
    }
    // Cleaned first, then escaped: markup next to an override stays text.
    EXPECT_EQ(NotificationServer::bodyText("<b>\u202E</b>").toStdString(), "&lt;b&gt;" + r + "&lt;/b&gt;");
}

// Sets or clears environment variables for one test and puts them back.
class EnvironmentOverride {
public:
    void set(const char* name, const char* value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentOverride() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(NotificationServerTest, TheSessionBusComesOnlyFromTheEnvironment) {
    testing::TemporaryDirectory runtime;
    EnvironmentOverride environment;
    environment.set("XDG_RUNTIME_DIR", runtime.path().c_str());
    environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
    EXPECT_EQ(NotificationServer::sessionBusAddress(), QStringLiteral("unix:path=/run/user/1000/bus"));
    // No address and no bus socket in the runtime folder: no bus, and none launched.
    environment.set("DBUS_SESSION_BUS_ADDRESS", "");
    EXPECT_EQ(NotificationServer::sessionBusAddress(), std::nullopt);
    environment.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EXPECT_EQ(NotificationServer::sessionBusAddress(), std::nullopt);
    // A plain file named bus is no socket.
    testing::writeFile(runtime.path() / "bus", "");
    EXPECT_EQ(NotificationServer::sessionBusAddress(), std::nullopt);
}

// With no session bus the authority ends unavailable with its two lines, nothing
// is posted, and the engine keeps sampling and the monitor keeps judging.
TEST(NotificationServerTest, NoSessionBusIsUnavailableAndSamplingGoesOn) {
    testing::TemporaryDirectory runtime;
    EnvironmentOverride environment;
    environment.set("XDG_RUNTIME_DIR", runtime.path().c_str());
    environment.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    testing::LogCapture log;
    NotificationServer server;
    testing::SamplingRig rig(server);
    rig.setBusy(0.95);
    rig.useRules(true, {ThresholdRule::make(UUID::random(), ThresholdMetric::cpuUsage, 90, true, 0, 60)});
    rig.engine->start();
    rig.monitor->start();
    rig.time.runUntilIdle();
    EXPECT_EQ(rig.authority.state(), State::requesting);
    // The answer comes on Qt's loop, not inside the request.
    ASSERT_TRUE(rig.pollUntil(10, [&] { return rig.authority.state() != State::requesting; }));
    EXPECT_EQ(rig.authority.state(), State::unavailable);
    EXPECT_EQ(log.messages(), (Lines{"notification authorisation failed: no D-Bus session bus",
                                     "notification authorisation refused for threshold alerts"}));

    const auto evaluations = rig.monitor->evaluationCount();
    const auto samples = rig.sources.cpu->contexts.size();
    rig.time.advance(30);
    EXPECT_GT(rig.sources.cpu->contexts.size(), samples + 5);
    EXPECT_GT(rig.monitor->evaluationCount(), evaluations + 5);
    ASSERT_NE(rig.engine->snapshot().cpu.value(), nullptr);
    EXPECT_NEAR(rig.engine->snapshot().cpu.value()->total.user, 0.95, 1e-6);
    EXPECT_EQ(log.messages().size(), 2u);  // nothing posted, nothing more asked
}

// A private bus of the test's own, with no notification server and nothing to
// start one: the authority asks, the bus says no one answers, and it ends
// unavailable with the bus's reason in the log.
TEST(NotificationServerTest, ABusWithoutAServerIsUnavailable) {
    testing::qtApplication();
    testing::TemporaryDirectory folder;
    testing::writeFile(folder.path() / "bus.conf",
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig><type>session</type><listen>unix:dir=" +
                           folder.path().string() +
                           "</listen><auth>EXTERNAL</auth>"
                           "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--config-file=") + QString::fromStdString((folder.path() / "bus.conf").string()),
               QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForStarted(5000));
    QString address;
    for (int i = 0; i < 100 && !address.contains(u'\n'); ++i) {
        bus.waitForReadyRead(100);
        address += QString::fromUtf8(bus.readAllStandardOutput());
    }
    address = address.trimmed();
    ASSERT_FALSE(address.isEmpty());

    {
        testing::LogCapture log;
        NotificationServer server(address);
        NotificationAuthority authority(server);
        EXPECT_FALSE(authority.request("threshold alerts"));
        QElapsedTimer waited;
        waited.start();
        while (authority.state() == State::requesting && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        EXPECT_EQ(authority.state(), State::unavailable);
        ASSERT_EQ(log.messages().size(), 2u);
        EXPECT_TRUE(log.messages()[0].starts_with("notification authorisation failed: ")) << log.messages()[0];
        EXPECT_GT(log.messages()[0].size(), std::string("notification authorisation failed: ").size());
        EXPECT_EQ(log.messages()[1], "notification authorisation refused for threshold alerts");
    }
    bus.terminate();  // the bus this test started, by its own handle
    if (!bus.waitForFinished(5000)) bus.kill();
}

TEST(NotificationServerTest, AddingWithoutABusFailsLater) {
    testing::qtApplication();
    NotificationServer server(std::nullopt);
    std::optional<std::optional<std::string>> result;
    server.add("threshold.X", {"t", "b", true}, [&](std::optional<std::string> error) { result = error; });
    EXPECT_FALSE(result.has_value());
    for (int i = 0; i < 100 && !result; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::optional<std::string>("no D-Bus session bus"));
}

}  // namespace
}  // namespace corvane
