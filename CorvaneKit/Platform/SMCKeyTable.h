#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "CorvaneKit/Platform/SMCUserClient.h"

namespace corvane {

// The controller's side of the parameter-block exchange over a table of keys:
// key information, reading a value, the key at an index (keys in ascending code
// order) and the "#KEY" count. The stand-in backends answer from one of these.
class SMCKeyTable {
public:
    using Bytes = std::array<uint8_t, 32>;
    // Gives a key's current bytes; absent when the value cannot be read now.
    using Reader = std::function<std::optional<Bytes>()>;

    // Result bytes of a reply.
    static constexpr uint8_t kKeyNotFound = 0x84;
    static constexpr uint8_t kBadCommand = 0x82;
    static constexpr uint8_t kReadFailed = 0x81;

    // The code of a four-byte text, most significant byte first; 0 otherwise.
    static uint32_t code(std::string_view fourCharacters);
    // Bytes of a single-precision number in the machine's byte order.
    static Bytes floatBytes(float value);

    // Adds or replaces a key of the given type text and size.
    void add(std::string_view key, std::string_view type, uint32_t size, Reader reader);
    void addValue(std::string_view key, std::string_view type, uint32_t size, const Bytes& bytes);
    void addFloat(std::string_view key, float value);
    void remove(std::string_view key);
    // Adds (or refreshes) "#KEY", the big-endian count of the keys, itself included.
    void addKeyCount();

    size_t size() const { return keys_.size(); }
    bool contains(std::string_view key) const { return keys_.count(code(key)) != 0; }

    // Fills `reply` for one request, as the controller does.
    void answer(const SMCParameterBlock& request, SMCParameterBlock& reply) const;

private:
    struct Key {
        uint32_t type = 0;
        uint32_t size = 0;
        Reader reader;
    };
    std::map<uint32_t, Key> keys_;
};

}  // namespace corvane
