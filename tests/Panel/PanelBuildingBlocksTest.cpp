// The small pieces the module details are built from: core rows, the segment
// legend, bar rows, the detail grid and the process icons.
#include <set>

#include <QPalette>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "CorvaneUI/Charts/CoreGrid.h"
#include "CorvaneUI/Design/CapacityBar.h"
#include "CorvaneUI/Design/ReadoutRow.h"
#include "CorvaneUI/Panel/PanelAccessibility.h"
#include "CorvaneUI/Panel/PanelAppIcon.h"
#include "CorvaneUI/Panel/PanelBarRow.h"
#include "CorvaneUI/Panel/PanelCoreRow.h"
#include "CorvaneUI/Panel/PanelDetailGrid.h"
#include "CorvaneUI/Panel/PanelSegmentLegend.h"
#include "CorvaneUI/Panel/PanelTextItem.h"
#include "PanelRig.h"

namespace corvane {
namespace {

// Each case builds a row from `cores` identical loads, so only the count and the busy value differ
// between cases. With 20 passed as the size, 4 cores give a strip 80 wide and 20 high; 0 cores
// give a strip of width 0 that is still 20 high.
TEST(PanelCoreRow, ValueAccessibilityAndStripTable) {
    testing::panelTestApplication();
    const MetricFormatter f;
    struct Case {
        const char* name;
        size_t cores;
        std::optional<double> busy;
        QString value;
        QString spokenValue;
        int stripWidth;
    };
    const Case cases[] = {
        {"busy absent: the dash and an empty value", 4, std::nullopt, QStringLiteral("—"), QString(), 4 * 20},
        {"busy at half", 4, 0.5, QStringLiteral("50%"), QStringLiteral("50%"), 4 * 20},
        {"no loads: a strip of width 0", 0, 0.25, QStringLiteral("25%"), QStringLiteral("25%"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelCoreRow row(QStringLiteral("P-cores"), std::vector<CPULoad>(c.cores, CPULoad{0.5, 0.1, 0.4, 0}), c.busy,
                         Qt::black, 20, 64, f);
        EXPECT_EQ(row.valueItem()->text(), c.value);
        // The spoken value and the shown text part ways only when busy is absent: the dash is
        // drawn, but a screen reader gets an empty value rather than the dash.
        EXPECT_EQ(PanelAccessibility::value(&row), c.spokenValue);
        // The name puts the core count before the label, so the empty case reads "0 P-cores".
        EXPECT_EQ(row.accessibleName(), QString::number(c.cores) + QStringLiteral(" P-cores"));
        EXPECT_EQ(row.strip()->width(), c.stripWidth);
        EXPECT_EQ(row.strip()->height(), 20);
    }
}

// The core strip's tracks take the appearance of the panel the row sits in,
// however the row got there: built inside it, added to it after it was built
// (as the details do), or there when the panel's appearance changed.
TEST(PanelCoreRow, StripTracksFollowTheRowsAppearance) {
    // Tracks are read from rendered pixels rather than from the model, so the test holds whatever
    // colour the strip picks, as long as it stands out from the panel's window colour in the right
    // direction.
    testing::panelTestApplication();
    const QColor darkWindow(30, 30, 32);
    const QColor lightWindow(240, 240, 240);
    // Only the Window role is set; every other role keeps the default palette's colour.
    const auto windowPalette = [](QColor window) {
        QPalette p;
        p.setColor(QPalette::Window, window);
        return p;
    };
    // builtInside gives the row its parent at construction, addedAfter reparents it through the
    // layout, and panelChangedAfter changes the panel's palette once the row is already a child.
    enum class Joining { builtInside, addedAfter, panelChangedAfter };
    struct Case {
        const char* name;
        Joining joining;
        QColor window;
    };
    const Case cases[] = {
        {"built inside a dark panel", Joining::builtInside, darkWindow},
        {"added to a dark panel after it was built", Joining::addedAfter, darkWindow},
        {"in a light panel that turns dark", Joining::panelChangedAfter, darkWindow},
        {"added to a light panel", Joining::addedAfter, lightWindow},
        {"in a dark panel that turns light", Joining::panelChangedAfter, lightWindow},
    };
    const MetricFormatter f;
    const std::vector<CPULoad> idle(4, CPULoad{0, 0, 1, 0});  // no fill: each bar is all track
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget panel;
        // For a panel that changes later, the panel starts in the opposite colour, so the final
        // setPalette is a real switch and not a repeat of the colour already there.
        const QColor startWindow =
            c.joining == Joining::panelChangedAfter ? (c.window == darkWindow ? lightWindow : darkWindow) : c.window;
        panel.setPalette(windowPalette(startWindow));
        auto* layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        PanelCoreRow* row = nullptr;
        if (c.joining == Joining::builtInside) {
            row = new PanelCoreRow(QStringLiteral("E-cores"), idle, 0.0, Qt::white, 20, 64, f, &panel);
        } else {
            row = new PanelCoreRow(QStringLiteral("E-cores"), idle, 0.0, Qt::white, 20, 64, f);
        }
        layout->addWidget(row);
        if (c.joining == Joining::panelChangedAfter) panel.setPalette(windowPalette(c.window));
        panel.resize(380, 30);
        // Activating the layout now gives the row and its strip their sizes, which the geometry
        // below is computed from.
        layout->activate();

        for (const qreal scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            const QImage image = testing::renderWidget(panel, scale, c.window);
            // The geometry is computed from the strip's current size, and the first bar's track
            // centre is mapped into panel coordinates so it can be looked up in the panel's image
            // at either scale.
            const CoreGridModel::Geometry geometry =
                row->strip()->model().geometry(QSizeF(row->strip()->size()));
            ASSERT_FALSE(geometry.bars.empty());
            const QPointF centre = row->strip()->mapTo(&panel, geometry.bars.front().track.center().toPoint());
            const QColor track = testing::pixelAt(image, centre.x(), centre.y(), scale);
            // The bound is 25 lightness steps. The dark window (30, 30, 32) has HSL lightness 31,
            // so its track must be above 56; the light window (240, 240, 240) has lightness 240,
            // so its track must be below 215.
            if (c.window == darkWindow) {
                // A light track on the dark glass, not a black hole in it.
                EXPECT_GT(track.lightness(), c.window.lightness() + 25) << track.name().toStdString();
            } else {
                EXPECT_LT(track.lightness(), c.window.lightness() - 25) << track.name().toStdString();
            }
        }
    }
}

// The id doubles as the display name. Every segment is red, and the std::nullopt argument is left
// unset.
CompositionSegment segment(const char* id, double value, bool remainder = false) {
    return CompositionSegment(id, id, std::nullopt, value, Qt::red, remainder);
}

// Legend rows hold two visible segments each, and remainder segments are dropped before the
// pairing. Three visible segments out of four therefore give rows of 2 and 1, while a lone
// remainder gives no rows at all.
TEST(PanelSegmentLegend, RowsTable) {
    struct Case {
        const char* name;
        std::vector<CompositionSegment> segments;
        std::vector<size_t> rowSizes;
    };
    const Case cases[] = {
        {"only remainders: nothing", {segment("free", 5, true)}, {}},
        {"three visible: two rows, the last with one", {segment("a", 1), segment("b", 2), segment("free", 3, true),
                                                        segment("c", 4)},
         {2, 1}},
        {"four: two full rows", {segment("a", 1), segment("b", 2), segment("c", 3), segment("d", 4)}, {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rows = PanelSegmentLegend::rows(c.segments);
        ASSERT_EQ(rows.size(), c.rowSizes.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].size(), c.rowSizes[i]);
            for (const auto& s : rows[i]) EXPECT_FALSE(s.isRemainder);
        }
    }
    // The order is kept: the remainder between b and c is skipped, c follows b.
    const auto rows = PanelSegmentLegend::rows(cases[1].segments);
    // rows[0] is {a, b}, so c, the fourth segment given, opens the second row.
    EXPECT_EQ(rows[1][0].id, "c");
}

TEST(PanelSegmentLegend, ListsFormattedValues) {
    testing::panelTestApplication();
    const MetricFormatter f;
    // 2 × 2^30 bytes is formatted as "2.0 GB". The remainder "free" gets no text items, and with
    // one visible segment the legend has a single row.
    PanelSegmentLegend legend({segment("App", 2.0 * (1 << 30)), segment("free", 1, true)},
                              ChartValueFormat(ChartValueFormat::Kind::memoryBytes), f);
    EXPECT_EQ(legend.rowCount(), 1);
    QStringList texts;
    for (auto* item : legend.findChildren<PanelTextItem*>()) texts << item->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("App")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2.0 GB")));
    EXPECT_FALSE(texts.contains(QStringLiteral("free")));
}

// The bar's fraction is clamped to [0, 1] (1.7 becomes 1 and -0.2 becomes 0), while the value text
// is shown and spoken exactly as given.
TEST(PanelBarRow, FractionClampedValueShownAsGiven) {
    testing::panelTestApplication();
    struct Case {
        double fraction;
        double shown;
    };
    const Case cases[] = {{1.7, 1}, {-0.2, 0}, {0.4, 0.4}};
    for (const auto& c : cases) {
        PanelBarRow row(QStringLiteral("Swap"), QStringLiteral("1.2 GB of 2 GB"), c.fraction, Qt::black, 64);
        EXPECT_DOUBLE_EQ(row.bar()->fraction(), c.shown);
        EXPECT_EQ(row.bar()->barHeight(), 5);
        EXPECT_EQ(row.valueItem()->text(), QStringLiteral("1.2 GB of 2 GB"));
        EXPECT_EQ(row.accessibleName(), QStringLiteral("Swap"));
        EXPECT_EQ(PanelAccessibility::value(&row), QStringLiteral("1.2 GB of 2 GB"));
    }
}

// The grid holds two entries per row, so the number of rows is count / 2 rounded up: 0→0, 1→1,
// 4→2, 5→3. The instance and the static rows() must agree, and there is one cell per entry.
TEST(PanelDetailGrid, RowsTable) {
    testing::panelTestApplication();
    const auto entries = [](int n) {
        std::vector<PanelDetailEntry> e;
        for (int i = 0; i < n; ++i) e.push_back({QStringLiteral("L%1").arg(i), QStringLiteral("V%1").arg(i)});
        return e;
    };
    struct Case {
        int count;
        int rows;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4, 2}, Case{5, 3}}) {
        SCOPED_TRACE(c.count);
        PanelDetailGrid grid(entries(c.count));
        EXPECT_EQ(grid.rowCount(), c.rows);
        EXPECT_EQ(static_cast<int>(grid.cells().size()), c.count);
        EXPECT_EQ(static_cast<int>(PanelDetailGrid::rows(entries(c.count)).size()), c.rows);
    }
    // Cells follow entry order, so the third cell carries L2 and V2.
    PanelDetailGrid grid(entries(3));
    EXPECT_EQ(grid.cells()[2]->label(), QStringLiteral("L2"));
    EXPECT_EQ(grid.cells()[2]->value(), QStringLiteral("V2"));
    // Entries are identified by their label.
    EXPECT_EQ((PanelDetailEntry{QStringLiteral("Load"), QStringLiteral("1")}.id()), QStringLiteral("Load"));
}

// The fake file system records every existence question in `asked` and answers from `existing`;
// icon loading always returns an empty QIcon. The cache is cleared on both ends so no test starts
// with another's entries.
class PanelAppIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        PanelAppIcon::clearCache();
        PanelAppIcon::setFileSystem({[this](const std::string& path) {
                                         asked.push_back(path);
                                         return existing.contains(path);
                                     },
                                     [](const std::string&) { return QIcon(); }});
    }
    void TearDown() override {
        PanelAppIcon::resetFileSystem();
        PanelAppIcon::clearCache();
    }
    static ProcessRow row(std::optional<std::string> path) {
        ProcessRow r;
        r.executablePath = std::move(path);
        return r;
    }
    std::vector<std::string> asked;
    std::set<std::string> existing{"/Applications/Example.app", "/Applications/Outer.app", "/opt/Tool.app"};
};

