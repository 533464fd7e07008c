/*
 * Tests that the user's number locale is read from LC_ALL without touching the process's own C
 * locale, and that probe descriptions come out the same whatever C locale the process runs in.
 * ScopedEnvironment keeps the first prior value of each variable it changes and puts those values
 * back when it is destroyed. everyDescription joins the described lines of every snapshot section
 * that holds a value, so that two runs over one snapshot can be compared as a single string.
 */
#include <gtest/gtest.h>

#include <locale.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneKit/Probe/ProbeDescriptions.h"
#include "CorvaneKit/Probe/UserNumberLocale.h"
#include "tests/Probe/CommaLocale.h"

// Read by the leak checker of sanitizer builds: glibc's own allocation under LOCPATH.
extern "C" const char* __lsan_default_suppressions() { return corvane::testing::leakSuppressions; }

namespace corvane {
namespace {

namespace fx = SnapshotFixtures;

// Sets environment variables for the length of a test and puts back what was there.
class ScopedEnvironment {
public:
    // Only the first call for a name records the old value, so a loop that sets one variable again
    // and again still restores what was there before the test. A null value unsets the variable.
    void set(const char* name, const char* value) {
        if (!saved_.contains(name)) {
            const char* old = getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Variables that were absent before the test are unset again rather than set to an empty
    // string.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    // Keyed by variable name; nullopt records that the variable did not exist.
    std::map<std::string, std::optional<std::string>> saved_;
};

// The sections are visited in a fixed order and each described line gets its own newline, so equal
// output means equal text line by line.
std::string everyDescription(const SystemSnapshot& s, const MetricFormatter& format) {
    std::string text;
    const auto add = [&](const auto& state) {
        // A section whose state holds no value adds nothing to the text.
        if (const auto* value = state.value())
            for (const auto& line : MetricProbe::describe(*value, format)) text += line + "\n";
    };
    add(s.system);
    add(s.cpu);
    add(s.memory);
    add(s.gpu);
    add(s.network);
    add(s.disk);
    add(s.power);
    add(s.thermal);
    add(s.processes);
    return text;
}

TEST(ProbeLocaleTest, UserNumberLocaleFollowsTheEnvironment) {
    const auto comma = testing::commaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be loaded or built here";

    // With these cleared, LC_ALL alone decides the outcome, whatever the shell running the tests
    // has set.
    ScopedEnvironment environment;
    environment.set("LC_NUMERIC", nullptr);
    environment.set("LANG", nullptr);
    struct Case {
        const char* lcAll;
        const char* decimal;
    };
    // The third name cannot be loaded, and the expected separator for it is the "." of the C
    // locale.
    const Case cases[] = {{"C", "."}, {comma->name.c_str(), ","}, {"xx_NOWHERE.UTF-8", "."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcAll);
        // Each case overwrites LC_ALL, and the first value is still what gets restored.
        environment.set("LC_ALL", c.lcAll);
        EXPECT_EQ(userNumberLocale().decimalSeparator, c.decimal);
    }
    // The process's own C locale is left alone.
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
}

// The probe's texts depend on the injected separator only, never on the C locale
// the process happens to run in.
TEST(ProbeLocaleTest, DescriptionsIgnoreTheProcessLocale) {
    const auto comma = testing::commaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma can be loaded or built here";

    // The formatter is built once and reused, so the two runs below differ only in the process
    // locale.
    const MetricFormatter format = MetricProbe::probeFormatter({});
    const std::string underC = everyDescription(fx::nominal(), format);
    // The whole process is switched to the comma locale, which is what C library number formatting
    // reads.
    ASSERT_NE(setlocale(LC_ALL, comma->name.c_str()), nullptr);
    ASSERT_STREQ(localeconv()->decimal_point, ",");
    const std::string underComma = everyDescription(fx::nominal(), format);
    // The process goes back to C before the expectations run.
    setlocale(LC_ALL, "C");
    EXPECT_EQ(underComma, underC);
    // Shows that the text really uses '.', so the equality above is not two comma texts matching.
    EXPECT_NE(underC.find("34.0%  user=21.1%"), std::string::npos);
}

}  // namespace
}  // namespace corvane
