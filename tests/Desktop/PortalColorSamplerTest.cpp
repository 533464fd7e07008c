// The desktop portal's colour picker without a bus: picking is unavailable with
// its reason from the start, and a pick asked for all the same is answered with
// no colour at once. The portal's own answers are a desktop-session matter; no
// test here reaches a bus.
#include <optional>

#include <QDBusConnection>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "CorvaneUI/Desktop/Linux/PortalColorSampler.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

TEST(PortalColorSamplerTest, WithoutABusPickingIsUnavailableAndAPickAnswersNothing) {
    qtTestApplication();
    // A connection by a name nobody opened: not connected, as when there is no bus.
    PortalColorSampler sampler(QDBusConnection(QStringLiteral("corvane.test.no-bus")));
    EXPECT_EQ(sampler.unavailableReason().value(), PortalColorSampler::noBus);
    int answers = 0;
    std::optional<ThemeColor> answered = ThemeColor(1, 1, 1);
    sampler.sample([&](std::optional<ThemeColor> color) {
        ++answers;
        answered = color;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answered, std::nullopt);
}

TEST(PortalColorSamplerTest, AnAnswerWithoutAColourOfThreeNumbersIsNoColour) {
    EXPECT_EQ(PortalColorSampler::colorFromResults({}), std::nullopt);
    EXPECT_EQ(PortalColorSampler::colorFromResults({{QStringLiteral("color"), QStringLiteral("#ff0000")}}), std::nullopt);
    EXPECT_EQ(PortalColorSampler::colorFromResults({{QStringLiteral("color"), 0.5}}), std::nullopt);
}

}  // namespace
}  // namespace corvane
