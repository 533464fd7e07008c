#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

// The parameter block exchanged with the System Management Controller's user
// client: 80 bytes in the machine's byte order, the same layout for the request
// and the reply.
struct SMCParameterBlock {
    uint32_t key = 0;            // four-character key code
    uint8_t reserved1[24] = {};
    uint32_t dataSize = 0;
    uint32_t dataType = 0;       // four-character type code
    uint8_t reserved2[4] = {};
    uint8_t result = 0;          // reply: 0 is success
    uint8_t reserved3 = 0;
    uint8_t command = 0;         // request: kRead, kKeyAtIndex or kKeyInfo
    uint8_t reserved4 = 0;
    uint32_t index = 0;
    uint8_t data[32] = {};

    static constexpr uint8_t kRead = 5;
    static constexpr uint8_t kKeyAtIndex = 8;
    static constexpr uint8_t kKeyInfo = 9;
};

static_assert(sizeof(SMCParameterBlock) == 80);
static_assert(offsetof(SMCParameterBlock, dataSize) == 28);
static_assert(offsetof(SMCParameterBlock, dataType) == 32);
static_assert(offsetof(SMCParameterBlock, result) == 40);
static_assert(offsetof(SMCParameterBlock, command) == 42);
static_assert(offsetof(SMCParameterBlock, index) == 44);
static_assert(offsetof(SMCParameterBlock, data) == 48);

// The controller's user client: the service lookup, opening and closing a
// connection, and the structure method that carries one parameter block.
class SMCUserClient {
public:
    using Service = uint32_t;     // 0 is no service
    using Connection = uint32_t;  // 0 is no connection

    static constexpr uint32_t kStructMethodSelector = 2;
    // Result codes of the calls (kern_return_t values).
    static constexpr int32_t kSuccess = 0;
    static constexpr int32_t kBadArgument = static_cast<int32_t>(0xE00002C2u);
    static constexpr int32_t kNotOpen = static_cast<int32_t>(0xE00002CDu);

    virtual ~SMCUserClient() = default;
    // The first controller service; 0 when the machine has none.
    virtual Service matchingService() = 0;
    virtual void releaseService(Service service) = 0;
    // Opens a connection of the given type; returns the call's status and, on
    // success, the connection through `connection`.
    virtual int32_t open(Service service, uint32_t type, Connection& connection) = 0;
    virtual void close(Connection connection) = 0;
    // Calls a structure method: `input` of `inputSize` bytes in, up to
    // `*outputSize` bytes out; `*outputSize` is set to the bytes written.
    virtual int32_t callStructMethod(Connection connection, uint32_t selector, const void* input, size_t inputSize,
                                     void* output, size_t* outputSize) = 0;
};

}  // namespace corvane
