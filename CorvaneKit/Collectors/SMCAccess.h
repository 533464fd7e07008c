#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "CorvaneKit/Platform/SMCUserClient.h"

namespace corvane {

// Access to the System Management Controller through its user client: opening
// and closing the connection, the four operations carried by one 80-byte
// parameter block (key information, read a value, key at an index, key count),
// four-character codes and the decoding of the value types. Owned by the thermal
// collector and used from its one calling thread: the two blocks are shared by
// every exchange, so exchanges must never overlap.
class SMCAccess {
public:
    struct KeyInfo {
        uint32_t dataSize = 0;
        uint32_t dataType = 0;

        bool operator==(const KeyInfo&) const = default;
    };

    explicit SMCAccess(std::unique_ptr<SMCUserClient> client);
    ~SMCAccess();
    SMCAccess(const SMCAccess&) = delete;
    SMCAccess& operator=(const SMCAccess&) = delete;

    // Allocates the blocks and opens a connection; returns why that failed, or
    // nothing when the connection is open. The blocks stay until close(), also
    // after a failure.
    std::optional<std::string> open();
    // Closes the connection and frees the blocks.
    void close();
    bool isOpen() const { return connection_ != 0; }

    std::optional<KeyInfo> keyInfo(uint32_t key);
    std::optional<double> read(uint32_t key, uint32_t dataSize, uint32_t dataType);
    std::optional<uint32_t> keyAtIndex(uint32_t index);
    std::optional<uint32_t> keyCount();

    // A text whose UTF-8 form is exactly four bytes, as a code with the first
    // character in the most significant byte; otherwise no code.
    static std::optional<uint32_t> fourCharCode(std::string_view text);
    // A code's four characters; empty when a byte lies outside 0x20...0x7E.
    static std::string text(uint32_t code);
    // A value of the given type text; nothing for an unknown type, a size other
    // than the type's, or a non-finite number.
    static std::optional<double> decode(std::string_view type, uint32_t dataSize, const uint8_t* data);
    // The sizes decode() understands.
    static bool isDecodableSize(uint32_t dataSize) { return dataSize == 1 || dataSize == 2 || dataSize == 4; }

private:
    // Sends `request_` (already filled) and reports whether the reply is good.
    bool exchange();

    std::unique_ptr<SMCUserClient> client_;
    SMCUserClient::Connection connection_ = 0;
    std::unique_ptr<SMCParameterBlock> request_;
    std::unique_ptr<SMCParameterBlock> reply_;
};

}  // namespace corvane
