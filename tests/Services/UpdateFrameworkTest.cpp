#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneKit/Update/ArchiveSignature.h"
#include "CorvaneKit/Update/BuildVersion.h"
#include "CorvaneKit/Update/ProgramFile.h"
#include "CorvaneKit/Update/UpdateFeed.h"
#include "CorvaneKit/Update/UserDefaults.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(BuildVersion, OrdersBuildsAsPeopleNumberThem) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const std::vector<Case> cases{
        {"210", "200", 1},   {"200", "210", -1},  {"210", "210", 0},    {"2.10", "2.9", 1},
        {"1.0.1", "1.0", 1}, {"1.0", "1.0.1", -1}, {"1.0b1", "1.0", -1}, {"1.0", "1.0b1", 1},
        {"1.0b2", "1.0b1", 1}, {"1.0rc1", "1.0b9", 1}, {"007", "7", 0},  {"1-2", "1.2", 0},
        {"99999999999999999999", "9", 1},
    };
    for (const Case& c : cases) {
        const int order = BuildVersion::compare(c.a, c.b);
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }
}

std::string feedDocument(const std::string& archive = "https://example.org/Rezavodi-210", const std::string& size = "42",
                         const std::string& build = "\"210\"") {
    const std::string signature(88, 'A');  // 64 zero bytes in base64: well formed, not a real signature
    return R"({"version": "2.1", "build": )" + build + R"(, "archive": ")" + archive + R"(", "size": )" + size +
           R"(, "signature": ")" + signature.substr(0, 86) + R"(=="})";
}

TEST(UpdateFeed, ReadsAWellFormedDocument) {
    const Expected<UpdateFeed> feed = UpdateFeed::parse(feedDocument());
    ASSERT_TRUE(feed) << feed.error().message;
    EXPECT_EQ(feed->version, "2.1");
    EXPECT_EQ(feed->build, "210");
    EXPECT_EQ(feed->archiveURL, "https://example.org/Rezavodi-210");
    EXPECT_EQ(feed->size, 42u);
}

TEST(UpdateFeed, RefusesDocumentsThatAreNotTheExpectedOne) {
    struct Case {
        std::string document;
        std::string why;
    };
    const std::vector<Case> cases{
        {"<html>hello</html>", "it is not JSON"},
        {"[1, 2]", "it is not a JSON object"},
        {R"({"build": "210"})", "\"version\" is missing or not a short text"},
        {feedDocument("http://example.org/Rezavodi-210"), "\"archive\" is not an https address"},
        {feedDocument("https://example.org/x", "-1"), "\"size\" is not a byte count between 1 and 512 MiB"},
        {feedDocument("https://example.org/x", "0"), "\"size\" is not a byte count between 1 and 512 MiB"},
        {feedDocument("https://example.org/x", "\"42\""), "\"size\" is not a byte count between 1 and 512 MiB"},
        {feedDocument("https://example.org/x", "42", "\"../210\""),
         "\"build\" holds characters other than letters, digits, '.', '-' and '_'"},
        {feedDocument("https://example.org/x", "42", "210"), "\"build\" is missing or not a short text"},
        {R"({"version": "2.1", "build": "210", "archive": "https://e.org/x", "size": 4, "signature": "abc"})",
         "\"signature\" is not a base64 Ed25519 signature"},
        {std::string(UpdateFeed::maxDocumentBytes + 1, ' '), "it is too long"},
    };
    for (const Case& c : cases) {
        const Expected<UpdateFeed> feed = UpdateFeed::parse(c.document);
        ASSERT_FALSE(feed) << c.document.substr(0, 80);
        EXPECT_EQ(feed.error().message, "The update feed is not a valid update document: " + c.why + ".");
    }
}

