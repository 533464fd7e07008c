#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Why a metric family holds no reading. A failure is data, not an error: collectors
// return it inside a MetricState and views show its short label or its message.
class MetricFailure {
public:
    enum class Kind { unsupported = 0, failed = 1, denied = 2, pending = 3 };

    static MetricFailure unsupported(std::string text) { return {Kind::unsupported, std::move(text)}; }
    static MetricFailure failed(std::string text) { return {Kind::failed, std::move(text)}; }
    static MetricFailure denied(std::string text) { return {Kind::denied, std::move(text)}; }
    static MetricFailure pending() { return {Kind::pending, {}}; }

    Kind kind() const { return kind_; }
    // The associated text; empty for pending.
    const std::string& text() const { return text_; }

    std::string_view shortLabel() const;
    // The associated text, or "Collecting…" for pending.
    std::string message() const;
    // Only `unsupported` is permanent: the slot retires such a source.
    bool isPermanent() const { return kind_ == Kind::unsupported; }

    bool operator==(const MetricFailure&) const = default;

private:
    MetricFailure(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
    Kind kind_;
    std::string text_;
};

inline constexpr std::string_view kCollectingText = "Collecting…";

}  // namespace corvane

template <>
struct std::hash<corvane::MetricFailure> {
    std::size_t operator()(const corvane::MetricFailure& failure) const noexcept {
        const auto kind = static_cast<std::size_t>(failure.kind());
        if (failure.kind() == corvane::MetricFailure::Kind::pending) return std::hash<std::size_t>{}(kind);
        return std::hash<std::size_t>{}(kind) * 31u ^ std::hash<std::string>{}(failure.text());
    }
};
