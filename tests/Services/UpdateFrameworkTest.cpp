/*
 * Unit tests for the update parts that need no network. They cover build ordering, reading and
 * refusing the feed document, Ed25519 checks and strict base64 decoding through libsodium,
 * replacing the program and module files on disk, unpacking the update tar archive, and the
 * defaults store kept in a file. Each test builds its input in memory or in a temporary folder and
 * compares the results. Many tests compare the exact user-facing error text, so a change of
 * wording in the code under test also needs a change here.
 */
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CorvaneKit/Update/ArchiveSignature.h"
#include "CorvaneKit/Update/BuildVersion.h"
#include "CorvaneKit/Update/ProgramFile.h"
#include "CorvaneKit/Update/UpdateArchive.h"
#include "CorvaneKit/Update/UpdateFeed.h"
#include "CorvaneKit/Update/UserDefaults.h"
#include "tests/Services/TarArchive.h"
#include "tests/Support/TemporaryDirectory.h"

namespace corvane {
namespace {

// Reads the whole file in binary mode, so bytes come back unchanged. A file that cannot be opened
// gives an empty string, because the failed stream yields no characters.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each row gives the sign compare must return. The rows show that builds compare as numbers, not
// as text: "2.10" is above "2.9" because 10 > 9. A suffix such as b1 sorts before the plain
// release, and rc sorts above b. Leading zeros are ignored, '-' counts the same as '.', and a
// 20-digit part still compares as larger than 9.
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
        // compare may return any positive or negative int, so its result is reduced to -1, 0 or 1
        // before it is compared: 5 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }
}

// Builds a feed document that parses, with the archive address, size and build open to change. The
// size and build are pasted in raw, so a caller must add the quotes itself. This lets a case give
// a quoted size ("\"42\"") or an unquoted build ("210") to check that the parser refuses the wrong
// JSON type.
std::string feedDocument(const std::string& archive = "https://example.org/Rezavodi-210", const std::string& size = "42",
                         const std::string& build = "\"210\"") {
    const std::string signature(88, 'A');  // 64 zero bytes in base64: well formed, not a real signature
    // The last two characters become "==" padding. The result is 88 characters of padded standard
    // base64, the form signatureFromBase64 accepts below. The same 88 characters without padding
    // are refused.
    return R"({"version": "2.1", "build": )" + build + R"(, "archive": ")" + archive + R"(", "size": )" + size +
           R"(, "signature": ")" + signature.substr(0, 86) + R"(=="})";
}

// With the default arguments every field is valid. The size is read as an unsigned byte count, and
// the version and build come back as the document gives them.
TEST(UpdateFeed, ReadsAWellFormedDocument) {
    const Expected<UpdateFeed> feed = UpdateFeed::parse(feedDocument());
    ASSERT_TRUE(feed) << feed.error().message;
    EXPECT_EQ(feed->version, "2.1");
    EXPECT_EQ(feed->build, "210");
    EXPECT_EQ(feed->archiveURL, "https://example.org/Rezavodi-210");
    EXPECT_EQ(feed->size, 42u);
}

// Every case must fail with the fixed opening sentence followed by its own reason. The last case
// is all spaces, which would also fail as "not JSON". Its expected "too long" reason shows that
// the length is checked before any parsing.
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
        // ASSERT ends the loop at the first document that parses, because error() would not be
        // valid on a success. substr(0, 80) keeps the failure output short for the oversized case.
        ASSERT_FALSE(feed) << c.document.substr(0, 80);
        EXPECT_EQ(feed.error().message, "The update feed is not a valid update document: " + c.why + ".");
    }
}

