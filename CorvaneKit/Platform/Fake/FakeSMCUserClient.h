#pragma once

#include <cstring>
#include <functional>
#include <optional>

#include "CorvaneKit/Platform/SMCKeyTable.h"
#include "CorvaneKit/Platform/SMCUserClient.h"

namespace corvane {

// A scripted controller: answers from `table`, with knobs for what a driver can
// get wrong (no service, a refused connection, a failing call, a short reply, a
// non-zero result byte).
class FakeSMCUserClient final : public SMCUserClient {
public:
    SMCKeyTable table;
    bool hasService = true;
    int32_t openStatus = kSuccess;
    int32_t callStatus = kSuccess;
    // Bytes reported as written; absent writes the whole block.
    std::optional<size_t> replySize;
    // Replaces the result byte of every reply.
    std::optional<uint8_t> resultByte;

    int lookups = 0;
    int serviceReleases = 0;
    int opens = 0;
    int closes = 0;
    int calls = 0;
    SMCParameterBlock lastRequest;
    std::function<void()> onClose;  // told of every close, also one during destruction

    Service matchingService() override {
        ++lookups;
        return hasService ? 7 : 0;
    }
    void releaseService(Service) override { ++serviceReleases; }
    int32_t open(Service, uint32_t, Connection& connection) override {
        ++opens;
        connection = openStatus == kSuccess ? 42 : 0;
        return openStatus;
    }
    void close(Connection) override {
        ++closes;
        if (onClose) onClose();
    }
    int32_t callStructMethod(Connection connection, uint32_t selector, const void* input, size_t inputSize,
                             void* output, size_t* outputSize) override {
        ++calls;
        if (connection != 42) return kNotOpen;
        if (selector != kStructMethodSelector || inputSize != sizeof(SMCParameterBlock) || !outputSize ||
            *outputSize < sizeof(SMCParameterBlock))
            return kBadArgument;
        std::memcpy(&lastRequest, input, sizeof lastRequest);
        if (callStatus != kSuccess) return callStatus;
        SMCParameterBlock reply;
        table.answer(lastRequest, reply);
        if (resultByte) reply.result = *resultByte;
        std::memcpy(output, &reply, sizeof reply);
        *outputSize = replySize.value_or(sizeof reply);
        return kSuccess;
    }
};

}  // namespace corvane