TEST(ArchiveSignature, AcceptsOnlyTheKeysSignatureOfTheSameBytes) {
    ASSERT_GE(sodium_init(), 0);
    ArchiveSignature::PublicKey key{}, otherKey{};
    unsigned char secret[crypto_sign_SECRETKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(key.data(), secret);
    crypto_sign_keypair(otherKey.data(), otherSecret);
    const std::string archive = "the new program";
    ArchiveSignature::Signature signature{};
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(archive.data()),
                         archive.size(), secret);
    std::string tampered = archive;
    tampered[0] = 'T';
    EXPECT_TRUE(ArchiveSignature::verify(archive, signature, key));
    EXPECT_FALSE(ArchiveSignature::verify(tampered, signature, key));
    EXPECT_FALSE(ArchiveSignature::verify(archive, signature, otherKey));
    EXPECT_FALSE(ArchiveSignature::verify(archive + "x", signature, key));
}

TEST(ArchiveSignature, DecodesKeysOfExactlyThirtyTwoBytes) {
    EXPECT_TRUE(ArchiveSignature::keyFromBase64("PuYgGxN9Vwx7pOTTm0TZzOsPAzBZwZOcsm9QCdsZWhE="));
    EXPECT_FALSE(ArchiveSignature::keyFromBase64("PuYgGxN9Vwx7pOTTm0TZzOsPAzBZwZOcsm9QCdsZWhE"));
    EXPECT_FALSE(ArchiveSignature::keyFromBase64("PuYgGxN9Vwx7pOTTm0TZzOsPAzBZwZOcsm9QCdsZWhEAAA=="));
    EXPECT_FALSE(ArchiveSignature::keyFromBase64("not base64 at all"));
    EXPECT_FALSE(ArchiveSignature::keyFromBase64(""));
}

TEST(ProgramFile, ReplacesTheFileKeepingItsModeAndFollowsALink) {
    testing::TemporaryDirectory folder;
    const auto program = folder.path() / "Rezavodi";
    std::ofstream(program) << "old program";
    ::chmod(program.c_str(), 0755);
    const auto link = folder.path() / "rezavodi";
    std::filesystem::create_symlink(program, link);
    ASSERT_TRUE(ProgramFile::replace(link, "new program"));
    EXPECT_EQ(readFile(program), "new program");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat info {};
    ASSERT_EQ(::stat(program.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST(ProgramFile, SaysWhyAProgramCannotBeReplaced) {
    testing::TemporaryDirectory folder;
    const auto missing = folder.path() / "Rezavodi";
    const auto why = ProgramFile::whyNotReplaceable(missing);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "The program file " + missing.string() + " is not a plain file, so the update cannot replace it.");
    EXPECT_FALSE(ProgramFile::replace(missing, "new"));
    EXPECT_FALSE(std::filesystem::exists(missing));

    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any folder";
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    std::ofstream(locked / "Rezavodi") << "old program";
    ::chmod(locked.c_str(), 0555);
    const auto refused = ProgramFile::replace(locked / "Rezavodi", "new program");
    ::chmod(locked.c_str(), 0755);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "You cannot replace the program file " + (locked / "Rezavodi").string() +
                                           ": its folder is not writable.");
    EXPECT_EQ(readFile(locked / "Rezavodi"), "old program");
}

TEST(UserDefaults, KeepsValuesAcrossInstancesAndStartsEmptyOverADamagedFile) {
    testing::TemporaryDirectory folder;
    const auto file = folder.path() / "sub" / "defaults.json";
    {
        UserDefaults defaults(file);
        defaults.set("RezavodiAnnouncedVersion", "2.1");
        defaults.set("UpdaterChecksAutomatically", false);
        defaults.set("gone", 1);
        defaults.remove("gone");
    }
    UserDefaults again(file);
    EXPECT_EQ(again.string("RezavodiAnnouncedVersion"), "2.1");
    EXPECT_EQ(again.boolean("UpdaterChecksAutomatically"), false);
    EXPECT_EQ(again.object("gone"), nullptr);
    EXPECT_EQ(again.string("UpdaterChecksAutomatically"), std::nullopt);  // not a string

    std::ofstream(file, std::ios::trunc) << "{ not json";
    UserDefaults damaged(file);
    EXPECT_TRUE(damaged.loadDiagnostic());
    EXPECT_EQ(damaged.string("RezavodiAnnouncedVersion"), std::nullopt);
}

}  // namespace
}  // namespace corvane
