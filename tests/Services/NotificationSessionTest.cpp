// The desktop-session tier of the notifications: the real sampling path, the
// monitor and the authority against the session's real notification server.
// scripts/desktop-session.sh runs these through
// tests/DesktopSession/NotificationSessionTest.sh; elsewhere they skip.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/NotificationServer.h"
#include "tests/Services/LogCapture.h"
#include "tests/Services/SamplingRig.h"
#include "tests/Support/DesktopSessionTools.h"

namespace corvane {
namespace {

using State = NotificationAuthority::State;

using testing::inDesktopSession;

struct HistoryEntry {
    int64_t id = 0;
    std::string appName;
    std::string summary;
    std::string body;
    std::string message;  // what the server draws: its format filled in, as Pango markup
    std::string iconPath;  // the icon file the server found for the notification's icon name
};

// The server's history of closed notifications, as `dunstctl history` prints it.
std::optional<std::vector<HistoryEntry>> dunstHistory() {
    QProcess process;
    process.start(QStringLiteral("dunstctl"), {QStringLiteral("history")});
    if (!process.waitForFinished(5000) || process.exitCode() != 0) return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(process.readAllStandardOutput());
    const QJsonArray outer = document.object().value(QStringLiteral("data")).toArray();
    std::vector<HistoryEntry> entries;
    for (const auto& list : outer) {
        for (const auto& item : list.toArray()) {
            const QJsonObject o = item.toObject();
            const auto field = [&](const char* name) {
                return o.value(QLatin1String(name)).toObject().value(QStringLiteral("data"));
            };
            entries.push_back({field("id").toInteger(), field("appname").toString().toStdString(),
                               field("summary").toString().toStdString(), field("body").toString().toStdString(),
                               field("message").toString().toStdString(), field("icon_path").toString().toStdString()});
        }
    }
    return entries;
}

// The text a reader sees in markup the server draws: Pango markup is XML, so it
// is the character data with the tags dropped and the entities read. None when
// the markup does not parse.
std::optional<std::string> shownText(const std::string& markup) {
    QXmlStreamReader reader(QStringLiteral("<markup>") + QString::fromStdString(markup) + QStringLiteral("</markup>"));
    QString text;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::Characters) text += reader.text();
    }
    if (reader.hasError()) return std::nullopt;
    return text.toStdString();
}

bool dunstctl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("dunstctl"), arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

class NotificationSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
        ASSERT_TRUE(dunstctl({QStringLiteral("close-all")}));
    }
};

TEST_F(NotificationSessionTest, CrossingsPostReplaceAndOpenThroughTheServer) {
    testing::LogCapture log;
    NotificationServer server;
    testing::SamplingRig rig(server);
    const ThresholdRule cpu = ThresholdRule::make(UUID::random(), ThresholdMetric::cpuUsage, 90, true, 0, 60);
    const std::string identifier = ThresholdMonitor::identifier(cpu.id);
    rig.setBusy(0.934);
    rig.useRules(true, {cpu});
    rig.engine->start();
    rig.monitor->start();
    ASSERT_TRUE(rig.pollUntil(10, [&] { return rig.authority.state() != State::requesting; }));
    ASSERT_EQ(rig.authority.state(), State::granted) << "the session's server answers";
    EXPECT_TRUE(server.capabilities().contains(QStringLiteral("actions")));

    // The first crossing: the next sample alerts at once.
    rig.time.advance(2);
    ASSERT_TRUE(rig.pollUntil(10, [&] { return server.serverID(identifier) && server.callsInFlight() == 0; }));
    const uint first = *server.serverID(identifier);

    // The breach goes on past the cooldown: a second alert, with the same
    // identifier, replaces the first on the server.
    rig.setBusy(0.97);
    rig.time.advance(60);
    ASSERT_TRUE(rig.pollUntil(10, [&] { return server.callsInFlight() == 0; }));
    ASSERT_EQ(log.messages().size(), 3u);  // granted, then two posts
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(log.messages()[i].starts_with("notification posted metric=cpuUsage value=9")) << log.messages()[i];
        EXPECT_TRUE(log.messages()[i].ends_with(" threshold=90.0")) << log.messages()[i];
    }
    EXPECT_EQ(server.serverID(identifier), first);

    // The user clicks it: the default action reaches the handler registered for it,
    // and the notification goes into the server's history.
    int opened = 0;
    rig.authority.onOpen(identifier, [&] { ++opened; });
    ASSERT_TRUE(dunstctl({QStringLiteral("action"), QStringLiteral("0")}));
    ASSERT_TRUE(rig.pollUntil(10, [&] { return opened == 1; }));
    std::vector<HistoryEntry> ours;
    ASSERT_TRUE(rig.pollUntil(10, [&] {
        ours.clear();
        for (const auto& entry : dunstHistory().value_or(std::vector<HistoryEntry>{})) {
            // Notifications of earlier cases are in the history too, with lower ids.
            if (entry.appName == NotificationServer::applicationName && entry.id >= static_cast<int64_t>(first))
                ours.push_back(entry);
        }
        return !ours.empty();
    }));
    ASSERT_EQ(ours.size(), 1u) << "the second alert replaced the first";
    EXPECT_EQ(ours[0].id, static_cast<int64_t>(first));
    EXPECT_EQ(ours[0].summary, "CPU usage is high");
    EXPECT_EQ(ours[0].body, "CPU is at 97%, above your 90% threshold.");
    EXPECT_EQ(opened, 1);
}

