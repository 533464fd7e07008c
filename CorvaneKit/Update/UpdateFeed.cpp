/*
 * Turns the update feed's JSON text into an UpdateFeed, or an error that says what is wrong with
 * it. Parsing checks the document's length and JSON form, then checks each field in turn: version,
 * build, archive, size and signature. The first field that fails ends parsing, so an error names
 * only one problem. Every message is built by the same helper, so each reads as the fixed sentence
 * followed by a reason.
 */
#include "CorvaneKit/Update/UpdateFeed.h"

#include <nlohmann/json.hpp>

#include "CorvaneKit/Model/UTF8.h"

namespace corvane {

namespace {

// Example: invalid("it is not JSON") gives "The update feed is not a valid update document: it is
// not JSON."
Error invalid(const std::string& why) { return Error{"The update feed is not a valid update document: " + why + "."}; }

// Any byte outside these ASCII ranges is rejected, whether char is signed or not, and that
// includes every byte of a multibyte UTF-8 sequence.
bool isBuildCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
           c == '_';
}

// Points into `document` and is valid only while it lives; null when the key is absent or holds a
// non-string, so a numeric "build" counts as missing.
const std::string* text(const nlohmann::json& document, const char* key) {
    const auto it = document.find(key);
    if (it == document.end() || !it->is_string()) return nullptr;
    return it->get_ptr<const std::string*>();
}

}  // namespace

Expected<UpdateFeed> UpdateFeed::parse(std::string_view document) {
    // The length is checked before parsing, so an oversized body never reaches the JSON parser.
    if (document.size() > maxDocumentBytes) return invalid("it is too long");
    // With exceptions off, malformed input yields a discarded value instead of throwing.
    const nlohmann::json root = nlohmann::json::parse(document, nullptr, false);
    if (root.is_discarded()) return invalid("it is not JSON");
    if (!root.is_object()) return invalid("it is not a JSON object");

    UpdateFeed feed;
    const std::string* version = text(root, "version");
    // The limit applies to the raw bytes, before lineText replaces any characters.
    if (!version || version->empty() || version->size() > maxVersionBytes)
        return invalid("\"version\" is missing or not a short text");
    // The version reaches the log, the panel, a notification and the update
    // window: none of them may take a line break, an escape or a change of
    // writing direction from the server.
    feed.version = utf8::lineText(*version, maxVersionBytes);

    const std::string* build = text(root, "build");
    if (!build || build->empty() || build->size() > 64) return invalid("\"build\" is missing or not a short text");
    for (char c : *build)
        if (!isBuildCharacter(c)) return invalid("\"build\" holds characters other than letters, digits, '.', '-' and '_'");
    feed.build = *build;

    const std::string* archive = text(root, "archive");
    if (!archive || !archive->starts_with("https://") || archive->size() <= 8)
        return invalid("\"archive\" is not an https address");
    feed.archiveURL = *archive;

    const auto size = root.find("size");
    // Only non-negative integers qualify: 8123456 passes, while -1, 1.5, "8123456" and 0 fail.
    if (size == root.end() || !size->is_number_unsigned() || size->get<uint64_t>() == 0 ||
        size->get<uint64_t>() > maxArchiveBytes)
        return invalid("\"size\" is not a byte count between 1 and 512 MiB");
    feed.size = size->get<uint64_t>();

    const std::string* signature = text(root, "signature");
    if (!signature) return invalid("\"signature\" is missing");
    const auto decoded = ArchiveSignature::signatureFromBase64(*signature);
    if (!decoded) return invalid("\"signature\" is not a base64 Ed25519 signature");
    feed.signature = *decoded;
    return feed;
}

}  // namespace corvane
