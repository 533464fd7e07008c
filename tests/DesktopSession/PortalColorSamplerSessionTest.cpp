// The desktop portal's colour picker over the session bus, against a stand-in
// portal: which versions offer the picker, a picked colour, a cancel, a picker
// that fails, a portal that never takes the request (the time-out), and no portal
// at all. Each waits for the answer with a bound, never a fixed time.
#include <optional>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/PortalColorSampler.h"
#include "tests/DesktopSession/BusStandIns.h"
#include "tests/Support/DesktopSessionTools.h"
#include "tests/Support/EventLoopPoll.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

using testing::pollUntil;

// The portal's screenshot interface: its version, and PickColor answered as told.
class FakeColorPortal {
public:
    // Each answer sets what PickColor does: pick sends response 0 with a colour, cancel sends
    // response 1, fail sends response 2, and silent sends neither a reply nor a signal, so the
    // request is never taken.
    enum class Answer { pick, cancel, fail, silent };

    FakeColorPortal(uint version, Answer answer, ThemeColor color = {})
        : standIn_(QDBusConnection::SessionBus, QStringLiteral("org.freedesktop.portal.Desktop")),
          version_(version),
          answer_(answer),
          color_(color) {
        standIn_.serve(QStringLiteral("/org/freedesktop/portal/desktop"),
                       [this](const QDBusMessage& m, const QDBusConnection& c) { handle(m, c); });
    }

    bool owned() const { return standIn_.owned(); }

private:
    // Only two calls are answered: a properties Get of the Screenshot interface's version, and
    // PickColor with two arguments. Any other call gets UnknownMethod back.
    void handle(const QDBusMessage& message, const QDBusConnection& connection) {
        const QVariantList args = message.arguments();
        if (message.member() == QLatin1String("Get") && args.size() == 2 &&
            args[0].toString() == QLatin1String("org.freedesktop.portal.Screenshot") &&
            args[1].toString() == QLatin1String("version")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(version_))));
            return;
        }
        if (message.member() == QLatin1String("PickColor") && args.size() == 2) {
            if (answer_ == Answer::silent) return;
            // The request path is built from the caller's unique name with its leading colon
            // dropped and dots made underscores, so ":1.42" becomes "1_42". The caller's
            // handle_token is added after it, which puts the Response signal on the path a portal
            // caller expects.
            QString sender = message.service();
            sender.remove(0, 1).replace(u'.', u'_');
            const QString token = qdbus_cast<QVariantMap>(args[1]).value(QStringLiteral("handle_token")).toString();
            const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
            // The reply carrying the request path is sent before the Response signal on the same
            // connection.
            connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
            QVariantMap results;
            uint response = 0;
            if (answer_ == Answer::pick) {
                // The colour goes out as one structure holding the three channels in red, green,
                // blue order.
                QDBusArgument color;
                color.beginStructure();
                color << color_.red << color_.green << color_.blue;
                color.endStructure();
                results.insert(QStringLiteral("color"), QVariant::fromValue(color));
            } else {
                // Cancel and fail both leave results empty and differ only in the response code.
                response = answer_ == Answer::cancel ? 1 : 2;
            }
            QDBusMessage signal =
                QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << response << results;
            connection.send(signal);
            return;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    }

    testing::BusStandIn standIn_;
    uint version_;
    Answer answer_;
    ThemeColor color_;
};

class PortalColorSamplerSession : public ::testing::Test {
protected:
    void SetUp() override {
        qtTestApplication();
        if (!testing::inDesktopSession()) GTEST_SKIP() << "needs scripts/desktop-session.sh";
    }

    // Waits until the sampler has its answer on whether the picker is offered.
    static bool settled(const PortalColorSampler& sampler) {
        // Returns false if the sampler is still checking when the bound of 10 runs out.
        return pollUntil(10, [&] { return sampler.unavailableReason().value() != PortalColorSampler::checking; });
    }

