/*
 * Tests SystemInfoCollector, which builds a machine identity snapshot once per start and then only
 * recomputes the uptime on each collect. The snapshot holds names, model, chip, operating system,
 * core and memory counts, boot time and graphics core count. The fixture scripts fake system
 * controls, product properties, host names and graphics services, handed to the collector as owned
 * backends; resolved and resolvedState force a fresh resolution by stopping first. A second suite
 * runs the collector over the Linux backends on fixture file trees. A live test checks the result
 * against this machine's os-release and uname.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <filesystem>
#include <map>

#include "CorvaneKit/Collectors/SystemInfoCollector.h"
#include "CorvaneKit/Dispatch/VirtualTime.h"
#include "CorvaneKit/Platform/Fake/FakeGraphicsDevices.h"
#include "CorvaneKit/Platform/Fake/FakeHostNames.h"
#include "CorvaneKit/Platform/Fake/FakeProductInformation.h"
#include "CorvaneKit/Platform/Fake/FakeSystemControls.h"
#include "CorvaneKit/Platform/FileTree.h"
#include "CorvaneKit/Platform/Linux/LinuxGraphicsDevices.h"
#include "CorvaneKit/Platform/Linux/LinuxHostNames.h"
#include "CorvaneKit/Platform/Linux/LinuxIdentityFiles.h"
#include "CorvaneKit/Platform/Linux/LinuxProductInformation.h"
#include "CorvaneKit/Platform/Linux/LinuxSystemControls.h"

namespace corvane {
namespace {

// This single failure text is what every missing required item produces, whichever item it is.
constexpr const char* kIdentityFailure = "machine identity unreadable (/proc, /sys)";
const SampleContext kContext{.elapsed = 30, .isFirstSample = false};

// Returns the failure text, or a placeholder when the state holds a value, so comparisons and
// assertion messages always have a string.
std::string failureText(const MetricState<SystemInfoSnapshot>& state) {
    return state.failure() ? state.failure()->text() : "(a value)";
}

ProductProperty text(const std::string& value) { return ProductProperty{value}; }
// Builds a raw-bytes property, which lets cases include trailing zero bytes or bytes that are not
// valid UTF-8.
ProductProperty data(const std::string& bytes) { return ProductProperty{std::vector<uint8_t>(bytes.begin(), bytes.end())}; }

// The virtual wall clock starts at 2026-01-01 00:00:00 UTC; the machine booted an
// hour earlier.
constexpr int64_t kBootSeconds = 1767225600 - 3600;

// A collector over scripted controls, product entry, names and graphics services.
class SystemInfoCollectorTest : public ::testing::Test {
protected:
    // The defaults describe a complete arm64 machine. Memory is 24 << 30 = 25769803776 bytes, and
    // the boot time is 3600 seconds before the virtual clock, so the first uptime is 3600.
    SystemInfoCollectorTest() {
        controls->texts = {{"hw.model", "Mac14,7"},
                           {"kern.hostname", "studio.local"},
                           {"machdep.cpu.brand_string", "Apple M2"},
                           {"kern.ostype", "Darwin"},
                           {"kern.osproductversion", "14.2.1"},
                           {"kern.osversion", "23C71"},
                           {"kern.osrelease", "23.2.0"}};
        controls->integers = {{"hw.memsize", 24LL << 30},
                              {"hw.logicalcpu", 8},
                              {"hw.physicalcpu", 8},
                              {"hw.perflevel0.logicalcpu", 4},
                              {"hw.perflevel1.logicalcpu", 4},
                              {"hw.optional.arm64", 1},
                              {"kern.boottime", kBootSeconds}};
        hostNames->computer = "Studio";
        // The product name arrives as data with a trailing zero byte, which the snapshot must
        // drop.
        product->properties["product-name"] = data(std::string("MacBook Pro (13-inch, M2, 2022)") + '\0');
        graphics->accelerators[1].integers["gpu-core-count"] = 10;
        // Service 1 is the only one listed for the accelerator class and carries a core count of
        // 10.
        graphics->classes["AGXAccelerator"] = {1};
    }

    // A fresh resolution, as the first collection after a stop makes it.
    MetricState<SystemInfoSnapshot> resolvedState() {
        collector.stop();
        return collector.collect(kContext);
    }
    // On failure it records the failed expectation but still returns a default snapshot, so the
    // caller's field checks fail instead of dereferencing an empty value.
    SystemInfoSnapshot resolved() {
        const auto state = resolvedState();
        EXPECT_TRUE(state.value()) << failureText(state);
        return state.value() ? *state.value() : SystemInfoSnapshot{};
    }

    VirtualTime time;
    // Raw pointers let tests script the fakes after the collector takes ownership. They are
    // declared, and so initialized, before collector.
    FakeSystemControls* controls = new FakeSystemControls;
    FakeProductInformation* product = new FakeProductInformation;
    FakeHostNames* hostNames = new FakeHostNames;
    FakeGraphicsDevices* graphics = new FakeGraphicsDevices;
    SystemInfoCollector collector{std::unique_ptr<SystemControls>(controls),
                                  std::unique_ptr<ProductInformation>(product),
                                  std::unique_ptr<HostNames>(hostNames), std::unique_ptr<GraphicsDevices>(graphics)};
};

TEST_F(SystemInfoCollectorTest, ResolvesTheIdentityOnceAndFreshensOnlyTheUptime) {
    collector.start();
    auto state = collector.collect(kContext);
    ASSERT_TRUE(state.value()) << failureText(state);
    const auto first = *state.value();
    EXPECT_EQ(first.hostName, "studio.local");
    EXPECT_EQ(first.computerName, "Studio");
    EXPECT_EQ(first.modelIdentifier, "Mac14,7");
    EXPECT_EQ(first.modelName, "MacBook Pro (13-inch, M2, 2022)");
    EXPECT_EQ(first.chipName, "Apple M2");
    EXPECT_EQ(first.osName, "macOS");
    EXPECT_EQ(first.osVersion, "14.2.1");
    EXPECT_EQ(first.osBuild, "23C71");
    EXPECT_EQ(first.bootTime, dateFromUnixSeconds(kBootSeconds));
    EXPECT_DOUBLE_EQ(first.uptime, 3600);
    EXPECT_EQ(first.physicalCores, 8);
    EXPECT_EQ(first.logicalCores, 8);
    EXPECT_EQ(first.performanceCores, 4);
    EXPECT_EQ(first.efficiencyCores, 4);
    EXPECT_EQ(first.totalMemoryBytes, uint64_t{24} << 30);
    EXPECT_TRUE(first.isAppleSilicon);
    EXPECT_EQ(first.gpuCoreCount, 10);
    // Every graphics service opened while resolving has been released again.
    EXPECT_EQ(graphics->openServiceCount(), 0u);

    // Names changed meanwhile show only after the next start.
    controls->texts["kern.hostname"] = "renamed.local";
    // After 90 more seconds only the uptime changes, 3600 + 90 = 3690. The renamed host stays
    // hidden until start makes the next collect resolve again.
    time.advance(90);
    state = collector.collect(kContext);
    ASSERT_TRUE(state.value());
    EXPECT_DOUBLE_EQ(state.value()->uptime, 3690);
    auto expected = first;
    expected.uptime = 3690;
    EXPECT_EQ(*state.value(), expected);
    collector.start();
    EXPECT_EQ(collector.collect(kContext).value()->hostName, "renamed.local");
}

TEST_F(SystemInfoCollectorTest, AMissingRequiredItemFailsAndIsTriedAgainAtEveryCollection) {
    const char* integers[] = {"hw.memsize", "hw.logicalcpu", "hw.physicalcpu", "kern.boottime"};
    // Each required integer is removed in turn, and the failure repeats on a second collect.
    // Restoring the value lets the next collect succeed without another start, so a failed
    // resolution is retried on every collect.
    for (const auto* name : integers) {
        SCOPED_TRACE(name);
        const auto saved = controls->integers.at(name);
        controls->integers.erase(name);
        collector.start();
        EXPECT_EQ(failureText(collector.collect(kContext)), kIdentityFailure);
        EXPECT_EQ(failureText(collector.collect(kContext)), kIdentityFailure);
        controls->integers[name] = saved;
        EXPECT_TRUE(collector.collect(kContext).value());
    }
    // An empty model identifier counts as missing, just like an absent one.
    for (const std::string model : {"", "(missing)"}) {
        SCOPED_TRACE("hw.model " + model);
        if (model.empty())
            controls->texts["hw.model"] = "";
        else
            controls->texts.erase("hw.model");
        collector.start();
        EXPECT_EQ(failureText(collector.collect(kContext)), kIdentityFailure);
        controls->texts["hw.model"] = "Mac14,7";
        EXPECT_TRUE(collector.collect(kContext).value());
    }
    controls->integers["kern.boottime"] = 0;  // no boot time before 1970-01-01 00:00:01
    EXPECT_EQ(failureText(resolvedState()), kIdentityFailure);
}

TEST_F(SystemInfoCollectorTest, TheModelNameFallsBackDownToTheIdentifier) {
    // The cases show the model name precedence. First comes product-name, as text or as data with
    // trailing zero bytes cut. Then product-description, then a family name chosen by identifier
    // prefix, and finally the identifier itself.
    struct Case {
        const char* name;
        std::optional<ProductProperty> productName;
        std::optional<ProductProperty> description;
        const char* identifier;
        const char* expected;
    };
    // The 17-byte data is a 14-byte name plus three zero bytes. Undecodable bytes or a value of
    // another kind fall through to the next source. A longer prefix wins over a shorter one it
    // begins with.
    const Case cases[] = {
        {"product name as text", text("Mac Studio (2023)"), text("ignored"), "Mac14,13", "Mac Studio (2023)"},
        {"trailing zero bytes cut", data(std::string("iMac (24-inch)\0\0\0", 17)), {}, "iMac21,1", "iMac (24-inch)"},
        {"data without a zero byte", data("Mac mini (M2)"), {}, "Mac14,3", "Mac mini (M2)"},
        {"description when no name", {}, text("Laptop 13"), "Mac14,7", "Laptop 13"},
        {"description after an empty name", text(""), data(std::string("Desk\0", 5)), "Mac14,7", "Desk"},
        {"undecodable name", data("\xff\xfe"), text("Described"), "Mac14,7", "Described"},
        {"another kind of value", ProductProperty{ProductProperty::Other{}}, {}, "MacBookAir10,1", "MacBook Air"},
        {"family by prefix", {}, {}, "Macmini9,1", "Mac mini"},
        {"longer prefix first", {}, {}, "MacBookPro18,3", "MacBook Pro"},
        {"iMac Pro before iMac", {}, {}, "iMacPro1,1", "iMac Pro"},
        {"virtual machine", {}, {}, "VirtualMac2,1", "Virtual Machine"},
        {"transition kit", {}, {}, "ADP3,2", "Developer Transition Kit"},
        {"no family matches", {}, {}, "Standard PC (Q35 + ICH9, 2009)", "Standard PC (Q35 + ICH9, 2009)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so an earlier case's properties cannot decide a later one.
        product->properties.clear();
        if (c.productName) product->properties["product-name"] = *c.productName;
        if (c.description) product->properties["product-description"] = *c.description;
        controls->texts["hw.model"] = c.identifier;
        const auto identity = resolved();
        EXPECT_EQ(identity.modelName, c.expected);
        // The identifier is reported unchanged, even when the model name falls back to it.
        EXPECT_EQ(identity.modelIdentifier, c.identifier);
    }
}

TEST_F(SystemInfoCollectorTest, TheOperatingSystemNamesItself) {
    struct Case {
        const char* name;
        std::map<std::string, std::string, std::less<>> texts;  // replaces the OS names
        const char* osName;
        const char* osVersion;
        const char* osBuild;
    };
    // With ostype Darwin, osName is macOS, a .0 patch is trimmed and a bare major gets .0 (14.2.0
    // to 14.2, 15 to 15.0), and osversion is the build. With Linux, the name comes from
    // osproductname and falls back to Linux, the build comes from osrelease, and osversion is
    // ignored. With no ostype, all three stay empty.
    const Case cases[] = {
        {"macOS without patch", {{"kern.ostype", "Darwin"}, {"kern.osproductversion", "14.0"}, {"kern.osversion", "23A344"}},
         "macOS", "14.0", "23A344"},
        {"macOS with patch 0", {{"kern.ostype", "Darwin"}, {"kern.osproductversion", "14.2.0"}}, "macOS", "14.2", ""},
        {"macOS with patch 1", {{"kern.ostype", "Darwin"}, {"kern.osproductversion", "13.6.1"}}, "macOS", "13.6.1", ""},
        {"macOS major only", {{"kern.ostype", "Darwin"}, {"kern.osproductversion", "15"}}, "macOS", "15.0", ""},
        {"Linux distribution",
         {{"kern.ostype", "Linux"}, {"kern.osproductname", "Ubuntu"}, {"kern.osproductversion", "22.04"},
          {"kern.osrelease", "6.5.0-21-generic"}, {"kern.osversion", "ignored"}},
         "Ubuntu", "22.04", "6.5.0-21-generic"},
        {"rolling distribution", {{"kern.ostype", "Linux"}, {"kern.osproductname", "Arch Linux"}, {"kern.osrelease", "6.7.4"}},
         "Arch Linux", "", "6.7.4"},
        {"no os-release", {{"kern.ostype", "Linux"}, {"kern.osrelease", "6.1.0"}}, "Linux", "", "6.1.0"},
        {"nothing known", {}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All five OS entries are erased first, so each case sees only its own texts and none of
        // the fixture's defaults.
        for (const auto* key : {"kern.ostype", "kern.osproductname", "kern.osproductversion", "kern.osversion", "kern.osrelease"})
            controls->texts.erase(key);
        for (const auto& [key, value] : c.texts) controls->texts[key] = value;
        const auto identity = resolved();
        EXPECT_EQ(identity.osName, c.osName);
        EXPECT_EQ(identity.osVersion, c.osVersion);
        EXPECT_EQ(identity.osBuild, c.osBuild);
    }
}

// Host names and os-release fields are set by whoever runs the machine; what the
// snapshot carries can be shown in one row without escape sequences.
TEST_F(SystemInfoCollectorTest, OutsideTextIsCleanedForShowing) {
    // r is the Unicode replacement character U+FFFD encoded in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    controls->texts["kern.hostname"] = "host\x1B[2J\nFAKE";
    controls->texts["kern.ostype"] = "Linux";
    controls->texts["kern.osproductname"] = "Distro\x07\xFF";
    controls->texts["kern.osproductversion"] = "1\r2";
    controls->texts["kern.osrelease"] = "6.1\xC2\x9B";
    controls->texts["machdep.cpu.brand_string"] = "chip\x7F";
    controls->texts["hw.model"] = "Model\t1";
    hostNames->computer = "My\nMachine";
    const auto identity = resolved();
    // Each control byte, DEL, C1 control such as U+009B, tab, carriage return, newline or invalid
    // byte becomes one replacement character, and printable bytes stay. So the escape byte is
    // replaced but [2J remains, and Distro gets two, one for the bell and one for the lone 0xFF.
    EXPECT_EQ(identity.hostName, "host" + r + "[2J" + r + "FAKE");
    EXPECT_EQ(identity.computerName, "My" + r + "Machine");
    EXPECT_EQ(identity.osName, "Distro" + r + r);
    EXPECT_EQ(identity.osVersion, "1" + r + "2");
    EXPECT_EQ(identity.osBuild, "6.1" + r);
    EXPECT_EQ(identity.chipName, "chip" + r);
    EXPECT_EQ(identity.modelIdentifier, "Model" + r + "1");
}

TEST_F(SystemInfoCollectorTest, OptionalItemsFallBackOrStayEmpty) {
    // Only one performance level known: both counts are 0.
    controls->integers.erase("hw.perflevel1.logicalcpu");
    controls->integers["hw.optional.arm64"] = 0;
    controls->texts.erase("machdep.cpu.brand_string");
    // A failing class lookup leaves the graphics core count unknown instead of failing the whole
    // identity.
    graphics->classLookupFails = true;
    auto identity = resolved();
    EXPECT_EQ(identity.performanceCores, 0);
    EXPECT_EQ(identity.efficiencyCores, 0);
    EXPECT_FALSE(identity.isAppleSilicon);
    EXPECT_EQ(identity.chipName, "");
    EXPECT_EQ(identity.gpuCoreCount, std::nullopt);

    // Without a computer name the host name stands in; without a host name, the
    // process's own view of it.
    hostNames->computer.reset();
    identity = resolved();
    EXPECT_EQ(identity.computerName, "studio.local");
    controls->texts["kern.hostname"] = "";
    identity = resolved();
    // The fake reports process-host as the process's view. The computer name falls back only to
    // the kern.hostname text, which is now empty, so the computer name is empty too.
    EXPECT_EQ(identity.hostName, "process-host");
    EXPECT_EQ(identity.computerName, "");
}

TEST_F(SystemInfoCollectorTest, TheGraphicsCoreCountComesFromTheFirstServiceThatHasOne) {
    // Service 1 has no count, so the search passes it, stops at service 2 with 38, and never uses
    // service 3's 76.
    graphics->accelerators[1].integers.clear();
    graphics->accelerators[2].integers["gpu-core-count"] = 38;
    graphics->accelerators[3].integers["gpu-core-count"] = 76;
    graphics->classes["AGXAccelerator"] = {1, 2, 3};
    EXPECT_EQ(resolved().gpuCoreCount, 38);
    EXPECT_EQ(graphics->openServiceCount(), 0u);  // every service given back
    graphics->classes["AGXAccelerator"] = {};
    // An empty service list gives no core count.
    EXPECT_EQ(resolved().gpuCoreCount, std::nullopt);
}

TEST_F(SystemInfoCollectorTest, AClockSetBackBeforeTheBootGivesUptimeZero) {
    collector.start();
    // Moving the wall clock back 7200 seconds puts it 3600 seconds before the boot, and the
    // negative difference is clamped to 0.
    time.shiftWallClock(-7200);
    const auto state = collector.collect(kContext);
    ASSERT_TRUE(state.value());
    EXPECT_EQ(state.value()->uptime, 0);
}

// The collector over the Linux backends, on fixture trees of three machines.
TEST(SystemInfoCollectorLinuxTest, DescribesTheMachineFromItsFiles) {
    // Each row is the identity expected from one fixture tree; memory is written as a count
    // multiplied by 1024.
    struct Case {
        const char* tree;
        const char* modelIdentifier;
        const char* modelName;
        const char* chipName;
        const char* osName;
        const char* osVersion;
        const char* osBuild;
        const char* hostName;  // nullptr: the process's own host name
        const char* computerName;
        int64_t physical;
        int64_t logical;
        uint64_t memory;
    };
    // In the bare tree, the model name repeats the identifier and the chip name stays empty; the
    // dmi tree also repeats its identifier as the name.
    const Case cases[] = {
        {"dmi", "20XWCTO1WW", "20XWCTO1WW", "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz", "Ubuntu", "22.04",
         "6.5.0-21-generic", "anna-x1", "Anna's Laptop", 4, 8, 16106132ull * 1024},
        {"devicetree", "raspberrypi,4-model-b", "Raspberry Pi 4 Model B Rev 1.4", "", "Debian GNU/Linux", "12",
         "6.1.0-rpi7-rpi-v8", "pi", "pi", 4, 4, 3884360ull * 1024},
        {"bare", "x86_64", "x86_64", "", "Arch Linux", "", "6.7.4-arch1-1", nullptr, "", 2, 2, 2000000ull * 1024},
    };
    VirtualTime time;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tree);
        // Each tree is read through a FileTree rooted at the fixture directory instead of the real
        // root.
        const FileTree tree(std::string(CORVANE_TEST_FIXTURES "/system/") + c.tree);
        SystemInfoCollector collector(std::make_unique<LinuxSystemControls>(tree),
                                      std::make_unique<LinuxProductInformation>(tree),
                                      std::make_unique<LinuxHostNames>(tree),
                                      std::make_unique<LinuxGraphicsDevices>(tree));
        collector.start();
        const auto state = collector.collect(kContext);
        ASSERT_TRUE(state.value()) << failureText(state);
        const auto& identity = *state.value();
        EXPECT_EQ(identity.modelIdentifier, c.modelIdentifier);
        EXPECT_EQ(identity.modelName, c.modelName);
        EXPECT_EQ(identity.chipName, c.chipName);
        EXPECT_EQ(identity.osName, c.osName);
        EXPECT_EQ(identity.osVersion, c.osVersion);
        EXPECT_EQ(identity.osBuild, c.osBuild);
        EXPECT_EQ(identity.hostName, c.hostName ? c.hostName : LinuxHostNames().processHostName());
        EXPECT_EQ(identity.computerName, c.computerName);
        EXPECT_EQ(identity.physicalCores, c.physical);
        EXPECT_EQ(identity.logicalCores, c.logical);
        EXPECT_EQ(identity.totalMemoryBytes, c.memory);
        // All three trees expect the same boot time and an uptime of 86400 seconds, exactly one
        // day.
        EXPECT_EQ(identity.bootTime, dateFromUnixSeconds(1767139200));
        EXPECT_DOUBLE_EQ(identity.uptime, 86400);
        // No Linux tree counts as Apple silicon or reports a graphics core count.
        EXPECT_FALSE(identity.isAppleSilicon);
        EXPECT_EQ(identity.gpuCoreCount, std::nullopt);
    }
}

TEST(SystemInfoCollectorLiveTest, NamesThisOperatingSystem) {
    // Default-constructed, and its result is compared against this machine's own os-release and
    // uname.
    SystemInfoCollector collector;
    collector.start();
    const auto state = collector.collect(kContext);
    collector.stop();
    ASSERT_TRUE(state.value()) << failureText(state);
    const auto& identity = *state.value();

    const FileTree root;
    // The expectations follow the Linux rules: osName is the os-release NAME, falling back to
    // uname's sysname. osVersion is VERSION_ID or empty, and osBuild is the kernel release.
    const auto name = LinuxIdentityFiles::osRelease(root, "NAME");
    utsname system{};
    ASSERT_EQ(::uname(&system), 0);
    EXPECT_NE(identity.osName, "macOS");
    EXPECT_EQ(identity.osName, name.value_or(system.sysname));
    EXPECT_EQ(identity.osVersion, LinuxIdentityFiles::osRelease(root, "VERSION_ID").value_or(""));
    EXPECT_EQ(identity.osBuild, system.release);
    EXPECT_FALSE(identity.modelIdentifier.empty());
    EXPECT_FALSE(identity.modelName.empty());
    EXPECT_GT(identity.uptime, 0);
    EXPECT_GE(identity.logicalCores, 1);
    // Logical cores may outnumber physical ones but must not fall below them.
    EXPECT_GE(identity.logicalCores, identity.physicalCores);
    EXPECT_GT(identity.totalMemoryBytes, 0u);
}

}  // namespace
}  // namespace corvane
