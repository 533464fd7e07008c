#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <QFontInfo>
#include <QTextLayout>

#include "CorvaneUI/MenuBar/MenuBarFontSet.h"
#include "CorvaneUI/MenuBar/MenuBarRenderModel.h"
#include "tests/Support/QtTestApplication.h"

namespace corvane {
namespace {
namespace widest_sample {

using M = MenuBarMetric;
using R = MenuBarFontRole;
using Texts = std::unordered_set<std::string>;

// The distinct texts of `format` over from, from + step, … up to (not including) to.
Texts linear(double from, double to, double step, const std::function<std::string(double)>& format) {
    Texts texts;
    std::string last;
    for (double i = 0;; ++i) {
        const double v = from + i * step;  // no running sum, so no drift at the edges
        if (v >= to) break;
        std::string text = format(v);
        // Neighbouring values mostly read alike: only a new text goes into the set.
        if (text != last) texts.insert(last = std::move(text));
    }
    return texts;
}

// Every unit from the first to `units` − 1, each over mantissas 0 … base in steps
// of 0.05, so the values that round up to the next power of ten (or to the base)
// are met in every unit.
Texts scaled(double base, int units, double divisor, const std::function<std::string(double)>& format) {
    Texts texts;
    for (int unit = 0; unit < units; ++unit) {
        const double scale = std::pow(base, unit) / divisor;
        texts.merge(linear(0, base, 0.05, [&](double m) { return format(m * scale); }));
    }
    return texts;
}

double byteBase(const MetricFormatter& f) { return base(f.byteStyle); }
bool inBits(const MetricFormatter& f) { return f.networkUnit == NetworkRateUnit::bits; }
// Network rates are given in bytes; in bits their units scale by 1000 from 1 bit.
Texts networkRates(const MetricFormatter& f, bool compact) {
    return scaled(inBits(f) ? 1000 : byteBase(f), 4, inBits(f) ? 8 : 1,
                  [&](double v) { return f.networkRate(v, compact); });
}

// What a readout of the metric can show under a formatter's units, over the values
// the machine can report.
struct Sweep {
    M metric;
    const char* domain;
    std::function<Texts(const MetricFormatter&)> texts;
};

Texts fractions(const MetricFormatter& f) {
    return linear(-0.05, 1.05, 0.0005, [&](double x) { return f.percent(x, 0); });
}

const Sweep sweeps[] = {
    {M::cpuUsage, "fractions, beyond both ends", fractions},
    {M::memoryUsage, "fractions, beyond both ends", fractions},
    {M::memoryPressure, "fractions, beyond both ends", fractions},
    {M::gpuUsage, "fractions, beyond both ends", fractions},
    {M::battery, "percentages, beyond both ends",
     [](const MetricFormatter& f) { return linear(-5, 105, 0.05, [&](double p) { return f.percentValue(p, 0); }); }},
    {M::cpuTemperature, "-40 °C to 200 °C",
     [](const MetricFormatter& f) { return linear(-40, 200, 0.05, [&](double c) { return f.temperature(c, 0); }); }},
    {M::cpuFrequency, "below 10 GHz",
     [](const MetricFormatter& f) {
         const auto format = [&](double mhz) { return f.frequency(mhz); };
         Texts texts = linear(0, 1000, 0.1, format);
         texts.merge(linear(1000, 9994, 1, format));  // hundredths of a gigahertz
         return texts;
     }},
    {M::networkUpload, "below a terabyte (terabit) per second",
     [](const MetricFormatter& f) { return networkRates(f, false); }},
    {M::networkDownload, "below a terabyte (terabit) per second",
     [](const MetricFormatter& f) { return networkRates(f, false); }},
    {M::networkThroughput, "below a terabyte (terabit) per second, compact",
     [](const MetricFormatter& f) { return networkRates(f, true); }},
    {M::diskActivity, "below a terabyte per second, compact",
     [](const MetricFormatter& f) {
         return scaled(byteBase(f), 4, 1, [&](double v) { return f.diskRate(v, true); });
     }},
    {M::diskFree, "below 1000 (1024) petabytes",
     [](const MetricFormatter& f) { return scaled(byteBase(f), 6, 1, [&](double v) { return f.storage(v); }); }},
    {M::batteryTime, "below 100 hours",
     [](const MetricFormatter& f) { return linear(0, 100 * 3600, 30, [&](double s) { return f.duration(s); }); }},
    {M::systemPower, "below a kilowatt, either sign",
     [](const MetricFormatter& f) { return linear(-999.9, 999.94, 0.05, [&](double w) { return f.watts(w, 1); }); }},
    {M::fanSpeed, "below 10,000 RPM",
     [](const MetricFormatter& f) { return linear(0, 9999.4, 0.5, [&](double rpm) { return f.rpm(rpm); }); }},
    {M::uptime, "below 10,000 days",
     [](const MetricFormatter& f) {
         const auto format = [&](double s) { return f.compactUptime(s); };
         Texts texts = linear(0, 86400, 60, format);
         texts.merge(linear(86400, 10000.0 * 86400, 86400, format));  // from a day on only days show
         return texts;
     }},
};

struct Units {
    const char* name;
    MetricFormatter formatter;
};

const Units unitChoices[] = {
    {"decimal bytes, Celsius, percent sign", MetricFormatter()},
    {"binary bytes, Fahrenheit, no percent sign",
     MetricFormatter(ByteUnitStyle::binary, NetworkRateUnit::bytes, TemperatureUnit::fahrenheit, false)},
    {"decimal, network in bits",
     MetricFormatter(ByteUnitStyle::decimal, NetworkRateUnit::bits, TemperatureUnit::celsius, true)},
    {"binary, network in bits",
     MetricFormatter(ByteUnitStyle::binary, NetworkRateUnit::bits, TemperatureUnit::celsius, true)},
    {"decimal comma",
     MetricFormatter(ByteUnitStyle::decimal, NetworkRateUnit::bytes, TemperatureUnit::celsius, true,
                     NumberLocale{",", "."})},
};

// The typographic width of a text in the readout fonts, before the layout rounds it
// up to a whole point: a sample must hold even where rounding would hide the excess.
class RealFontWidths {
public:
    RealFontWidths() : fonts_(MenuBarFontSet::make(true)) {}

