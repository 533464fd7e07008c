// The desktop-session tier of the notifications: the real sampling path, the
// monitor and the authority against the session's real notification server.
// scripts/desktop-session.sh runs these through
// tests/DesktopSession/NotificationSessionTest.sh; elsewhere they skip.
#include <optional>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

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
                               field("summary").toString().toStdString(), field("body").toString().toStdString()});
        }
    }
    return entries;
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
            if (entry.appName == NotificationServer::applicationName) ours.push_back(entry);
        }
        return !ours.empty();
    }));
    ASSERT_EQ(ours.size(), 1u) << "the second alert replaced the first";
    EXPECT_EQ(ours[0].id, static_cast<int64_t>(first));
    EXPECT_EQ(ours[0].summary, "CPU usage is high");
    EXPECT_EQ(ours[0].body, "CPU is at 97%, above your 90% threshold.");
    EXPECT_EQ(opened, 1);
}

// A body comes from outside (a version name, a volume name): markup characters in
// it reach the user as text, not as markup.
TEST_F(NotificationSessionTest, BodyTextCannotAddMarkup) {
    NotificationServer server;
    testing::SamplingRig rig(server);
    ASSERT_FALSE(rig.authority.request("an available update"));
    ASSERT_TRUE(rig.pollUntil(10, [&] { return rig.authority.state() == State::granted; }));
    const std::string body = "Version <b>9</b> & <a href=\"x\">more</a> is ready.";
    rig.authority.post("update.available", "Rezavodi <i>9</i>", body);
    ASSERT_TRUE(rig.pollUntil(10, [&] { return server.serverID("update.available") && server.callsInFlight() == 0; }));
    ASSERT_TRUE(dunstctl({QStringLiteral("close-all")}));
    std::optional<HistoryEntry> entry;
    ASSERT_TRUE(rig.pollUntil(10, [&] {
        for (const auto& e : dunstHistory().value_or(std::vector<HistoryEntry>{})) {
            if (e.id == static_cast<int64_t>(*server.serverID("update.available"))) entry = e;
        }
        return entry.has_value();
    }));
    // The title is plain text to every server. The body reaches a server that
    // reads plain text unchanged, and one that reads markup escaped.
    EXPECT_EQ(entry->summary, "Rezavodi <i>9</i>");
    EXPECT_EQ(entry->body, NotificationServer::bodyText(body, server.capabilities()).toStdString());
    if (server.capabilities().contains(QStringLiteral("body-markup"))) {
        EXPECT_EQ(entry->body, "Version &lt;b&gt;9&lt;/b&gt; &amp; &lt;a href=\"x\"&gt;more&lt;/a&gt; is ready.");
    } else {
        EXPECT_EQ(entry->body, body);
    }
}

}  // namespace
}  // namespace corvane
