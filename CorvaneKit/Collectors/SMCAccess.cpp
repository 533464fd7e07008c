/*
 * Drives the controller client through one reusable request block and one reply block. open
 * allocates both and connects to the matched service. Each query clears the request and fills in
 * key, size, type and command. exchange then sends it and accepts the reply only when the call
 * succeeded, filled the whole block and reported result 0. Every query returns nothing when the
 * blocks or the connection are missing, so calls before open or after close fail quietly. decode
 * turns raw bytes into a number for four type texts.
 */
#include "CorvaneKit/Collectors/SMCAccess.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace corvane {

SMCAccess::SMCAccess(std::unique_ptr<SMCUserClient> client) : client_(std::move(client)) {}

SMCAccess::~SMCAccess() { close(); }

std::optional<std::string> SMCAccess::open() {
    // Closing first lets open be called again without leaking a connection or the previous blocks.
    close();
    request_ = std::make_unique<SMCParameterBlock>();
    reply_ = std::make_unique<SMCParameterBlock>();
    // A service id of 0 means nothing matched; the blocks stay allocated even then.
    const auto service = client_->matchingService();
    if (service == 0) return std::string("no temperature sensors or fans under /sys/class/hwmon");
    SMCUserClient::Connection connection = 0;
    const int32_t status = client_->open(service, 0, connection);
    // The service handle is released whether or not open succeeded; only the connection is kept.
    client_->releaseService(service);
    if (status != SMCUserClient::kSuccess) {
        connection_ = 0;
        char text[64];
        // The status is printed as eight hex digits, and the whole message fits the 64-byte
        // buffer.
        std::snprintf(text, sizeof text, "the hwmon sensors could not be opened (0x%08x)",
                      static_cast<uint32_t>(status));
        return std::string(text);
    }
    connection_ = connection;
    return std::nullopt;
}

void SMCAccess::close() {
    if (connection_ != 0) {
        client_->close(connection_);
        connection_ = 0;
    }
    request_.reset();
    reply_.reset();
}

bool SMCAccess::exchange() {
    size_t outputSize = sizeof(SMCParameterBlock);
    const int32_t status = client_->callStructMethod(connection_, SMCUserClient::kStructMethodSelector, request_.get(),
                                                     sizeof(SMCParameterBlock), reply_.get(), &outputSize);
    // A short reply or a nonzero result counts as failure, so callers never read a partly filled
    // block.
    return status == SMCUserClient::kSuccess && outputSize == sizeof(SMCParameterBlock) && reply_->result == 0;
}

std::optional<SMCAccess::KeyInfo> SMCAccess::keyInfo(uint32_t key) {
    if (!request_ || !reply_ || connection_ == 0) return std::nullopt;
    *request_ = SMCParameterBlock{};
    request_->key = key;
    request_->dataType = 0;
    request_->command = SMCParameterBlock::kKeyInfo;
    if (!exchange()) return std::nullopt;
    // Reported sizes outside 1...32 are refused.
    if (reply_->dataSize < 1 || reply_->dataSize > 32) return std::nullopt;
    return KeyInfo{reply_->dataSize, reply_->dataType};
}

std::optional<double> SMCAccess::read(uint32_t key, uint32_t dataSize, uint32_t dataType) {
    if (!request_ || !reply_ || connection_ == 0) return std::nullopt;
    *request_ = SMCParameterBlock{};
    request_->key = key;
    request_->dataSize = dataSize;
    request_->dataType = dataType;
    request_->command = SMCParameterBlock::kRead;
    if (!exchange()) return std::nullopt;
    // The type code becomes text for decode. A type with an unprintable byte becomes empty text
    // and so decodes to nothing.
    return decode(text(dataType), dataSize, reply_->data);
}

std::optional<uint32_t> SMCAccess::keyAtIndex(uint32_t index) {
    if (!request_ || !reply_ || connection_ == 0) return std::nullopt;
    *request_ = SMCParameterBlock{};
    request_->index = index;
    request_->command = SMCParameterBlock::kKeyAtIndex;
    if (!exchange()) return std::nullopt;
    return reply_->key;
}

std::optional<uint32_t> SMCAccess::keyCount() {
    const auto code = fourCharCode("#KEY");
    if (!code) return std::nullopt;
    const auto info = keyInfo(*code);
    if (!info) return std::nullopt;
    if (!request_ || !reply_ || connection_ == 0) return std::nullopt;
    *request_ = SMCParameterBlock{};
    request_->key = *code;
    request_->dataSize = info->dataSize;
    request_->dataType = info->dataType;
    request_->command = SMCParameterBlock::kRead;
    // The count is read as a 4-byte big-endian integer, so bytes 00 00 01 2C give 300. Any other
    // reported size yields nothing.
    if (!exchange() || info->dataSize != 4) return std::nullopt;
    const uint8_t* d = reply_->data;
    return (uint32_t{d[0]} << 24) | (uint32_t{d[1]} << 16) | (uint32_t{d[2]} << 8) | uint32_t{d[3]};
}

std::optional<uint32_t> SMCAccess::fourCharCode(std::string_view text) {
    if (text.size() != 4) return std::nullopt;
    uint32_t code = 0;
    // Shifts each byte in from the right, so "ABCD" gives 0x41424344 with 'A' in the top byte.
    for (const char c : text) code = (code << 8) | static_cast<uint8_t>(c);
    return code;
}

std::string SMCAccess::text(uint32_t code) {
    std::string result(4, ' ');
    for (int i = 0; i < 4; ++i) {
        // Byte i is taken from bit 24 − 8i, so the most significant byte becomes the first
        // character.
        const auto byte = static_cast<uint8_t>(code >> (24 - 8 * i));
        if (byte < 0x20 || byte > 0x7E) return {};
        result[static_cast<size_t>(i)] = static_cast<char>(byte);
    }
    return result;
}

std::optional<double> SMCAccess::decode(std::string_view type, uint32_t dataSize, const uint8_t* data) {
    // Type texts are compared with their padding space included. "flt " copies four bytes in host
    // order, while the integer and fixed-point types are read big-endian.
    if (type == "flt ") {
        if (dataSize != 4) return std::nullopt;
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        if (!std::isfinite(value)) return std::nullopt;
        return static_cast<double>(value);
    }
    if (type == "ui8 ") {
        if (dataSize != 1) return std::nullopt;
        return static_cast<double>(data[0]);
    }
    if (type == "ui16") {
        if (dataSize != 2) return std::nullopt;
        return static_cast<double>((uint32_t{data[0]} << 8) | uint32_t{data[1]});
    }
    if (type == "sp78") {
        if (dataSize != 2) return std::nullopt;
        // The two bytes form a signed 16-bit value with 8 fraction bits: 0x2A80 gives 10880 / 256
        // = 42.5, and 0xFF00 gives −1.0.
        const auto raw = static_cast<int16_t>(static_cast<uint16_t>((data[0] << 8) | data[1]));
        return static_cast<double>(raw) / 256.0;
    }
    return std::nullopt;
}

}  // namespace corvane
