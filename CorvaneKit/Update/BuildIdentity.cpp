#include "CorvaneKit/Update/BuildIdentity.h"

#include <string_view>

namespace corvane::BuildIdentity {

namespace {

std::optional<std::string> nonEmpty(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

}  // namespace

std::optional<std::string> runningVersion() { return nonEmpty(REZAVODI_VERSION_TEXT); }

std::optional<std::string> runningBuild() { return nonEmpty(REZAVODI_BUILD_NUMBER_TEXT); }

std::string feedAddress() { return REZAVODI_UPDATE_FEED_URL_TEXT; }

ArchiveSignature::PublicKey publicKey() {
    // CMake refuses a key that is not 32 bytes of base64, so this always decodes;
    // an all-zero key, should it ever not, verifies nothing.
    return ArchiveSignature::keyFromBase64(REZAVODI_UPDATE_PUBLIC_KEY_TEXT).value_or(ArchiveSignature::PublicKey{});
}

}  // namespace corvane::BuildIdentity
