/*
 * Tests LinuxSMCUserClient, which presents the sensors under /sys/class/hwmon as an SMC-style key
 * table. Each temperature input gets a four-character key chosen by the chip's name and label,
 * fans get speed and limit keys, and "FNum" and "#KEY" are added. The tests build fake hwmon trees
 * and query the table through `ask` with SMCParameterBlock requests. They also drive the client's
 * open, callStructMethod and close calls, showing that a value is read from its file at each call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CorvaneKit/Platform/Linux/LinuxSMCUserClient.h"
#include "tests/Platform/ScratchTree.h"

namespace corvane {
namespace {

// One fake hwmon device.
struct Chip {
    std::string name;
    std::vector<std::string> labels;  // one temperature input per label ("" for none)
    // How many fanN_input files to write, numbered from 1.
    int fans = 0;
};

// hwmon<n> per chip, in order; temperatures at 40 °C, fans at 1000 rpm.
void writeChips(const testing::ScratchTree& tree, const std::vector<Chip>& chips) {
    // Chip n goes to directory hwmon<n>, so list order is directory order.
    for (size_t n = 0; n < chips.size(); ++n) {
        const std::string base = "/sys/class/hwmon/hwmon" + std::to_string(n) + "/";
        tree.write(base + "name", chips[n].name + "\n");
        for (size_t i = 0; i < chips[n].labels.size(); ++i) {
            // Temperature inputs are numbered from 1, as in hwmon.
            const std::string prefix = base + "temp" + std::to_string(i + 1);
            // Millidegrees, read back as 40.0.
            tree.write(prefix + "_input", "40000\n");
            // An empty label means no _label file is written at all.
            if (!chips[n].labels[i].empty()) tree.write(prefix + "_label", chips[n].labels[i] + "\n");
        }
        for (int f = 1; f <= chips[n].fans; ++f) tree.write(base + "fan" + std::to_string(f) + "_input", "1000\n");
    }
}

// Sends one command for the named key and returns the reply that the table fills in.
SMCParameterBlock ask(const SMCKeyTable& table, uint8_t command, std::string_view key, uint32_t size = 0) {
    SMCParameterBlock request;
    request.command = command;
    request.key = SMCKeyTable::code(key);
    request.dataSize = size;
    SMCParameterBlock reply;
    table.answer(request, reply);
    return reply;
}

std::optional<float> readFloat(const SMCKeyTable& table, std::string_view key) {
    const auto reply = ask(table, SMCParameterBlock::kRead, key, 4);
    // A nonzero result means the key could not be read.
    if (reply.result != 0) return std::nullopt;
    float value = 0;
    // The data bytes hold a float; memcpy reads it without breaking aliasing rules.
    std::memcpy(&value, reply.data, 4);
    return value;
}

TEST(LinuxSMCUserClientTest, EachKindOfSensorGetsTheKeyItsCategoryIsKnownBy) {
    struct Case {
        Chip chip;
        const char* key;
    };
    // For coretemp and k10temp the label decides: package or Tctl labels give TC0P, and core or
    // Tccd labels give Tp00. Other chips go by name, and an unrecognised label falls back to TO00.
    const Case cases[] = {
        {{"coretemp", {"Package id 0"}}, "TC0P"},
        {{"coretemp", {"Core 3"}}, "Tp00"},
        {{"k10temp", {"Tctl"}}, "TC0P"},
        {{"k10temp", {"Tccd1"}}, "Tp00"},
        {{"x86_pkg_temp", {""}}, "TC0P"},
        {{"cpu_thermal", {""}}, "TC0P"},
        {{"amdgpu", {"edge"}}, "Tg00"},
        {{"nouveau", {""}}, "Tg00"},
        {{"gpu_thermal", {""}}, "Tg00"},
        {{"nvme", {"Composite"}}, "TH00"},
        {{"drivetemp", {""}}, "TH00"},
        {{"BAT0", {""}}, "TB00"},
        {{"acpitz", {""}}, "TA0P"},
        {{"nct6775", {"SYSTIN"}}, "TA0P"},
        {{"jc42", {""}}, "TM0P"},
        {{"iwlwifi_1", {""}}, "TO00"},
        {{"coretemp", {"Unusual"}}, "TO00"},
    };
    for (const auto& c : cases) {
        testing::ScratchTree tree;
        writeChips(tree, {c.chip});
        const auto table = LinuxSMCUserClient::keyTable(FileTree(tree.root()));
        ASSERT_TRUE(table) << c.chip.name;
        // The sensor's key, "FNum" and "#KEY".
        EXPECT_EQ(table->size(), 3u) << c.chip.name;
        EXPECT_TRUE(table->contains(c.key)) << c.chip.name << " " << c.key;
        EXPECT_EQ(readFloat(*table, c.key), 40.0f) << c.chip.name;
    }
}

TEST(LinuxSMCUserClientTest, KeysOfOneKindAreNumberedInSortableOrder) {
    testing::ScratchTree tree;
    std::vector<std::string> cores;
    for (int i = 0; i < 11; ++i) cores.push_back("Core " + std::to_string(i));
    // Packages are spread over two chips, eleven cores sit on a third chip, and there are three
    // unlabelled acpitz zones and three memory chips.
    writeChips(tree, {
                         {"coretemp", {"Package id 0", "Package id 1"}},
                         {"coretemp", {"Package id 2", "Package id 3", "Package id 4"}},
                         {"coretemp", cores},
                         {"acpitz", {"", "", ""}},
                         {"jc42", {""}},
                         {"jc42", {""}},
                         {"jc42", {""}},
                     });
    const auto table = LinuxSMCUserClient::keyTable(FileTree(tree.root()));
    ASSERT_TRUE(table);
    // Packages take TC0P, TC0D, TC0E and TC0F in turn; cores count up in hex, so Tp09 is followed
    // by Tp0A; the zones take TA0P, TA1P and Ts00; memory takes TM0P and then TM0S.
    for (const char* key : {"TC0P", "TC0D", "TC0E", "TC0F", "Tp00", "Tp09", "Tp0A", "TA0P", "TA1P", "Ts00", "TM0P",
                            "TM0S"})
        EXPECT_TRUE(table->contains(key)) << key;
    // A fifth package and a third memory module have no name left; the eleventh core is "Tp0A".
    EXPECT_FALSE(table->contains("Tp0B"));
    // 4 packages + 11 cores + 3 ambient + 2 memory, "FNum" and "#KEY".
    EXPECT_EQ(table->size(), 22u);
}

TEST(LinuxSMCUserClientTest, FansGetSpeedAndLimitKeysUpToTheTenth) {
    testing::ScratchTree tree;
    // 7 + 5 = 12 fans in all, but keys stop at F9.
    writeChips(tree, {{"nct6798", {}, 7}, {"it8792", {}, 5}});
    // Only the first fan of hwmon0 has limit files, giving the only F0Mn and F0Mx keys.
    tree.write("/sys/class/hwmon/hwmon0/fan1_min", "500\n");
    tree.write("/sys/class/hwmon/hwmon0/fan1_max", "4500\n");
    const auto table = LinuxSMCUserClient::keyTable(FileTree(tree.root()));
    ASSERT_TRUE(table);

    const auto count = ask(*table, SMCParameterBlock::kRead, "FNum", 1);
    // FNum counts all twelve fans, not only the ten with keys.
    EXPECT_EQ(count.data[0], 12);
    const auto info = ask(*table, SMCParameterBlock::kKeyInfo, "FNum");
    // The key-info reply gives the type code "ui8 " and a size of one byte.
    EXPECT_EQ(info.dataType, SMCKeyTable::code("ui8 "));
    EXPECT_EQ(info.dataSize, 1u);

    EXPECT_EQ(readFloat(*table, "F0Ac"), 1000.0f);
    EXPECT_EQ(readFloat(*table, "F0Mn"), 500.0f);
    EXPECT_EQ(readFloat(*table, "F0Mx"), 4500.0f);
    EXPECT_FALSE(table->contains("F1Mn"));
    // F9 is the tenth fan: the seven on hwmon0, then the third on hwmon1.
    EXPECT_TRUE(table->contains("F9Ac"));  // the third fan of the second chip
    // Ten speed keys, two limits, "FNum" and "#KEY".
    EXPECT_EQ(table->size(), 14u);
}

TEST(LinuxSMCUserClientTest, DevicesGoInNumericOrderAndOldStyleAttributesCount) {
    testing::ScratchTree tree;
    // hwmon10 sorts before hwmon2 as text but after it numerically. hwmon2 keeps its attributes
    // under device/.
    tree.write("/sys/class/hwmon/hwmon10/name", "BAT1\n");
    tree.write("/sys/class/hwmon/hwmon10/temp1_input", "31000\n");
    tree.write("/sys/class/hwmon/hwmon2/device/name", "BAT0\n");
    tree.write("/sys/class/hwmon/hwmon2/device/temp1_input", "30000\n");
    const auto table = LinuxSMCUserClient::keyTable(FileTree(tree.root()));
    ASSERT_TRUE(table);
    // Numeric order gives BAT0 TB00 and BAT1 TB01.
    EXPECT_EQ(readFloat(*table, "TB00"), 30.0f);
    EXPECT_EQ(readFloat(*table, "TB01"), 31.0f);
}

TEST(LinuxSMCUserClientTest, NoSensorAndNoFanMeansNoController) {
    testing::ScratchTree empty;
    LinuxSMCUserClient none{FileTree(empty.root())};
    // A service of 0 means there is no controller.
    EXPECT_EQ(none.matchingService(), 0u);
    // A chip named acpi_fan with no temperature or fan input still gives no controller.
    empty.makeDirectory("/sys/class/hwmon/hwmon0");
    empty.write("/sys/class/hwmon/hwmon0/name", "acpi_fan\n");
    EXPECT_EQ(none.matchingService(), 0u);

    testing::ScratchTree fansOnly;
    writeChips(fansOnly, {{"nct6798", {}, 1}});
    LinuxSMCUserClient withFan{FileTree(fansOnly.root())};
    // A single fan is enough for a controller.
    EXPECT_NE(withFan.matchingService(), 0u);
}

TEST(LinuxSMCUserClientTest, ValuesAreReadWhenAsked) {
    testing::ScratchTree tree;
    writeChips(tree, {{"coretemp", {"Package id 0"}}});
    LinuxSMCUserClient client{FileTree(tree.root())};
    const auto service = client.matchingService();
    ASSERT_NE(service, 0u);
    SMCUserClient::Connection connection = 0;
    // Opening with type 0 fills in the connection.
    ASSERT_EQ(client.open(service, 0, connection), SMCUserClient::kSuccess);
    // Releasing the service leaves the open connection usable, as the reads below show.
    client.releaseService(service);

    // The defaults are a full block of output room and selector 2; the tests below vary each.
    const auto read = [&](size_t outputCapacity = sizeof(SMCParameterBlock), uint32_t selector = 2) {
        SMCParameterBlock request;
        request.command = SMCParameterBlock::kRead;
        request.key = SMCKeyTable::code("TC0P");
        request.dataSize = 4;
        SMCParameterBlock reply;
        size_t size = outputCapacity;
        const auto status = client.callStructMethod(connection, selector, &request, sizeof request, &reply, &size);
        float value = 0;
        std::memcpy(&value, reply.data, 4);
        return std::make_tuple(status, size, reply.result, value);
    };
    // The reply reports 80 bytes written, result 0, and 40.0 from the file.
    EXPECT_EQ(read(), std::make_tuple(SMCUserClient::kSuccess, size_t{80}, uint8_t{0}, 40.0f));
    // 41500 reads as 41.5, so the file is read again at each call.
    tree.write("/sys/class/hwmon/hwmon0/temp1_input", "41500\n");
    EXPECT_EQ(std::get<3>(read()), 41.5f);
    tree.remove("/sys/class/hwmon/hwmon0/temp1_input");
    // A missing input is reported in the reply's result, not as a call failure.
    EXPECT_EQ(std::get<2>(read()), SMCKeyTable::kReadFailed);

    // Output room of 40 bytes is rejected.
    EXPECT_EQ(std::get<0>(read(40)), SMCUserClient::kBadArgument);
    // Selector 3 is rejected even with 80 bytes of room.
    EXPECT_EQ(std::get<0>(read(80, 3)), SMCUserClient::kBadArgument);
    client.close(connection);
    // After close, the same call gives kNotOpen.
    EXPECT_EQ(std::get<0>(read()), SMCUserClient::kNotOpen);

    SMCUserClient::Connection other = 0;
    // Type 1 is rejected, and the connection is left at 0.
    EXPECT_EQ(client.open(service, 1, other), SMCUserClient::kBadArgument);
    EXPECT_EQ(other, 0u);
}

}  // namespace
}  // namespace corvane
