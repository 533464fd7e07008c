// The application as the update session test runs it: the same program, built
// only in the test tree, that trusts the test's own certificate and update key
// and replaces a program file of the test's own. The certificate, the key (32
// bytes in base64) and the file come from REZAVODI_TEST_CERTIFICATE,
// REZAVODI_TEST_UPDATE_KEY and REZAVODI_TEST_PROGRAM_FILE; without all three it
// refuses to start. The shipped program reads none of them.
#include <cstdio>
#include <cstdlib>

#include "CorvaneKit/Update/ArchiveSignature.h"
#include "Rezavodi/App/AdjustedApplication.h"

int main(int argc, char** argv) {
    const char* certificate = std::getenv("REZAVODI_TEST_CERTIFICATE");
    const char* key = std::getenv("REZAVODI_TEST_UPDATE_KEY");
    const char* program = std::getenv("REZAVODI_TEST_PROGRAM_FILE");
    const auto publicKey = key ? corvane::ArchiveSignature::keyFromBase64(key) : std::nullopt;
    if (!certificate || !publicKey || !program) {
        std::fputs("update trust host: set REZAVODI_TEST_CERTIFICATE, REZAVODI_TEST_UPDATE_KEY and "
                   "REZAVODI_TEST_PROGRAM_FILE\n",
                   stderr);
        return 2;
    }
    return corvane::ApplicationMain::runAdjusted(argc, argv, [&](corvane::AppCoordinator::Services& services) {
        services.updates.certificateAuthorityPath = certificate;
        services.updates.publicKey = *publicKey;
        services.updates.programFile = program;
        services.updates.relaunch = nullptr;  // an install here ends the test's program, nothing more
    });
}