// Posts one notification through the authority and a server of its own, closes
// it, and returns the server's record of it; none, with the failure added, when
// a step does not happen.
std::optional<HistoryEntry> postedEntry(const std::string& title, const std::string& body) {
    NotificationServer server;
    testing::SamplingRig rig(server);
    rig.authority.request("an available update");
    if (!rig.pollUntil(10, [&] { return rig.authority.state() == State::granted; })) {
        ADD_FAILURE() << "the session's server does not answer";
        return std::nullopt;
    }
    rig.authority.post("update.available", title, body);
    if (!rig.pollUntil(10, [&] { return server.serverID("update.available") && server.callsInFlight() == 0; })) {
        ADD_FAILURE() << "the notification was not posted";
        return std::nullopt;
    }
    if (!dunstctl({QStringLiteral("close-all")})) {
        ADD_FAILURE() << "dunstctl close-all failed";
        return std::nullopt;
    }
    const auto id = static_cast<int64_t>(*server.serverID("update.available"));
    std::optional<HistoryEntry> entry;
    rig.pollUntil(10, [&] {
        for (const auto& e : dunstHistory().value_or(std::vector<HistoryEntry>{})) {
            if (e.id == id) entry = e;
        }
        return entry.has_value();
    });
    if (!entry) ADD_FAILURE() << "the notification is not in the server's history";
    return entry;
}

// A body comes from outside (a version name, a volume name): markup characters and
// entities in it reach the user as the text they are, whatever the server
// announces. The server draws the title in bold above the body (its default
// format); the reader sees both exactly as they were written.
TEST_F(NotificationSessionTest, BodyTextIsShownAsWrittenNotAsMarkup) {
    const std::string title = "Rezavodi <i>9</i>";
    const std::string body = "Version <i>9</i> & <span foreground=\"red\">more</span> &amp; &lt;less&gt; is ready.";
    const auto entry = postedEntry(title, body);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->summary, title);
    EXPECT_EQ(shownText(entry->message), title + "\n" + body) << entry->message;
}

// A NUL would end the body's string on the bus: it is replaced, and the rest of
// the body still arrives.
TEST_F(NotificationSessionTest, ABodyWithANulArrivesWhole) {
    const auto entry = postedEntry("Rezavodi 9", std::string("Volume \0 is full.", 17));
    ASSERT_TRUE(entry);
    EXPECT_EQ(shownText(entry->message), std::optional<std::string>("Rezavodi 9\nVolume \uFFFD is full."))
        << entry->message;
}

// A version name with a direction override or a line separator in it reaches
// the server with each replaced, in the title and in the body, so neither turns
// the words after it around nor starts a line of its own.
TEST_F(NotificationSessionTest, DirectionAndLineBreakingCharactersArriveReplaced) {
    const auto entry = postedEntry("Rezavodi 9\u202Egpj.exe is available", "You are running 8\u2028FAKE LINE.");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->summary, "Rezavodi 9\uFFFDgpj.exe is available");
    EXPECT_EQ(entry->body, "You are running 8\uFFFDFAKE LINE.");
    EXPECT_EQ(shownText(entry->message),
              std::optional<std::string>("Rezavodi 9\uFFFDgpj.exe is available\nYou are running 8\uFFFDFAKE LINE."))
        << entry->message;
}

// A title comes from outside too (a version name): an escape byte in it never
// reaches the server, and every notification names the application's icon, which
// the server finds where an installation puts it (the session installs it into
// its data folder before the server starts).
TEST_F(NotificationSessionTest, TheTitleArrivesCleanBesideTheApplicationsIcon) {
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_TRUE(data && *data);
    const std::filesystem::path icon = std::filesystem::path(data) / "icons/hicolor/scalable/apps/rezavodi.svg";
    ASSERT_TRUE(std::filesystem::is_regular_file(icon)) << icon;

    const auto entry = postedEntry("Rezavodi \x1B[31m9\a is available", "Click to install it.");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->summary, "Rezavodi \uFFFD[31m9\uFFFD is available");
    EXPECT_EQ(entry->iconPath, icon.string());
}

}  // namespace
}  // namespace corvane
