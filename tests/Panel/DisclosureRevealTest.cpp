// The top-down reveal: its size and clip as a table, and the view that hosts a
// section's details at a fraction of their natural height.
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "CorvaneUI/Panel/DisclosureReveal.h"
#include "CorvaneUI/Panel/DisclosureRevealView.h"
#include "PanelRig.h"

namespace corvane {
namespace {

// The width is the proposed one when given and otherwise the content's, and the height is the
// content height times the fraction, not clamped: 80 × 1.1 = 88. Without content the size is zero
// even with a proposed width.
TEST(DisclosureReveal, SizeTable) {
    struct Case {
        const char* name;
        std::optional<qreal> proposedWidth;
        std::optional<QSizeF> content;
        qreal fraction;
        QSizeF expected;
    };
    const Case cases[] = {
        {"fraction 0: no height", 300, QSizeF(200, 80), 0, QSizeF(300, 0)},
        {"fraction 1: the natural height", 300, QSizeF(200, 80), 1, QSizeF(300, 80)},
        {"halfway", 300, QSizeF(200, 80), 0.5, QSizeF(300, 40)},
        {"no proposed width: the content's", std::nullopt, QSizeF(200, 80), 0.25, QSizeF(200, 20)},
        {"no content: zero", 300, std::nullopt, 1, QSizeF(0, 0)},
        {"not clamped above 1", 300, QSizeF(200, 80), 1.1, QSizeF(300, 88)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF got = DisclosureReveal::sizeThatFits(c.proposedWidth, c.content, c.fraction);
        EXPECT_DOUBLE_EQ(got.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(got.height(), c.expected.height());
    }
}

// The origin and width stay the same and the height is cut from the top: 60 × 0.5 = 30.
TEST(DisclosureReveal, TopFractionTable) {
    const QRectF r(10, 20, 100, 60);
    EXPECT_EQ(DisclosureReveal::topFraction(r, 0), QRectF(10, 20, 100, 0));
    EXPECT_EQ(DisclosureReveal::topFraction(r, 0.5), QRectF(10, 20, 100, 30));
    EXPECT_EQ(DisclosureReveal::topFraction(r, 1), r);
}

// A fixed-height opaque red block, so pixels show where the content is drawn; the view it is
// handed to becomes its parent.
QWidget* blockOf(int height) {
    auto* w = new QWidget;
    w->setFixedHeight(height);
    w->setAutoFillBackground(true);
    QPalette p;
    p.setColor(QPalette::Window, Qt::red);
    w->setPalette(p);
    return w;
}

// At 0.25 the view is 80 × 0.25 = 20 px tall, while its content keeps its full 80 px geometry and
// is clipped. The sample at y 10 lies inside the revealed part and the one at y 30 lies below it.
TEST(DisclosureRevealView, HeightFollowsTheFractionAndTheContentStaysPinnedAtTheTop) {
    testing::panelTestApplication();
    QWidget parent;
    auto* column = new QVBoxLayout(&parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* reveal = new DisclosureRevealView(blockOf(80), 0.25);
    column->addWidget(reveal);
    column->addStretch(1);
    parent.resize(200, 200);
    const QImage image = testing::renderWidget(parent, 1);
    EXPECT_EQ(reveal->height(), 20);
    EXPECT_EQ(reveal->content()->geometry(), QRect(0, 0, 200, 80)) << "laid out at full height";
    // Inside the revealed part the content shows (faded); below it nothing.
    EXPECT_NE(testing::pixelAt(image, 100, 10, 1), QColor(Qt::white));
    EXPECT_EQ(testing::pixelAt(image, 100, 30, 1), QColor(Qt::white));

    reveal->setFraction(1);
    // The layout must be activated before height() can reflect the new fraction.
    column->activate();
    const QImage full = testing::renderWidget(parent, 1);
    EXPECT_EQ(reveal->height(), 80);
    EXPECT_EQ(testing::pixelAt(full, 100, 70, 1), QColor(Qt::red)) << "opaque at fraction 1";

    reveal->setFraction(0);
    column->activate();
    EXPECT_EQ(reveal->height(), 0);
}

// Without an animation the target is applied at once and the completion runs once, synchronously.
TEST(DisclosureRevealView, WithoutAnimationTheTargetAndCompletionComeAtOnce) {
    testing::panelTestApplication();
    DisclosureRevealView reveal(blockOf(50), 0);
    int completions = 0;
    reveal.animateTo(1, std::nullopt, [&] { ++completions; });
    EXPECT_EQ(reveal.fraction(), 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(reveal.isAnimating());
    // With an animation it runs, and the new target can be changed midway.
    reveal.animateTo(0, Design::Motion::disclosure(), [&] { ++completions; });
    EXPECT_TRUE(reveal.isAnimating());
    reveal.setFraction(1);  // a jump stops it; its completion never runs
    EXPECT_FALSE(reveal.isAnimating());
    EXPECT_EQ(completions, 1);
}

// A content that counts how often it is measured for a width.
class MeasuredContent : public QWidget {
public:
    // Mutable because heightForWidth is const.
    mutable int measures = 0;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        ++measures;
        // At width 300 this gives 40, so half revealed is 20.
        return 12000 / std::max(width, 1);
    }
};

TEST(DisclosureRevealView, ClosedItIsNoHeightWithoutMeasuringItsContent) {
    testing::panelTestApplication();
    auto* content = new MeasuredContent;
    DisclosureRevealView reveal(content, 0);
    // Reset so that only the measuring done by the calls below is counted.
    content->measures = 0;
    EXPECT_EQ(reveal.heightForWidth(300), 0);
    EXPECT_EQ(reveal.sizeHint().height(), 0);
    EXPECT_EQ(content->measures, 0);

    reveal.setFraction(0.5);
    EXPECT_EQ(reveal.heightForWidth(300), 20);
    EXPECT_GT(content->measures, 0);
}

// A null content is accepted and takes no space at any width.
TEST(DisclosureRevealView, NoContentTakesNoSpace) {
    testing::panelTestApplication();
    DisclosureRevealView reveal(nullptr, 1);
    EXPECT_EQ(reveal.sizeHint(), QSize(0, 0));
    EXPECT_EQ(reveal.heightForWidth(300), 0);
}

}  // namespace
}  // namespace corvane
