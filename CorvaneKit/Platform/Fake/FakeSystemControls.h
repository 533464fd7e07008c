/*
 * Serves integer and text controls from two separate maps, so a name set in one map is absent to
 * the other reader.
 */
#pragma once

#include <map>
#include <string>

#include "CorvaneKit/Platform/SystemControls.h"

namespace corvane {

// Answers exactly the names a test sets.
class FakeSystemControls final : public SystemControls {
public:
    // std::less<> makes these maps transparent, so string_view lookups need no temporary string.
    std::map<std::string, int64_t, std::less<>> integers;
    std::map<std::string, std::string, std::less<>> texts;

    std::optional<int64_t> integer(std::string_view name) const override {
        if (auto it = integers.find(name); it != integers.end()) return it->second;
        return std::nullopt;
    }
    std::optional<std::string> text(std::string_view name) const override {
        if (auto it = texts.find(name); it != texts.end()) return it->second;
        return std::nullopt;
    }
};

}  // namespace corvane
