#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Named system controls (what sysctlbyname answers elsewhere): "hw.logicalcpu",
// "hw.memsize", "kern.hostname" and the like. A name this machine cannot answer
// gives no value, as an unknown name does (ENOENT); the caller words the failure.
class SystemControls {
public:
    virtual ~SystemControls() = default;
    virtual std::optional<int64_t> integer(std::string_view name) const = 0;
    virtual std::optional<std::string> text(std::string_view name) const = 0;
};

}  // namespace corvane
