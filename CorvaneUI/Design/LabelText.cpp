/*
 * Doubles every ampersand so that Qt shows it as written; the string_view overload decodes UTF-8
 * first. For example, "Up & Down" becomes "Up && Down".
 */
#include "CorvaneUI/Design/LabelText.h"

namespace corvane::LabelText {

QString of(const QString& text) {
    QString label = text;
    label.replace(QLatin1Char('&'), QLatin1String("&&"));
    return label;
}

QString of(std::string_view utf8) {
    // The length is passed explicitly, so the view does not need a terminating null.
    return of(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace corvane::LabelText
