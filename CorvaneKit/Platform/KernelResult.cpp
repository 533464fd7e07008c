/*
 * Gives the message text of the three known kernel result codes; any other code yields no text.
 */
#include "CorvaneKit/Platform/KernelResult.h"

namespace corvane::KernelResult {

std::optional<std::string_view> text(int32_t result) {
    switch (result) {
        case success: return "(os/kern) successful";
        case invalidArgument: return "(os/kern) invalid argument";
        case failure: return "(os/kern) failure";
        default: return std::nullopt;
    }
}

}  // namespace corvane::KernelResult
