/*
 * Serves an in-memory table of controller keys, stored in a std::map under their four-byte codes,
 * so iteration runs in ascending code order. add stores a key's type code, size and reader;
 * addValue and addFloat wrap fixed bytes in a reader that always returns them. answer looks at the
 * request's command and gives key information, a read through the key's reader, or the key at an
 * index. addKeyCount takes its count when it is called, so it belongs after the other keys are in
 * place.
 */
#include "CorvaneKit/Platform/SMCKeyTable.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace corvane {

uint32_t SMCKeyTable::code(std::string_view fourCharacters) {
    // A text of any other length gives the code 0. For "abcd" the loop builds 0x61, 0x6162,
    // 0x616263 and then 0x61626364.
    if (fourCharacters.size() != 4) return 0;
    uint32_t result = 0;
    for (const char c : fourCharacters) result = (result << 8) | static_cast<uint8_t>(c);
    return result;
}

SMCKeyTable::Bytes SMCKeyTable::floatBytes(float value) {
    Bytes bytes{};
    // Only the first sizeof(float) bytes, four, are filled; the other 28 stay zero.
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

void SMCKeyTable::add(std::string_view key, std::string_view type, uint32_t size, Reader reader) {
    // Assigning through operator[] replaces an existing entry with the same code.
    keys_[code(key)] = Key{code(type), size, std::move(reader)};
}

void SMCKeyTable::addValue(std::string_view key, std::string_view type, uint32_t size, const Bytes& bytes) {
    // The lambda holds its own copy of bytes, so each read returns the same value.
    add(key, type, size, [bytes]() -> std::optional<Bytes> { return bytes; });
}

void SMCKeyTable::addFloat(std::string_view key, float value) { addValue(key, "flt ", 4, floatBytes(value)); }

void SMCKeyTable::remove(std::string_view key) { keys_.erase(code(key)); }

void SMCKeyTable::addKeyCount() {
    const uint32_t countKey = code("#KEY");
    // The count includes "#KEY" itself. With five other keys the first call gives 6; a later call
    // finds "#KEY" present and still gives 6.
    const auto count = static_cast<uint32_t>(keys_.size() + (keys_.count(countKey) ? 0 : 1));
    Bytes bytes{};
    // Stored most significant byte first, unlike floatBytes, which keeps the machine's order.
    bytes[0] = static_cast<uint8_t>(count >> 24);
    bytes[1] = static_cast<uint8_t>(count >> 16);
    bytes[2] = static_cast<uint8_t>(count >> 8);
    bytes[3] = static_cast<uint8_t>(count);
    addValue("#KEY", "ui32", 4, bytes);
}

void SMCKeyTable::answer(const SMCParameterBlock& request, SMCParameterBlock& reply) const {
    // Resetting the whole block leaves the result at 0 (success) and the data and reserved bytes
    // at zero, unless a case below sets them.
    reply = SMCParameterBlock{};
    reply.key = request.key;
    switch (request.command) {
    case SMCParameterBlock::kKeyInfo: {
        const auto it = keys_.find(request.key);
        if (it == keys_.end()) {
            reply.result = kKeyNotFound;
            return;
        }
        reply.dataSize = it->second.size;
        reply.dataType = it->second.type;
        return;
    }
    case SMCParameterBlock::kRead: {
        const auto it = keys_.find(request.key);
        if (it == keys_.end()) {
            reply.result = kKeyNotFound;
            return;
        }
        // A key stored with an empty reader fails its read just as a reader that returns nothing
        // does.
        const auto bytes = it->second.reader ? it->second.reader() : std::nullopt;
        if (!bytes) {
            reply.result = kReadFailed;
            return;
        }
        // The controller copies as many bytes as the request asks for.
        const size_t n = std::min<size_t>(request.dataSize, sizeof reply.data);
        // The copy is capped at the 32 data bytes, but dataSize echoes the request: a request for
        // 40 copies 32 and still reports 40.
        std::memcpy(reply.data, bytes->data(), n);
        reply.dataSize = request.dataSize;
        reply.dataType = it->second.type;
        return;
    }
    case SMCParameterBlock::kKeyAtIndex: {
        // Indexes run from 0 to size() − 1 over the ascending codes; advancing a map iterator
        // takes a step per key.
        if (request.index >= keys_.size()) {
            reply.result = kKeyNotFound;
            return;
        }
        auto it = keys_.begin();
        std::advance(it, request.index);
        // Only the key is filled; dataSize and dataType stay 0.
        reply.key = it->first;
        return;
    }
    default:
        // Any command other than read, key at index or key info.
        reply.result = kBadCommand;
        return;
    }
}

}  // namespace corvane
