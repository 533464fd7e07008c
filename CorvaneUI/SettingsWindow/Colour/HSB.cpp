/*
 * Converts sRGB theme colours to hue, saturation and brightness and back, and writes or reads them
 * as hexadecimal codes with two digits per component. of() works out the hue sector from whichever
 * component is largest, and themeColor() rebuilds the components from that sector.
 */
#include "CorvaneUI/SettingsWindow/Colour/HSB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QString>

namespace corvane {

namespace {

// The remainder of x divided by 1, with the sign of x.
double frac(double x) { return x - std::trunc(x); }

}  // namespace

// The largest component sets the hue sector: red starts at 0, green at 2 and blue at 4, and the
// other two components shift the hue within that sector. Red 1, green 0.5, blue 0 gives max 1,
// delta 1, h 0.5 and hue 0.5/6 ≈ 0.083, with saturation 1 and brightness 1.
HSB HSB::of(const ThemeColor& color) {
    const double r = color.red, g = color.green, b = color.blue;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double delta = max - min;
    double hue = 0;
    // A grey has delta 0, so its hue stays 0 and nothing is divided by zero.
    if (delta != 0) {
        double h = 0;
        if (r == max)
            h = (g - b) / delta;
        else if (g == max)
            h = (b - r) / delta + 2;
        else
            h = (r - g) / delta + 4;
        // h falls to −1 when red is largest and blue beats green, and frac keeps that sign. Adding
        // 1 and taking frac again brings the hue into 0..<1: h −1 gives −0.1667, then 0.8333.
        hue = frac(frac(h / 6) + 1);
    }
    // Black has max 0, so its saturation is set to 0 instead of dividing.
    return HSB{hue, max == 0 ? 0 : delta / max, max};
}

ThemeColor HSB::themeColor() const {
    // Hue 1 gives x 6, which fmod folds to 0, so it is red like hue 0. With hue 0.5/6, s 1 and v
    // 1: x 0.5, i 0, f 0.5, p 0, t 0.5, giving (1, 0.5, 0).
    const double x = std::fmod(hue * 6, 6.0);
    const double i = std::trunc(x);
    const double f = x - i;
    const double v = brightness, s = saturation;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (static_cast<int>(i)) {
    case 0: return ThemeColor(v, t, p);
    case 1: return ThemeColor(q, v, p);
    case 2: return ThemeColor(p, v, t);
    case 3: return ThemeColor(p, q, v);
    case 4: return ThemeColor(t, p, v);
    default: return ThemeColor(v, p, q);
    }
}

// Clamping keeps each digit pair within 00…FF. lround turns 0.5 × 255 = 127.5 into 128 (0x80).
std::string hexString(const ThemeColor& color) {
    const auto byte = [](double component) {
        return static_cast<int>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
    };
    // Eight characters hold "#", six digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
    return text;
}

// Upper-casing first lets one range check cover a–f. Three digits are doubled, so "#f80" reads as
// FF8800.
std::optional<ThemeColor> themeColorFromHex(std::string_view text) {
    QString code = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toUpper();
    if (code.startsWith(u'#')) code.remove(0, 1);
    if (code.size() == 3) {
        QString doubled;
        for (const QChar c : code) doubled.append(c).append(c);
        code = doubled;
    }
    if (code.size() != 6) return std::nullopt;
    unsigned value = 0;
    for (const QChar c : code) {
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c.unicode() - u'0';
        if (c >= u'A' && c <= u'F') digit = c.unicode() - u'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // The 24 accumulated bits split into red, green and blue bytes, each divided by 255.
    return ThemeColor(((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0);
}

}  // namespace corvane
