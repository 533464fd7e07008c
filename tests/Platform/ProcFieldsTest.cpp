#include <gtest/gtest.h>

#include "CorvaneKit/Platform/Linux/ProcFields.h"

namespace corvane {
namespace {

TEST(ProcFieldsTest, FindsTheLineWithExactlyThatName) {
    constexpr std::string_view text =
        "MemTotal:       24682156 kB\n"
        "Active(anon):         72 kB\n"
        "Active:           203828 kB\n"
        "pgpgout 1108952\n"
        "Uid:\t1000\t1001\t1002\t1003\n"
        "read_bytes: 4096\n"
        "Broken: 12x\n"
        "Empty:\n"
        "Last: 7";
    struct Case {
        std::string_view name;
        size_t column;
        std::optional<uint64_t> value;
    };
    const Case cases[] = {
        {"MemTotal", 0, 24682156},
        {"Active", 0, 203828},  // not the "Active(anon)" line before it
        {"Active(anon)", 0, 72},
        {"pgpgout", 0, 1108952},
        {"Uid", 0, 1000},
        {"Uid", 1, 1001},
        {"Uid", 3, 1003},
        {"Uid", 4, std::nullopt},
        {"read_bytes", 0, 4096},
        {"Broken", 0, std::nullopt},
        {"Empty", 0, std::nullopt},
        {"Last", 0, 7},  // no final line break
        {"Mem", 0, std::nullopt},
        {"Missing", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.column));
        EXPECT_EQ(ProcFields::column(text, c.name, c.column), c.value);
    }
    EXPECT_EQ(ProcFields::memInfoBytes(text, "MemTotal"), uint64_t{24682156} * 1024);
    EXPECT_EQ(ProcFields::memInfoBytes(text, "Missing"), std::nullopt);
}

// A meminfo figure is read only from a whole line: a line cut before its unit may
// have lost digits too, and a figure beyond 64 bits in bytes cannot be one.
TEST(ProcFieldsTest, MemInfoFiguresNeedTheirUnit) {
    constexpr std::string_view text =
        "MemTotal:       24682156 kB\n"
        "Tab:\t1 kB\r\n"
        "Huge:    18014398509481984 kB\n"
        "Largest: 18014398509481983 kB\n"
        "HugePages_Total:       0\n"
        "Trailing:       5 kB junk\n"
        "Cut:            1234";
    struct Case {
        std::string_view name;
        std::optional<uint64_t> bytes;
    };
    const Case cases[] = {
        {"MemTotal", uint64_t{24682156} * 1024},
        {"Tab", 1024},
        {"Huge", std::nullopt},
        {"Largest", uint64_t{18014398509481983} * 1024},
        {"HugePages_Total", std::nullopt},  // a count, not an amount
        {"Trailing", std::nullopt},
        {"Cut", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcFields::memInfoBytes(text, c.name), c.bytes);
    }
}

}  // namespace
}  // namespace corvane
