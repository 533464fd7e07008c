// The application as the update session test runs it: the same program, built
// only in the test tree, that trusts the test's own certificate and update key
// and replaces a program file and an interface module of the test's own. The
// certificate, the key (32 bytes in base64) and the two files come from
// REZAVODI_TEST_CERTIFICATE, REZAVODI_TEST_UPDATE_KEY, REZAVODI_TEST_PROGRAM_FILE
// and REZAVODI_TEST_MODULE_FILE; without all four it refuses to start. The
// shipped program reads none of them.
#include <cstdio>
#include <cstdlib>

#include "CorvaneKit/Update/ArchiveSignature.h"
#include "Rezavodi/App/AdjustedApplication.h"

int main(int argc, char** argv) {
    const char* certificate = std::getenv("REZAVODI_TEST_CERTIFICATE");
    const char* key = std::getenv("REZAVODI_TEST_UPDATE_KEY");
    const char* program = std::getenv("REZAVODI_TEST_PROGRAM_FILE");
    const char* module = std::getenv("REZAVODI_TEST_MODULE_FILE");
    const auto publicKey = key ? corvane::ArchiveSignature::keyFromBase64(key) : std::nullopt;
    if (!certificate || !publicKey || !program || !module) {
        std::fputs("update trust host: set REZAVODI_TEST_CERTIFICATE, REZAVODI_TEST_UPDATE_KEY, "
                   "REZAVODI_TEST_PROGRAM_FILE and REZAVODI_TEST_MODULE_FILE\n",
                   stderr);
        return 2;
    }
    return corvane::ApplicationMain::runAdjusted(argc, argv, [&](corvane::AppCoordinator::Services& services) {
        services.updates.certificateAuthorityPath = certificate;
        services.updates.publicKey = *publicKey;
        services.updates.programFile = program;
        services.updates.moduleFile = module;
        services.updates.relaunch = nullptr;  // an install here ends the test's program, nothing more
    });
}