// The bundle is the outermost ".app" component of the path, so a nested helper resolves to
// Outer.app. A path that itself ends in .app is its own bundle. A missing bundle is still asked
// about once but is not a bundle. A path with no .app component asks the file system nothing.
TEST_F(PanelAppIconTest, LookupTable) {
    struct Case {
        const char* name;
        std::optional<std::string> path;
        std::optional<std::string> looksAt;
        bool bundle;
    };
    const Case cases[] = {
        {"inside a bundle", "/Applications/Example.app/Contents/MacOS/Example", "/Applications/Example.app", true},
        {"nested: the outer bundle", "/Applications/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/Inner",
         "/Applications/Outer.app", true},
        {"a path that ends in .app", "/opt/Tool.app", "/opt/Tool.app", true},
        {"a bundle that is not there", "/Applications/Gone.app/Contents/MacOS/Gone", "/Applications/Gone.app", false},
        {"outside any bundle: no file-system question", "/usr/libexec/helper", std::nullopt, false},
        {"no path", std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        EXPECT_EQ(PanelAppIcon::icon(row(c.path)).isBundle(), c.bundle);
        if (c.looksAt) {
            EXPECT_EQ(asked, std::vector<std::string>{*c.looksAt});
        } else {
            EXPECT_TRUE(asked.empty());
        }
        if (c.path) {
            EXPECT_EQ(PanelAppIcon::bundlePath(*c.path), c.looksAt);
        }
    }
    // Five of the six cases carry a path, and each of these distinct paths gets a cache entry,
    // including the one with no bundle; the row without a path adds nothing.
    EXPECT_EQ(PanelAppIcon::cacheSize(), 5u) << "every path seen is kept, executables too; no path is not";
}

TEST_F(PanelAppIconTest, OneFileSystemQuestionPerPathAndTheCacheEmptiesAt512) {
    const auto path = std::string("/Applications/Example.app/Contents/MacOS/Example");
    PanelAppIcon::icon(row(path));
    PanelAppIcon::icon(row(path));
    EXPECT_EQ(asked.size(), 1u);
    // The 511 paths from i = 1 to 511, plus the bundle path above, fill the cache to exactly 512.
    for (int i = 1; i < 512; ++i) PanelAppIcon::icon(row("/x/" + std::to_string(i)));
    EXPECT_EQ(PanelAppIcon::cacheSize(), 512u);
    PanelAppIcon::icon(row(path));  // a hit: nothing is dropped
    EXPECT_EQ(PanelAppIcon::cacheSize(), 512u);
    // A miss with the cache at 512 empties it before storing the new entry, which leaves 1 entry;
    // the hit just before it left all 512 in place.
    PanelAppIcon::icon(row("/x/new"));  // a miss at 512: emptied first
    EXPECT_EQ(PanelAppIcon::cacheSize(), 1u);
    asked.clear();
    PanelAppIcon::icon(row(path));
    EXPECT_EQ(asked.size(), 1u) << "asked again after the emptying";
}

}  // namespace
}  // namespace corvane
