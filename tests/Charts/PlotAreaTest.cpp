#include <gtest/gtest.h>

#include "CorvaneUI/Charts/DetailChartModel.h"
#include "CorvaneUI/Charts/HistoryChartModel.h"
#include "CorvaneUI/Charts/HistorySilhouetteModel.h"
#include "CorvaneUI/Charts/PlotArea.h"
#include "CorvaneUI/Charts/SparklineModel.h"

namespace corvane {
namespace {

// The one plot rectangle of every chart: 2 clear left, right and top, none at the
// bottom, never negative; drawn only when wider and taller than 1.
TEST(PlotAreaTest, RectangleAndWhetherItDrawsTable) {
    struct Case {
        const char* name;
        QSizeF size;
        QRectF rect;
        bool draws;
    };
    const Case cases[] = {
        {"ordinary", {100, 50}, {2, 2, 96, 48}, true},
        {"just over 1 each way", {5.5, 3.5}, {2, 2, 1.5, 1.5}, true},
        {"exactly 1 wide", {5, 40}, {2, 2, 1, 38}, false},
        {"exactly 1 tall", {40, 3}, {2, 2, 36, 1}, false},
        {"smaller than the insets", {3, 1}, {2, 2, 0, 0}, false},
        {"empty", {0, 0}, {2, 2, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlotArea::plotRect(c.size), c.rect);
        EXPECT_EQ(PlotArea::draws(c.size), c.draws);
        // Every chart model keeps to it.
        EXPECT_EQ(DetailChartModel::plotRect(c.size), c.rect);
        EXPECT_EQ(SparklineModel::plotRect(c.size), c.rect);
        EXPECT_EQ(HistoryChartModel::plotRect(c.size), c.rect);
        EXPECT_EQ(HistorySilhouetteModel::plotRect(c.size), c.rect);
        EXPECT_EQ(DetailChartModel::drawsMarks(c.size), c.draws);
        EXPECT_EQ(SparklineModel::drawsMarks(c.size), c.draws);
        EXPECT_EQ(HistoryChartModel::draws(c.size), c.draws);
        EXPECT_EQ(HistorySilhouetteModel::draws(c.size), c.draws);
    }
}

}  // namespace
}  // namespace corvane
