#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "CorvaneUI/Design/AdvanceTextMeasure.h"
#include "CorvaneUI/Design/DesignTokens.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {

struct Font {
    const char* name;
    QFont font;
};

// The fonts rolling values are drawn in: the widget's header and detail values,
// the panel's values and headlines, the charts' callouts.
std::vector<Font> valueFonts() {
    return {{"desktop widget value", Design::Text::desktopWidgetValue()},
            {"desktop widget detail value", Design::Text::desktopWidgetDetailValue()},
            {"value", Design::Text::value()},
            {"headline", Design::Text::headline()}};
}

// Summed from advances, a width must be the font's own measurement to the last
// bit: a roll lines its columns up from these widths, and a text at rest is
// placed by the same width measured whole.
TEST(AdvanceTextMeasure, ReadingsMeasureAsTheFontMeasuresThem) {
    qtTestApplication();
    const QString texts[] = {
        "", "7", "12%", "100%", "0.97", "12.40", "10 GB of 18 GB", "999 MB of 1.0 GB", "1.2 MB/s", "0 KB/s",
        "512 bytes", "3.10 GHz", "800 MHz", "1200 RPM", "45°C", "212°F", "12.5 W", "2d 3h", "14h 5m", "12:59",
        "−3.2", "+12", "1\u00a0234,5 MB", "1\u202f024 KB", "4.0 TB", "1.1 PB",
        // Not a reading's characters: measured whole, and still right.
        "↓ 12 KB/s", "Office WiFi", "Ethernet", "Débit", "ﻻ ١٢", "e\u0301", "😀 5%", "a\tb",
    };
    for (const Font& f : valueFonts()) {
        SCOPED_TRACE(f.name);
        const AdvanceTextMeasure measure(f.font);
        const QFontMetricsF metrics(f.font);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(measure.width(text), metrics.horizontalAdvance(text));
            EXPECT_EQ(measure.width(text), metrics.horizontalAdvance(text)) << "measured again";
        }
    }
}

// A pair's adjustment carries into longer texts only if the font shapes these
// characters pair by pair: every text of three of them says so.
TEST(AdvanceTextMeasure, EveryThreeCharactersOfTheAlphabetMeasureAsTheFontMeasuresThem) {
    qtTestApplication();
    const QString& alphabet = AdvanceTextMeasure::alphabet();
    for (const Font& f : valueFonts()) {
        SCOPED_TRACE(f.name);
        const AdvanceTextMeasure measure(f.font);
        const QFontMetricsF metrics(f.font);
        int differing = 0;
        QString first;
        QString text(3, QChar());
        for (const QChar a : alphabet)
            for (const QChar b : alphabet)
                for (const QChar c : alphabet) {
                    text[0] = a;
                    text[1] = b;
                    text[2] = c;
                    if (measure.width(text) == metrics.horizontalAdvance(text)) continue;
                    if (!differing++) first = text;
                }
        EXPECT_EQ(differing, 0) << "first: \"" << first.toStdString() << "\"";
    }
}

}  // namespace
}  // namespace corvane