// The version is text shown to the user and written to logs. Line breaks, NUL, C0 and C1 controls,
// DEL, bidirectional embeddings, overrides, isolates and marks, and the line and paragraph
// separators each become one replacement mark. Other non-ASCII letters pass through unchanged.
TEST(UpdateFeed, ShowsTheVersionOnOneLineWithoutControlOrDirectionCharacters) {
    // The mark takes three bytes in UTF-8. The last case depends on this when it counts bytes
    // against the length limit.
    const std::string mark = "\xEF\xBF\xBD";  // U+FFFD
    const auto repeated = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    struct Case {
        const char* name;
        std::string json;   // the "version" value as the document writes it
        std::string shown;  // what the feed reader gives
    };
    // In the last case the 64 controls would need 192 bytes as marks. The expected text keeps 20
    // marks (60 bytes) plus a three-byte ellipsis, 63 bytes in all. A 21st mark would bring it to
    // 66 and go past the 64 the comment names.
    const std::vector<Case> cases{
        {"plain", R"("2.1 <b>beta</b>")", "2.1 <b>beta</b>"},
        {"a line feed forging a log line", R"("2.1\n[corvane.window] update installed; relaunching")",
         "2.1" + mark + "[corvane.window] update installed; relaunching"},
        {"a carriage return", R"("2.1\rX")", "2.1" + mark + "X"},
        {"NUL", R"("2.1\u0000beta")", "2.1" + mark + "beta"},
        {"an escape sequence", R"("2.1\u001b[31mred")", "2.1" + mark + "[31mred"},
        {"DEL and a C1 control", R"("2.1\u007f\u0085")", "2.1" + mark + mark},
        {"a right-to-left override", R"("2.1\u202eateb")", "2.1" + mark + "ateb"},
        {"the other embeddings and overrides", R"("\u202a\u202b\u202c\u202d")", mark + mark + mark + mark},
        {"isolates", R"("\u2066\u2067\u2068\u2069")", mark + mark + mark + mark},
        {"direction marks", R"("\u200e\u200f\u061c")", mark + mark + mark},
        {"line and paragraph separators", R"("2.1\u2028\u2029")", "2.1" + mark + mark},
        {"other letters kept", R"("2.1 \u00e9t\u00e9 \u05d0")", "2.1 \xC3\xA9t\xC3\xA9 \xD7\x90"},
        {"the longest version", "\"" + std::string(64, 'v') + "\"", std::string(64, 'v')},
        // 64 controls would show as 192 bytes: the shown text keeps to 64.
        {"a long run of controls", "\"" + repeated("\\u0001", 64) + "\"", repeated(mark, 20) + "…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every field apart from the version is valid, and the signature is the padded 86-'A'
        // form. Any failure to parse therefore comes from the version text alone.
        const std::string document = R"({"version": )" + c.json +
                                     R"(, "build": "210", "archive": "https://example.org/x", "size": 4, "signature": ")" +
                                     std::string(86, 'A') + R"(=="})";
        const Expected<UpdateFeed> feed = UpdateFeed::parse(document);
        ASSERT_TRUE(feed) << feed.error().message;
        EXPECT_EQ(feed->version, c.shown);
        // This checks the byte limit on its own, apart from the expected text, so a case with a
        // wrong expected value still shows whether the limit held.
        EXPECT_LE(feed->version.size(), UpdateFeed::maxVersionBytes);
    }
}

// verifyUpdate does not verify the archive bytes directly. It verifies a text that names the build
// and the archive's SHA-256. A signature made for build 200 is refused when offered as 210 or with
// other bytes. A signature over the raw archive is refused too.
TEST(ArchiveSignature, AnUpdatesSignatureBindsItsBuildToItsArchive) {
    // sodium_init returns 0 on the first call, 1 if the library was already set up and -1 on
    // failure, so any value of 0 or more lets the test go on.
    ASSERT_GE(sodium_init(), 0);
    ArchiveSignature::PublicKey key{};
    unsigned char secret[crypto_sign_SECRETKEYBYTES];
    // A new key pair for each run. The secret key stays in this test and signs through the lambda
    // below.
    crypto_sign_keypair(key.data(), secret);
    // Makes a detached Ed25519 signature over any bytes. Cases can then sign either the signed
    // text or the bare archive.
    const auto sign = [&](const std::string& bytes) {
        ArchiveSignature::Signature signature{};
        crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size(), secret);
        return signature;
    };
    // What a publisher signs for build 210 of the archive "abc" (SHA-256 of "abc").
    EXPECT_EQ(ArchiveSignature::signedText("210", "abc"),
              "Rezavodi update\nbuild 210\n"
              "sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n");
    const std::string archive = "the program of build 200";
    struct Case {
        const char* name;
        ArchiveSignature::Signature signature;
        std::string build;
        std::string archive;
        bool valid;
    };
    const std::vector<Case> cases{
        {"the build it was signed for", sign(ArchiveSignature::signedText("200", archive)), "200", archive, true},
        {"offered as a newer build", sign(ArchiveSignature::signedText("200", archive)), "210", archive, false},
        {"another archive under the signed build", sign(ArchiveSignature::signedText("200", archive)), "200",
         archive + " changed", false},
        {"the archive signed alone", sign(archive), "200", archive, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchiveSignature::verifyUpdate(c.build, c.archive, c.signature, key), c.valid);
    }
}