    qreal operator()(const std::string& text, R role) {
        auto& widths = widths_[static_cast<std::size_t>(role)];
        if (const auto found = widths.find(text); found != widths.end()) return found->second;
        QTextLayout layout(QString::fromStdString(text), fonts_.font(role));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
        return widths[text] = line.horizontalAdvance();
    }
    const MenuBarFontSet& fonts() const { return fonts_; }

private:
    MenuBarFontSet fonts_;
    std::array<std::unordered_map<std::string, qreal>, kMenuBarFontRoleCount> widths_;
};

TEST(WidestSampleTest, NoValueIsWiderThanTheSampleThatReservesItsWidth) {
    qtTestApplication();
    RealFontWidths width;
    ASSERT_EQ(QFontInfo(width.fonts().value).family(), QStringLiteral("Roboto"));
    ASSERT_EQ(std::size(sweeps), allCases<M>().size());
    const Settings settings;
    const MetricHistory history(30, 2);
    for (const Units& units : unitChoices) {
        for (const Sweep& sweep : sweeps) {
            SCOPED_TRACE(std::string(rawValue(sweep.metric)) + " (" + sweep.domain + "), " + units.name);
            // The sample the readout itself carries; the two-line readouts reserve
            // their compact form.
            const MenuBarItemConfig config{UUID::random(), sweep.metric, MenuBarDisplayStyle::text, true, false};
            const std::string sample =
                MenuBarRenderModel::render(config, SystemSnapshot{}, history, units.formatter, settings)
                    .primary.widestText;
            const Texts texts = sweep.texts(units.formatter);
            // The sample is itself a value the readout can show, so it reserves no
            // more than the widest of them.
            EXPECT_TRUE(texts.contains(sample)) << sample;
            for (const R role : {R::value, R::stackedValue}) {
                const qreal reserved = width(sample, role);
                std::string widest;
                qreal widestWidth = 0;
                for (const std::string& text : texts) {
                    if (const qreal w = width(text, role); w > widestWidth) {
                        widest = text;
                        widestWidth = w;
                    }
                }
                EXPECT_LE(widestWidth, reserved) << '"' << widest << "\" is wider than the sample \"" << sample
                                                 << "\" in role " << static_cast<int>(role);
            }
        }
    }
}

}  // namespace widest_sample
}  // namespace
}  // namespace corvane
