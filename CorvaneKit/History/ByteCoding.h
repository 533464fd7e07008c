#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane {

// Little-endian writing and reading of the history file's fields, byte by byte,
// so the file is the same on every machine whatever its own byte order and
// struct layout.
class ByteWriter {
public:
    // A sink for the bytes gathered so far; false when they could not be taken.
    using Sink = std::function<bool(std::span<const uint8_t>)>;

    // Gathers every byte, for take().
    explicit ByteWriter(std::size_t reserve = 0) { bytes_.reserve(reserve); }
    // Hands the bytes to `sink` whenever `chunk` or more are gathered, and what is
    // left at finish(), so a long document never lies whole in memory. After a
    // sink refused, nothing more is handed over.
    ByteWriter(std::size_t chunk, Sink sink) : chunk_(chunk), sink_(std::move(sink)) {
        // A field or a name may pass the chunk before it is handed over.
        bytes_.reserve(chunk + 256);
    }

    void u8(uint8_t v) {
        bytes_.push_back(v);
        spill();
    }
    void u16(uint16_t v) {
        for (int shift = 0; shift < 16; shift += 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
        spill();
    }
    void u32(uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
        spill();
    }
    void i64(int64_t v) {
        const auto u = static_cast<uint64_t>(v);
        for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<uint8_t>(u >> shift));
        spill();
    }
    void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
    void bytes(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        spill();
    }

    // The bytes gathered and not yet handed over.
    std::size_t size() const { return bytes_.size(); }
    std::vector<uint8_t> take() { return std::move(bytes_); }
    // Hands what is left to the sink; true when the sink took every byte.
    bool finish() {
        if (sink_ && !bytes_.empty()) handOver();
        return !refused_;
    }

private:
    void spill() {
        if (sink_ && bytes_.size() >= chunk_) handOver();
    }
    void handOver() {
        if (!refused_ && !sink_(bytes_)) refused_ = true;
        bytes_.clear();
    }

    std::vector<uint8_t> bytes_;
    std::size_t chunk_ = 0;
    Sink sink_;
    bool refused_ = false;
};

// Reads front to back; every read first checks that enough bytes remain and gives
// no value (moving nothing) when they do not.
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    std::size_t remaining() const { return data_.size() - cursor_; }
    bool atEnd() const { return cursor_ == data_.size(); }

    std::optional<uint8_t> u8() {
        if (remaining() < 1) return std::nullopt;
        return data_[cursor_++];
    }
    std::optional<uint16_t> u16() {
        if (remaining() < 2) return std::nullopt;
        const auto v = static_cast<uint16_t>(data_[cursor_] | (data_[cursor_ + 1] << 8));
        cursor_ += 2;
        return v;
    }
    std::optional<uint32_t> u32() {
        if (remaining() < 4) return std::nullopt;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | data_[cursor_ + static_cast<std::size_t>(i)];
        cursor_ += 4;
        return v;
    }
    std::optional<int64_t> i64() {
        if (remaining() < 8) return std::nullopt;
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | data_[cursor_ + static_cast<std::size_t>(i)];
        cursor_ += 8;
        return static_cast<int64_t>(v);
    }
    std::optional<float> f32() {
        const auto bits = u32();
        if (!bits) return std::nullopt;
        return std::bit_cast<float>(*bits);
    }
    // The next `count` bytes as a view into the data.
    std::optional<std::span<const uint8_t>> bytes(std::size_t count) {
        if (remaining() < count) return std::nullopt;
        const auto view = data_.subspan(cursor_, count);
        cursor_ += count;
        return view;
    }

private:
    std::span<const uint8_t> data_;
    std::size_t cursor_ = 0;
};

}  // namespace corvane
