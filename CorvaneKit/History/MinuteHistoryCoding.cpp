// The history file: "HRVC", version 2, the capacity, the series count and the newest
// minute, then the four aggregate arrays whole and the notes as records. Everything
// is little-endian and written field by field.
#include <cstring>

#include "CorvaneKit/History/ByteCoding.h"
#include "CorvaneKit/History/MinuteHistory.h"
#include "CorvaneKit/Model/UTF8.h"

namespace corvane {

namespace {

constexpr std::string_view kMagic = "HRVC";
constexpr uint32_t kVersion = 2;
// Longer names are cut: a record's name length is one byte, and 48 bytes are plenty
// for a process name in a chart caption.
constexpr std::size_t kMaximumNameBytes = 48;

}  // namespace

std::vector<uint8_t> MinuteHistory::encoded() const {
    // The exact size, notes included: a writer that outgrew its reservation
    // would hold the old and the doubled buffer at once, three times the file.
    // (The file itself is written through encode() in chunks, never whole.)
    const auto c = static_cast<std::size_t>(capacity_);
    std::size_t noteBytes = 0;
    for (const auto& n : notes_)
        if (n) noteBytes += 9 + utf8::validPrefix(n->name, kMaximumNameBytes).size();
    ByteWriter out(kMagic.size() + 3 * 4 + 8 + 14 * kSeriesCount * c + 4 + noteBytes);
    encode(out);
    return out.take();
}

void MinuteHistory::encode(ByteWriter& out) const {
    out.bytes(kMagic);
    out.u32(kVersion);
    out.u32(static_cast<uint32_t>(capacity_));
    out.u32(static_cast<uint32_t>(kSeriesCount));
    out.i64(newestMinute_.value_or(-1));
    for (float v : minima_) out.f32(v);
    for (float v : maxima_) out.f32(v);
    for (float v : sums_) out.f32(v);
    for (uint16_t v : counts_) out.u16(v);

    uint32_t present = 0;
    for (const auto& n : notes_) present += n.has_value();
    out.u32(present);
    for (std::size_t position = 0; position < notes_.size(); ++position) {
        const auto& n = notes_[position];
        if (!n) continue;
        const std::string name = utf8::validPrefix(n->name, kMaximumNameBytes);
        out.u32(static_cast<uint32_t>(position));
        out.f32(n->value);
        out.u8(static_cast<uint8_t>(name.size()));
        out.bytes(name);
    }
}

std::optional<MinuteHistory> MinuteHistory::fromEncoded(std::span<const uint8_t> encoded, int64_t capacity) {
    // No history holds fewer than two minutes, and the file cannot state more than
    // a 32-bit capacity.
    if (capacity < 2 || capacity > int64_t{UINT32_MAX}) return std::nullopt;
    const auto c = static_cast<std::size_t>(capacity);
    ByteReader in(encoded);

    const auto magic = in.bytes(kMagic.size());
    if (!magic || std::memcmp(magic->data(), kMagic.data(), kMagic.size()) != 0) return std::nullopt;
    if (in.u32() != kVersion) return std::nullopt;
    if (in.u32() != static_cast<uint32_t>(capacity)) return std::nullopt;
    if (in.u32() != static_cast<uint32_t>(kSeriesCount)) return std::nullopt;
    const auto newest = in.i64();
    if (!newest) return std::nullopt;
    // The arrays and the note count must all be there before anything is read.
    const std::size_t elements = kSeriesCount * c;
    if (in.remaining() < 14 * elements + 4) return std::nullopt;

    MinuteHistory history(capacity);
    for (auto& v : history.minima_) v = *in.f32();
    for (auto& v : history.maxima_) v = *in.f32();
    for (auto& v : history.sums_) v = *in.f32();
    for (auto& v : history.counts_) v = *in.u16();

    const uint32_t noteCount = *in.u32();
    for (uint32_t i = 0; i < noteCount; ++i) {
        const auto position = in.u32();
        const auto value = in.f32();
        const auto length = in.u8();
        if (!position || !value || !length) return std::nullopt;
        if (*position >= history.notes_.size()) return std::nullopt;
        const auto name = in.bytes(*length);
        if (!name || !utf8::isValid(*name)) return std::nullopt;
        // A longer name than this build writes (another build's file) is cut the same
        // way, so what is read is what the next save keeps and reads back.
        const std::string_view text(reinterpret_cast<const char*>(name->data()), name->size());
        history.notes_[*position] = MinuteNote{utf8::validPrefix(text, kMaximumNameBytes), *value};
    }
    if (!in.atEnd()) return std::nullopt;

    if (*newest >= 0) history.newestMinute_ = *newest;
    return history;
}

}  // namespace corvane
