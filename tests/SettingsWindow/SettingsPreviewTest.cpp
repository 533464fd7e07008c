// The preview data: the engine's when there is one, else the sample situation the
// environment names, read anew on every call.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/SettingsWindow/SettingsPreview.h"
#include "SettingsStoreRig.h"

namespace corvane {
namespace {

// Sets (or clears) the scenario variable for one scope and puts it back after.
class ScenarioVariable {
public:
    // Saves the variable's current value before overwriting it, so the destructor can restore it.
    explicit ScenarioVariable(const char* value) {
        if (const char* old = std::getenv(SettingsPreview::scenarioVariable)) saved_ = old;
        set(value);
    }
    // Puts back the saved value, or unsets the variable if it was absent at construction.
    ~ScenarioVariable() { set(saved_ ? saved_->c_str() : nullptr); }
    // Copying is deleted because a copy would restore the variable a second time, possibly after a
    // later scope had changed it.
    ScenarioVariable(const ScenarioVariable&) = delete;
    ScenarioVariable& operator=(const ScenarioVariable&) = delete;

    // A null value unsets the variable; otherwise setenv's third argument of 1 replaces any
    // existing value. A test may call this mid-scope, and the destructor still restores the value
    // from before construction.
    static void set(const char* value) {
        if (value) {
            ::setenv(SettingsPreview::scenarioVariable, value, 1);
        } else {
            ::unsetenv(SettingsPreview::scenarioVariable);
        }
    }

private:
    // Empty when the variable was absent at construction.
    std::optional<std::string> saved_;
};

// What a snapshot shows, without the moment it was taken: the fixtures stamp each
// copy with the clock's time.
SystemSnapshot readings(SystemSnapshot snapshot) {
    // Each fixture call stamps the current clock time, so two copies made at different moments
    // only compare equal once both stamps are cleared.
    snapshot.capturedAt = {};
    snapshot.capturedInstant = {};
    return snapshot;
}

// Without an engine, only the exact names choose a fixture. Wrong case, an empty string or an
// unknown name falls back to nominal with a filled 150-sample history; "pending" gives an empty
// history of 300.
TEST(SettingsPreview, WithoutAnEngineTheEnvironmentChoosesTheSampleData) {
    struct Case {
        const char* variable;  // null: absent
        SystemSnapshot snapshot;
        int64_t historyCapacity;
        bool historyEmpty;
    };
    const Case cases[] = {
        {nullptr, SnapshotFixtures::nominal(), 150, false},
        {"nominal", SnapshotFixtures::nominal(), 150, false},
        {"underLoad", SnapshotFixtures::underLoad(), 150, false},
        {"charging", SnapshotFixtures::charging(), 150, false},
        {"degraded", SnapshotFixtures::degraded(), 150, false},
        {"pending", SnapshotFixtures::pending(), 300, true},
        {"Pending", SnapshotFixtures::nominal(), 150, false},  // names match exactly
        {"", SnapshotFixtures::nominal(), 150, false},
        {"stormy", SnapshotFixtures::nominal(), 150, false},
    };
    // Each case gets its own ScenarioVariable, which is restored before the next case sets its
    // value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "(absent)");
        const ScenarioVariable variable(c.variable);
        EXPECT_EQ(readings(SettingsPreview::snapshot(nullptr)), readings(c.snapshot));
        const MetricHistory history = SettingsPreview::history(nullptr);
        EXPECT_EQ(history.capacity(), c.historyCapacity);
        EXPECT_EQ(history.sampleInterval(), 2);
        if (c.historyEmpty) {
            EXPECT_EQ(history, MetricHistory(300, 2));
        } else {
            EXPECT_EQ(history, SnapshotFixtures::history(150, 2));
        }
    }
}

// The second snapshot follows the variable changed after the first call, so the value cannot be
// cached between calls.
TEST(SettingsPreview, TheEnvironmentIsReadOnEveryCall) {
    const ScenarioVariable variable("charging");
    EXPECT_EQ(readings(SettingsPreview::snapshot(nullptr)), readings(SnapshotFixtures::charging()));
    ScenarioVariable::set("degraded");
    EXPECT_EQ(readings(SettingsPreview::snapshot(nullptr)), readings(SnapshotFixtures::degraded()));
}

// "pending" is set so that an engine's data must win over what the environment asks for.
TEST(SettingsPreview, AnEngineIsShownWhateverTheEnvironmentSays) {
    const ScenarioVariable variable("pending");
    testing::SettingsStoreRig rig(SnapshotFixtures::underLoad());
    EXPECT_EQ(readings(SettingsPreview::snapshot(rig.engine.get())), readings(SnapshotFixtures::underLoad()));
    // Compared with the time stamps kept, so the snapshot must match the engine's exactly, capture
    // time included.
    EXPECT_EQ(SettingsPreview::snapshot(rig.engine.get()), rig.engine->snapshot());
    EXPECT_EQ(SettingsPreview::history(rig.engine.get()), rig.engine->history());
    EXPECT_NE(SettingsPreview::history(rig.engine.get()), MetricHistory(300, 2));
}

}  // namespace
}  // namespace corvane
