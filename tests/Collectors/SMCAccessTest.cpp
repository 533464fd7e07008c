/*
 * Checks SMCAccess against FakeSMCUserClient. It covers the static helpers that turn
 * four-character codes into integers and back and that decode raw value bytes by type. It then
 * covers the open, key-info, read, key-by-index and key-count exchanges with the fake driver. The
 * exchange fixture hands the fake to SMCAccess as its owned user client and keeps a raw pointer to
 * it. Each test can then script the fake's key table and failure knobs, and inspect the last
 * request and the open, close, release and call counters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "CorvaneKit/Collectors/SMCAccess.h"
#include "CorvaneKit/Platform/Fake/FakeSMCUserClient.h"

namespace corvane {
namespace {

// Gives a float's bytes in the order SMCKeyTable::floatBytes produces them; the flt cases use
// this, while the sp78 and ui16 bytes are written big-endian by hand.
SMCKeyTable::Bytes floatBytes(float value) { return SMCKeyTable::floatBytes(value); }

TEST(SMCAccessTest, DecodesEveryTypeAtItsOwnSizeOnly) {
    // Each case pairs a type code and a declared size with raw bytes; expected is nullopt wherever
    // decode must refuse.
    struct Case {
        const char* name;
        const char* type;
        uint32_t size;
        SMCKeyTable::Bytes data;
        std::optional<double> expected;
    };
    // Worked sp78 values: 0x1A80 is 26 plus 0x80/256, so 26.5. 0xFF00 read as signed 16-bit is
    // -256, and -256/256 is -1.0; 0x8000 gives -32768/256 = -128. Any of these gives nullopt: a
    // declared size other than the type's own (2 for sp78 and ui16, 1 for ui8, 4 for flt), a
    // non-finite float, an unknown code, or a code that lacks its trailing space.
    const Case cases[] = {
        {"sp78 positive", "sp78", 2, {0x1A, 0x80}, 26.5},
        {"sp78 negative", "sp78", 2, {0xFF, 0x00}, -1.0},
        {"sp78 most negative", "sp78", 2, {0x80, 0x00}, -128.0},
        {"sp78 at size 4", "sp78", 4, {0x1A, 0x80}, std::nullopt},
        {"ui16 big-endian", "ui16", 2, {0x0B, 0xB8}, 3000.0},
        {"ui16 top", "ui16", 2, {0xFF, 0xFF}, 65535.0},
        {"ui16 at size 1", "ui16", 1, {0x0B, 0xB8}, std::nullopt},
        {"ui8", "ui8 ", 1, {0xF0}, 240.0},
        {"ui8 at size 2", "ui8 ", 2, {0xF0}, std::nullopt},
        {"flt native order", "flt ", 4, floatBytes(1234.5f), 1234.5},
        {"flt negative", "flt ", 4, floatBytes(-2.25f), -2.25},
        {"flt infinite", "flt ", 4, floatBytes(std::numeric_limits<float>::infinity()), std::nullopt},
        {"flt not a number", "flt ", 4, floatBytes(std::numeric_limits<float>::quiet_NaN()), std::nullopt},
        {"flt at size 2", "flt ", 2, floatBytes(1.0f), std::nullopt},
        {"an unknown type", "fpe2", 2, {0x01, 0x00}, std::nullopt},
        {"a type without its padding", "flt", 4, floatBytes(1.0f), std::nullopt},
        {"no type", "", 1, {0x01}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SMCAccess::decode(c.type, c.size, c.data.data()), c.expected) << c.name;
}

TEST(SMCAccessTest, FourCharacterCodes) {
    // Characters become bytes in reading order with the first one highest: '#' 0x23, 'K' 0x4B, 'E'
    // 0x45, 'Y' 0x59.
    EXPECT_EQ(SMCAccess::fourCharCode("#KEY"), 0x234B4559u);
    EXPECT_EQ(SMCAccess::fourCharCode("TC0P"), 0x54433050u);
    EXPECT_EQ(SMCAccess::fourCharCode("F10Ac"), std::nullopt);  // a fan index of two digits
    // Three characters are refused just as five are, because the length must be exactly four.
    EXPECT_EQ(SMCAccess::fourCharCode("F0A"), std::nullopt);
    EXPECT_EQ(SMCAccess::fourCharCode("T\xC3\xA9" "a").has_value(), true);  // four bytes of UTF-8
    // Length counts bytes, not characters: the two-byte é plus 'a' and 'b' makes five.
    EXPECT_EQ(SMCAccess::fourCharCode("T\xC3\xA9" "ab"), std::nullopt);

    // text reverses fourCharCode but returns an empty string if any byte lies outside 0x20 through
    // 0x7E. A control byte, 0x7F and 0xFF are all refused, while spaces and '~' pass.
    EXPECT_EQ(SMCAccess::text(0x234B4559u), "#KEY");
    EXPECT_EQ(SMCAccess::text(0x666C7420u), "flt ");
    EXPECT_EQ(SMCAccess::text(0x1F4B4559u), "");  // a control character
    EXPECT_EQ(SMCAccess::text(0x544330FFu), "");
    EXPECT_EQ(SMCAccess::text(0x5443307Fu), "");
    EXPECT_EQ(SMCAccess::text(0x2020207Eu), "   ~");
    // A type code with a byte below 0x20 never matches a known type.
    const uint8_t one[4] = {1, 0, 0, 0};
    // The 0x18 byte makes text return an empty string, and decode refuses an empty type.
    EXPECT_EQ(SMCAccess::decode(SMCAccess::text(0x75693818u), 1, one), std::nullopt);
}

// Every test here starts with TC0P as a two-byte sp78 holding 26.5 and F0Ac as a float, followed
// by addKeyCount.
class SMCAccessExchangeTest : public ::testing::Test {
protected:
    SMCAccessExchangeTest() : fake(new FakeSMCUserClient), smc(std::unique_ptr<SMCUserClient>(fake)) {
        fake->table.addValue("TC0P", "sp78", 2, SMCKeyTable::Bytes{0x1A, 0x80});
        fake->table.addFloat("F0Ac", 1800.0f);
        fake->table.addKeyCount();
    }
    // Dereferences the optional without checking, so it only suits texts of exactly four bytes.
    uint32_t code(const char* text) { return *SMCAccess::fourCharCode(text); }

    // Declared before smc, so it is initialized first; smc owns the object through unique_ptr, and
    // this pointer is valid only while smc lives.
    FakeSMCUserClient* fake;
    SMCAccess smc;
};

TEST_F(SMCAccessExchangeTest, TheFourOperations) {
    // open returns nullopt on success and an error text otherwise; a successful open also releases
    // the service once.
    ASSERT_EQ(smc.open(), std::nullopt);
    EXPECT_TRUE(smc.isOpen());
    EXPECT_EQ(fake->serviceReleases, 1);

    const auto info = smc.keyInfo(code("TC0P"));
    ASSERT_TRUE(info);
    EXPECT_EQ(*info, (SMCAccess::KeyInfo{2, code("sp78")}));
    // keyInfo sends command 9 with the key and a zero data type, and turns the reply's size and
    // type into KeyInfo.
    EXPECT_EQ(fake->lastRequest.command, 9);
    EXPECT_EQ(fake->lastRequest.key, code("TC0P"));
    EXPECT_EQ(fake->lastRequest.dataType, 0u);

    EXPECT_EQ(smc.read(code("TC0P"), info->dataSize, info->dataType), 26.5);
    // read sends command 5 and carries the caller's size and type in the request.
    EXPECT_EQ(fake->lastRequest.command, 5);
    EXPECT_EQ(fake->lastRequest.dataSize, 2u);
    EXPECT_EQ(fake->lastRequest.dataType, code("sp78"));
    // Reading a two-byte type at size 4 decodes nothing.
    EXPECT_EQ(smc.read(code("TC0P"), 4, code("sp78")), std::nullopt);

    EXPECT_EQ(smc.keyAtIndex(1), code("F0Ac"));
    // keyAtIndex sends command 8 with the index and a zero key.
    EXPECT_EQ(fake->lastRequest.command, 8);
    EXPECT_EQ(fake->lastRequest.index, 1u);
    EXPECT_EQ(fake->lastRequest.key, 0u);
    // Index 3 is past the end of the three keys that keyCount reports.
    EXPECT_EQ(smc.keyAtIndex(3), std::nullopt);

    EXPECT_EQ(smc.keyCount(), 3u);
}

TEST_F(SMCAccessExchangeTest, EveryRequestStartsFromZeroes) {
    ASSERT_EQ(smc.open(), std::nullopt);
    ASSERT_TRUE(smc.read(code("TC0P"), 2, code("sp78")));
    ASSERT_TRUE(smc.keyAtIndex(0));
    // The read's key, size and type must not leak into the next request.
    EXPECT_EQ(fake->lastRequest.dataSize, 0u);
    EXPECT_EQ(fake->lastRequest.dataType, 0u);
    // Views the raw request as bytes and samples offsets across it up to byte 79; each must be
    // zero even though the preceding read filled key, size and type.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&fake->lastRequest);
    for (size_t offset : {4u, 27u, 36u, 41u, 43u, 48u, 79u}) EXPECT_EQ(bytes[offset], 0) << offset;
}

TEST_F(SMCAccessExchangeTest, AnExchangeSucceedsOnlyWithAFullReplyAndResultZero) {
    ASSERT_EQ(smc.open(), std::nullopt);
    struct Case {
        const char* name;
        int32_t callStatus;
        std::optional<size_t> replySize;
        std::optional<uint8_t> resultByte;
    };
    // Each case exercises one failure path: a nonzero result byte, a failing call status, or a
    // reply one byte short. Every one of the four operations must then return nullopt.
    const Case cases[] = {
        {"result byte 0x84", SMCUserClient::kSuccess, std::nullopt, 0x84},
        {"result byte 1", SMCUserClient::kSuccess, std::nullopt, 0x01},
        {"call error", static_cast<int32_t>(0xE00002BCu), std::nullopt, std::nullopt},
        {"short reply", SMCUserClient::kSuccess, 79, std::nullopt},
    };
    for (const auto& c : cases) {
        fake->callStatus = c.callStatus;
        fake->replySize = c.replySize;
        fake->resultByte = c.resultByte;
        EXPECT_EQ(smc.keyInfo(code("TC0P")), std::nullopt) << c.name;
        EXPECT_EQ(smc.read(code("TC0P"), 2, code("sp78")), std::nullopt) << c.name;
        EXPECT_EQ(smc.keyAtIndex(0), std::nullopt) << c.name;
        EXPECT_EQ(smc.keyCount(), std::nullopt) << c.name;
    }
}

// A key's size must lie in 1 through 32: 0 and 33 are refused, 32 passes, and a key absent from
// the table gives nullopt.
TEST_F(SMCAccessExchangeTest, KeyInformationSizeMustBeOneToThirtyTwo) {
    fake->table.addValue("T000", "flt ", 0, {});
    fake->table.addValue("T033", "ch8*", 33, {});
    fake->table.addValue("T032", "ch8*", 32, {});
    ASSERT_EQ(smc.open(), std::nullopt);
    EXPECT_EQ(smc.keyInfo(code("T000")), std::nullopt);
    EXPECT_EQ(smc.keyInfo(code("T033")), std::nullopt);
    EXPECT_EQ(smc.keyInfo(code("T032")), (SMCAccess::KeyInfo{32, code("ch8*")}));
    EXPECT_EQ(smc.keyInfo(code("TZZZ")), std::nullopt);
}

TEST_F(SMCAccessExchangeTest, TheKeyCountNeedsFourBytes) {
    // A two-byte ui16 #KEY is refused because keyCount needs four bytes; removing #KEY entirely
    // also gives nullopt.
    fake->table.addValue("#KEY", "ui16", 2, {0x00, 0x03});
    ASSERT_EQ(smc.open(), std::nullopt);
    EXPECT_EQ(smc.keyCount(), std::nullopt);
    fake->table.remove("#KEY");
    EXPECT_EQ(smc.keyCount(), std::nullopt);
}

TEST_F(SMCAccessExchangeTest, OpeningFailuresAreWorded) {
    // Without a service, open is never attempted. A failed open still releases the service once
    // and shows its status as eight lowercase hex digits, zero-padded as in 0x00000005.
    fake->hasService = false;
    EXPECT_EQ(smc.open(), "no temperature sensors or fans under /sys/class/hwmon");
    EXPECT_FALSE(smc.isOpen());
    EXPECT_EQ(fake->opens, 0);

    fake->hasService = true;
    fake->openStatus = static_cast<int32_t>(0xE00002C7u);
    EXPECT_EQ(smc.open(), "the hwmon sensors could not be opened (0xe00002c7)");
    EXPECT_FALSE(smc.isOpen());
    EXPECT_EQ(fake->serviceReleases, 1);

    fake->openStatus = 5;
    EXPECT_EQ(smc.open(), "the hwmon sensors could not be opened (0x00000005)");
    // Nothing goes to the driver without a connection.
    const int calls = fake->calls;
    EXPECT_EQ(smc.keyInfo(code("TC0P")), std::nullopt);
    EXPECT_EQ(smc.keyCount(), std::nullopt);
    EXPECT_EQ(fake->calls, calls);
}

TEST_F(SMCAccessExchangeTest, ClosingEndsTheConnection) {
    EXPECT_EQ(smc.keyInfo(code("TC0P")), std::nullopt);  // never opened
    ASSERT_EQ(smc.open(), std::nullopt);
    smc.close();
    EXPECT_FALSE(smc.isOpen());
    EXPECT_EQ(fake->closes, 1);
    EXPECT_EQ(smc.read(code("TC0P"), 2, code("sp78")), std::nullopt);
    // A second close is a no-op, so the fake counts one close. Neither the keyInfo before open nor
    // the read after close reached the driver, so calls stays 0.
    smc.close();
    EXPECT_EQ(fake->closes, 1);
    EXPECT_EQ(fake->calls, 0);
}

}  // namespace
}  // namespace corvane
