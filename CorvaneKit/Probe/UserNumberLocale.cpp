/*
 * Reads the user's numeric separators through a separate locale_t; a missing or empty separator
 * leaves that NumberLocale field at its default.
 */
#include "CorvaneKit/Probe/UserNumberLocale.h"

#include <langinfo.h>
#include <locale.h>

namespace corvane {

NumberLocale userNumberLocale() {
    NumberLocale result;
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) return result;
    if (const char* decimal = nl_langinfo_l(RADIXCHAR, numeric); decimal != nullptr && *decimal != '\0')
        result.decimalSeparator = decimal;
    if (const char* grouping = nl_langinfo_l(THOUSEP, numeric); grouping != nullptr && *grouping != '\0')
        result.groupingSeparator = grouping;
    // Only reached after newlocale succeeded, so every created locale is freed.
    freelocale(numeric);
    return result;
}

}  // namespace corvane
