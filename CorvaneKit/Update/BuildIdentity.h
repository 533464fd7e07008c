#pragma once

#include <optional>
#include <string>

#include "CorvaneKit/Update/ArchiveSignature.h"

namespace corvane {

// What this build of the program is and where it looks for updates, fixed when
// it is built (CMake options REZAVODI_BUILD_NUMBER, REZAVODI_UPDATE_FEED_URL and
// REZAVODI_UPDATE_PUBLIC_KEY).
namespace BuildIdentity {

// The version shown to the user ("0.1.0"); none when the build has none.
std::optional<std::string> runningVersion();
// The build the updater compares feeds against ("1"); none when the build has none.
std::optional<std::string> runningBuild();
// The update feed's address; empty by default: the updater then cannot check.
std::string feedAddress();
// The key every update archive must be signed with.
ArchiveSignature::PublicKey publicKey();

}  // namespace BuildIdentity

}  // namespace corvane