// Plain verify over raw bytes. A signature holds only for the key that made it and for the exact
// bytes, so one changed byte or one added byte fails.
TEST(ArchiveSignature, AcceptsOnlyTheKeysSignatureOfTheSameBytes) {
    ASSERT_GE(sodium_init(), 0);
    // A second, separate key pair, so the test can show that a good signature is still refused
    // under another public key.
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

// keyFromBase64 accepts only padded text in the standard alphabet that decodes to exactly a key's
// length. It refuses text without padding, extra bytes, set bits past the last byte, any
// whitespace, padding inside the text, the URL-safe alphabet and empty input.
TEST(ArchiveSignature, DecodesOnlyPaddedStandardBase64OfTheExactLength) {
    const std::string key = "PuYgGxN9Vwx7pOTTm0TZzOsPAzBZwZOcsm9QCdsZWhE=";
    struct Case {
        const char* name;
        std::string text;
        bool isKey;
    };
    const std::vector<Case> keys{
        {"a key", key, true},
        {"without its padding", key.substr(0, 43), false},
        {"three bytes too long", "PuYgGxN9Vwx7pOTTm0TZzOsPAzBZwZOcsm9QCdsZWhEAAA==", false},
        {"bits set past the last byte", "PuYgGxN9Vwx7pOTTm0TZzOsPAzBZwZOcsm9QCdsZWhF=", false},
        {"a line feed after it", key + "\n", false},
        {"a space inside", "PuYgGxN9Vwx7pOTTm0TZ OsPAzBZwZOcsm9QCdsZWhE=", false},
        {"padding inside", "PuYgGxN9Vwx7pOTTm0TZ=OsPAzBZwZOcsm9QCdsZWhE=", false},
        {"the URL alphabet", "PuYgGxN9Vwx7pOTTm0TZzOsPAzBZwZOcsm9QCdsZ-_E=", false},
        {"not base64 at all", "not base64 at all", false},
        {"nothing", "", false},
    };
    for (const Case& c : keys) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArchiveSignature::keyFromBase64(c.text).has_value(), c.isKey);
    }
    // A signature needs 64 bytes. 86 'A's plus "==" decode to 64 bytes. 88 'A's with no padding
    // would be 88 × 6 / 8 = 66 bytes. The key text decodes to a key's length, not a signature's.
    EXPECT_TRUE(ArchiveSignature::signatureFromBase64(std::string(86, 'A') + "=="));
    EXPECT_FALSE(ArchiveSignature::signatureFromBase64(std::string(88, 'A')));
    EXPECT_FALSE(ArchiveSignature::signatureFromBase64(key));
}

