/*
 * Tests how SMCKeyTable answers SMCParameterBlock requests for key information, reads, listing
 * keys by index, and unknown commands. The fixture fills the table with a fixed value, a float, a
 * key backed by a callback that a flag can make fail, and the key count. ask() pre-fills each
 * reply so any field the table leaves unwritten shows up.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "CorvaneKit/Platform/SMCKeyTable.h"

namespace corvane {
namespace {

// An empty key leaves the key field 0 rather than coding it, which is how the by-index requests
// are sent.
SMCParameterBlock request(uint8_t command, std::string_view key = "", uint32_t size = 0, uint32_t index = 0) {
    SMCParameterBlock block;
    block.command = command;
    block.key = key.empty() ? 0 : SMCKeyTable::code(key);
    block.dataSize = size;
    block.index = index;
    return block;
}

class SMCKeyTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.addValue("TC0P", "sp78", 2, SMCKeyTable::Bytes{0x1A, 0x80});
        table.addFloat("F0Ac", 1234.5f);
        // The callback runs at read time, so clearing sensorAnswers after SetUp makes a later read
        // of Tp00 give kReadFailed.
        table.add("Tp00", "flt ", 4, [this]() -> std::optional<SMCKeyTable::Bytes> {
            if (!sensorAnswers) return std::nullopt;
            return SMCKeyTable::floatBytes(40.0f);
        });
        // The count key "#KEY" is counted too, which makes four keys in all.
        table.addKeyCount();
    }
    SMCParameterBlock ask(const SMCParameterBlock& block) {
        SMCParameterBlock reply;
        // Any byte the answer skips stays 0xEE, so the zero checks on reserved1[0] and data[2]
        // show the table clears them.
        std::memset(static_cast<void*>(&reply), 0xEE, sizeof reply);  // the answer must overwrite everything
        table.answer(block, reply);
        return reply;
    }

    SMCKeyTable table;
    bool sensorAnswers = true;
};

TEST_F(SMCKeyTableTest, KeyInformationGivesSizeAndType) {
    const auto reply = ask(request(SMCParameterBlock::kKeyInfo, "TC0P"));
    EXPECT_EQ(reply.result, 0);
    EXPECT_EQ(reply.dataSize, 2u);
    EXPECT_EQ(reply.dataType, SMCKeyTable::code("sp78"));
    EXPECT_EQ(reply.reserved1[0], 0);

    EXPECT_EQ(ask(request(SMCParameterBlock::kKeyInfo, "TZZZ")).result, SMCKeyTable::kKeyNotFound);
}

TEST_F(SMCKeyTableTest, ReadCopiesTheRequestedBytes) {
    auto reply = ask(request(SMCParameterBlock::kRead, "TC0P", 2));
    EXPECT_EQ(reply.result, 0);
    EXPECT_EQ(reply.data[0], 0x1A);
    EXPECT_EQ(reply.data[1], 0x80);
    // Only two bytes were asked for, and the rest of the data buffer comes back zeroed.
    EXPECT_EQ(reply.data[2], 0);

    reply = ask(request(SMCParameterBlock::kRead, "F0Ac", 4));
    float value = 0;
    std::memcpy(&value, reply.data, 4);
    EXPECT_EQ(value, 1234.5f);

    EXPECT_EQ(ask(request(SMCParameterBlock::kRead, "TZZZ", 4)).result, SMCKeyTable::kKeyNotFound);
    sensorAnswers = false;
    EXPECT_EQ(ask(request(SMCParameterBlock::kRead, "Tp00", 4)).result, SMCKeyTable::kReadFailed);
}

TEST_F(SMCKeyTableTest, KeysAtIndexesFollowCodeOrderAndIncludeTheCount) {
    // "#KEY" < "F0Ac" < "TC0P" < "Tp00" by code.
    const char* expected[] = {"#KEY", "F0Ac", "TC0P", "Tp00"};
    for (uint32_t i = 0; i < 4; ++i) {
        const auto reply = ask(request(SMCParameterBlock::kKeyAtIndex, "", 0, i));
        EXPECT_EQ(reply.result, 0) << i;
        EXPECT_EQ(reply.key, SMCKeyTable::code(expected[i])) << i;
    }
    // Index 4 is one past the last of the four keys and is not found.
    EXPECT_EQ(ask(request(SMCParameterBlock::kKeyAtIndex, "", 0, 4)).result, SMCKeyTable::kKeyNotFound);

    const auto count = ask(request(SMCParameterBlock::kRead, "#KEY", 4));
    // The count is four bytes with the most significant byte first: 4 lands in data[3] and the
    // first three bytes are zero.
    EXPECT_EQ(count.data[3], 4);
    EXPECT_EQ(count.data[0] | count.data[1] | count.data[2], 0);
}

TEST_F(SMCKeyTableTest, UnknownCommandsAreRefused) {
    // A command value matching none of the handled ones is refused with kBadCommand, even for a
    // known key.
    EXPECT_EQ(ask(request(6, "TC0P", 2)).result, SMCKeyTable::kBadCommand);
}

}  // namespace
}  // namespace corvane