    // The answer count lets a test see that the callback ran exactly once, not just that it ran.
    // The colour is the last one answered.
    struct Pick {
        int answers = 0;
        std::optional<ThemeColor> color;
    };
    // The callback holds result by reference, so result must outlive the wait. A false return
    // means no answer came within the bound.
    static bool pick(PortalColorSampler& sampler, Pick& result) {
        sampler.sample([&result](std::optional<ThemeColor> color) {
            ++result.answers;
            result.color = color;
        });
        return pollUntil(10, [&] { return result.answers > 0; });
    }
};

TEST_F(PortalColorSamplerSession, APortalOfVersionTwoOrLaterOffersThePickerAndItsColourArrives) {
    FakeColorPortal portal(2, FakeColorPortal::Answer::pick, ThemeColor(0.25, 0.5, 0.75));
    ASSERT_TRUE(portal.owned());
    PortalColorSampler sampler;
    ASSERT_TRUE(settled(sampler));
    // Version 2 is enough for the picker to be offered, which shows as no unavailable reason.
    EXPECT_EQ(sampler.unavailableReason().value(), std::nullopt);
    Pick result;
    ASSERT_TRUE(pick(sampler, result));
    EXPECT_EQ(result.answers, 1);
    EXPECT_EQ(result.color, ThemeColor(0.25, 0.5, 0.75));
    EXPECT_EQ(sampler.unavailableReason().value(), std::nullopt);
}

TEST_F(PortalColorSamplerSession, AnOlderPortalOffersNoPicker) {
    // Version 1 is below the picker's version, so the sampler settles on noPicker even though the
    // portal would answer a pick.
    FakeColorPortal portal(1, FakeColorPortal::Answer::pick);
    ASSERT_TRUE(portal.owned());
    PortalColorSampler sampler;
    ASSERT_TRUE(settled(sampler));
    EXPECT_EQ(sampler.unavailableReason().value(), PortalColorSampler::noPicker);
}

TEST_F(PortalColorSamplerSession, WithoutAPortalPickingIsUnavailable) {
    // Nothing claims the portal's name here, so the sampler settles on noPortal.
    PortalColorSampler sampler;
    ASSERT_TRUE(settled(sampler));
    EXPECT_EQ(sampler.unavailableReason().value(), PortalColorSampler::noPortal);
}

TEST_F(PortalColorSamplerSession, ACancelAnswersNoColourAndAFailingPickerIsNoLongerOffered) {
    const struct {
        const char* name;
        FakeColorPortal::Answer answer;
        std::optional<std::string> reason;
    } cases[] = {
        {"cancel", FakeColorPortal::Answer::cancel, std::nullopt},
        {"fail", FakeColorPortal::Answer::fail, PortalColorSampler::pickerFailed},
    };
    // Each case builds its own portal and sampler inside one iteration, so neither carries over to
    // the next case.
    for (const auto& c : cases) {
        FakeColorPortal portal(2, c.answer);
        ASSERT_TRUE(portal.owned()) << c.name;
        PortalColorSampler sampler;
        ASSERT_TRUE(settled(sampler)) << c.name;
        Pick result;
        ASSERT_TRUE(pick(sampler, result)) << c.name;
        EXPECT_EQ(result.color, std::nullopt) << c.name;
        // A cancel leaves the picker offered (no reason). A failure marks it pickerFailed.
        EXPECT_EQ(sampler.unavailableReason().value(), c.reason) << c.name;
    }
}

TEST_F(PortalColorSamplerSession, APortalThatNeverTakesTheRequestTimesOut) {
    FakeColorPortal portal(2, FakeColorPortal::Answer::silent);
    ASSERT_TRUE(portal.owned());
    // The 300 is the sampler's own wait. It is set short so that its time-out answers well within
    // the bound of 10 that pick waits.
    PortalColorSampler sampler(QDBusConnection::sessionBus(), 300);
    ASSERT_TRUE(settled(sampler));
    ASSERT_EQ(sampler.unavailableReason().value(), std::nullopt);
    Pick result;
    ASSERT_TRUE(pick(sampler, result));
    EXPECT_EQ(result.color, std::nullopt);
    // A request the portal never took leaves the sampler reporting noPortal, not pickerFailed.
    EXPECT_EQ(sampler.unavailableReason().value(), PortalColorSampler::noPortal);
}

}  // namespace
}  // namespace corvane