// Round-trips 200 random values through libsodium's own standard-alphabet encoder. This checks
// that the strict decoders accept everything a publisher's libsodium tools would produce,
// including each final-character form.
TEST(ArchiveSignature, DecodesWhatTheSignatureLibraryEncodes) {
    ASSERT_GE(sodium_init(), 0);
    for (int round = 0; round < 200; ++round) {
        ArchiveSignature::Signature bytes{};
        randombytes_buf(bytes.data(), bytes.size());
        // ENCODED_LEN includes the terminating NUL that sodium_bin2base64 writes, so text can be
        // passed on as a C string.
        char text[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
        EXPECT_EQ(ArchiveSignature::signatureFromBase64(text), bytes) << text;
        ArchiveSignature::PublicKey key{};
        // The key reuses the first bytes of the random signature, so each round also tests a new
        // key-length value.
        std::copy_n(bytes.begin(), key.size(), key.begin());
        char keyText[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(keyText, sizeof keyText, key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
        EXPECT_EQ(ArchiveSignature::keyFromBase64(keyText), key) << keyText;
    }
}

// Replacing through a symbolic link writes the file the link points to, keeps the link as a link,
// and keeps the old mode 0755.
TEST(ProgramFile, ReplacesTheFileKeepingItsModeAndFollowsALink) {
    testing::TemporaryDirectory folder;
    const auto program = folder.path() / "Rezavodi";
    // The temporary stream closes at the end of the statement, so the file exists and holds its
    // bytes before chmod runs.
    std::ofstream(program) << "old program";
    ::chmod(program.c_str(), 0755);
    const auto link = folder.path() / "rezavodi";
    std::filesystem::create_symlink(program, link);
    ASSERT_TRUE(ProgramFile::replace(link, "new program"));
    EXPECT_EQ(readFile(program), "new program");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat info {};
    ASSERT_EQ(::stat(program.c_str(), &info), 0);
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
    // bits.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

// The first half runs for every user: a missing program gives the "not a plain file" reason, and
// replace fails without creating the file. The second half needs a user that folder permissions
// can stop.
TEST(ProgramFile, SaysWhyAProgramCannotBeReplaced) {
    testing::TemporaryDirectory folder;
    const auto missing = folder.path() / "Rezavodi";
    const auto why = ProgramFile::whyNotReplaceable(missing);
    ASSERT_TRUE(why);
    EXPECT_EQ(*why, "The program file " + missing.string() + " is not a plain file, so the update cannot replace it.");
    EXPECT_FALSE(ProgramFile::replace(missing, "new"));
    EXPECT_FALSE(std::filesystem::exists(missing));

    // The skip comes after the first half, so the checks on a missing file still run as root.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any folder";
    const auto locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    std::ofstream(locked / "Rezavodi") << "old program";
    ::chmod(locked.c_str(), 0555);
    // The result is kept, and the folder's mode is restored on the next line before any assertion.
    // A failed ASSERT therefore cannot leave a read-only folder whose file cannot be removed.
    const auto refused = ProgramFile::replace(locked / "Rezavodi", "new program");
    ::chmod(locked.c_str(), 0755);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "You cannot replace the program file " + (locked / "Rezavodi").string() +
                                           ": its folder is not writable.");
    // A refused replacement leaves the old bytes in place.
    EXPECT_EQ(readFile(locked / "Rezavodi"), "old program");
}

// With two files, the reason names whichever file is not plain. Two plain files give nullopt. A
// link that resolves to the program counts as the same file, and replaceModule writes only the
// module.
TEST(ProgramFile, SaysWhyTheProgramAndItsModuleCannotBothBeReplaced) {
    testing::TemporaryDirectory folder;
    const auto program = folder.path() / "Rezavodi";
    const auto module = folder.path() / "rezavodi-interface.so";
    std::ofstream(program) << "old program";
    EXPECT_EQ(ProgramFile::whyNotReplaceable(program, module),
              "The interface module " + module.string() + " is not a plain file, so the update cannot replace it.");
    std::ofstream(module) << "old module";
    EXPECT_EQ(ProgramFile::whyNotReplaceable(program, module), std::nullopt);
    const auto link = folder.path() / "module-link";
    // The expected reason names program, not the link. The check therefore resolves links before
    // it compares the two paths.
    std::filesystem::create_symlink(program, link);
    EXPECT_EQ(ProgramFile::whyNotReplaceable(program, link),
              "The program file and the interface module are the same file, " + program.string() +
                  ", so the update cannot replace both.");
    ASSERT_TRUE(ProgramFile::replaceModule(module, "new module"));
    EXPECT_EQ(readFile(module), "new module");
    EXPECT_EQ(readFile(program), "old program");
}

// 70000 bytes fill 136 blocks of 512 (69632 bytes) and leave 368 bytes in a 137th block. The
// second archive shows that the order of the members does not matter.
TEST(UpdateArchive, UnpacksExactlyTheProgramAndItsModule) {
    const std::string program(70000, 'p');  // more than one tar block, and a partial last one
    const auto contents = UpdateArchive::unpack(testing::updateArchive(program, "the module"));
    ASSERT_TRUE(contents) << contents.error().message;
    EXPECT_EQ(contents->program, program);
    EXPECT_EQ(contents->module, "the module");
    const auto reversed =
        UpdateArchive::unpack(testing::tarArchive({{"rezavodi-interface.so", "m"}, {"Rezavodi", "p"}}));
    ASSERT_TRUE(reversed) << reversed.error().message;
    EXPECT_EQ(reversed->program, "p");
    EXPECT_EQ(reversed->module, "m");
}

// Each archive must be refused with its exact reason. Names must match exactly, so a path, "../"
// or a folder's trailing slash all count as a different name. A member with the right name but a
// type other than a plain file, including a hard link, is refused.
TEST(UpdateArchive, RefusesEveryOtherArchive) {
    using testing::TarMember;
    const TarMember program{"Rezavodi", "new program"}, module{"rezavodi-interface.so", "new module"};
    const std::string good = testing::updateArchive("new program", "new module");
    // A header that claims a longer program than the archive holds: the size
    // field (octal, at offset 124) of the first member made as large as it goes.
    std::string claimsMore = good;
    // The 11 octal digits are the largest size the field holds, 8^11 − 1 = 8589934591 bytes, far
    // past the bytes that follow the header.
    claimsMore.replace(124, 11, "77777777777");
    unsigned checksum = 0;
    // The tar header checksum is the sum of all 512 header bytes with the checksum field's eight
    // bytes (148 to 155) counted as spaces. It is recomputed after the size edit, so the header
    // still checks out and the case reaches the size check.
    for (size_t i = 0; i < 512; ++i) checksum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(claimsMore[i]);
    char field[8];
    // Six octal digits and a NUL are written over bytes 148 to 154. Byte 155 stays as the archive
    // writer left it.
    std::snprintf(field, sizeof field, "%06o", checksum);
    claimsMore.replace(148, 7, std::string(field, 6) + '\0');
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    const std::vector<Case> cases{
        {"a third member", testing::tarArchive({program, module, {"README", "hello"}}),
         "The update archive holds \"README\", which is neither \"Rezavodi\" nor \"rezavodi-interface.so\"."},
        {"a member with a path", testing::tarArchive({{"bin/Rezavodi", "p"}, module}),
         "The update archive holds \"bin/Rezavodi\", which is neither \"Rezavodi\" nor \"rezavodi-interface.so\"."},
        {"a member leading up", testing::tarArchive({{"../Rezavodi", "p"}, module}),
         "The update archive holds \"../Rezavodi\", which is neither \"Rezavodi\" nor \"rezavodi-interface.so\"."},
        {"a folder", testing::tarArchive({{"Rezavodi", "", AE_IFDIR}, module}),  // written as "Rezavodi/"
         "The update archive holds \"Rezavodi/\", which is neither \"Rezavodi\" nor \"rezavodi-interface.so\"."},
        {"a character device", testing::tarArchive({{"Rezavodi", "", AE_IFCHR}, module}),
         "The update archive's \"Rezavodi\" is not a plain file."},
        {"a symbolic link", testing::tarArchive({program, {"rezavodi-interface.so", "", AE_IFLNK, "/etc/passwd"}}),
         "The update archive's \"rezavodi-interface.so\" is not a plain file."},
        {"a hard link", testing::tarArchive({program, {"rezavodi-interface.so", "", AE_IFREG, "", "Rezavodi"}}),
         "The update archive's \"rezavodi-interface.so\" is not a plain file."},
        {"a member twice", testing::tarArchive({program, module, program}),
         "The update archive holds \"Rezavodi\" twice."},
        {"a missing module", testing::tarArchive({program}),
         "The update archive does not hold \"rezavodi-interface.so\"."},
        {"a missing program", testing::tarArchive({module}), "The update archive does not hold \"Rezavodi\"."},
        {"not a tar archive", "new program, build 210", "The update archive is not a tar archive."},
        {"a compressed tar", std::string("\x1f\x8b\x08\x00", 4) + good, "The update archive is not a tar archive."},
        {"a size beyond the archive", claimsMore,
         "The update archive's \"Rezavodi\" claims more bytes than the archive holds."},
        {"cut inside a member", good.substr(0, 512 + 5),
         "The update archive is damaged: \"Rezavodi\" ends early (…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto contents = UpdateArchive::unpack(c.bytes);
        ASSERT_FALSE(contents);
        // The damaged-archive message goes on with details. The "…" takes three bytes in UTF-8, so
        // removing std::string("…").size() bytes leaves the prefix up to and including "(".
        if (c.why.ends_with("(…")) {
            EXPECT_TRUE(contents.error().message.starts_with(c.why.substr(0, c.why.size() - std::string("…").size())))
                << contents.error().message;
        } else {
            EXPECT_EQ(contents.error().message, c.why);
        }
    }
}

// Values written by one instance are read by a later one. The file sits in a "sub" folder that
// does not exist yet, so saving must create it. The typed getters return nullopt when the stored
// value has another type. A damaged file gives a load diagnostic and empty defaults, not a
// failure.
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

    // The file is overwritten with text that is not JSON, to build the damaged case.
    std::ofstream(file, std::ios::trunc) << "{ not json";
    UserDefaults damaged(file);
    EXPECT_TRUE(damaged.loadDiagnostic());
    EXPECT_EQ(damaged.string("RezavodiAnnouncedVersion"), std::nullopt);
}

}  // namespace
}  // namespace corvane
