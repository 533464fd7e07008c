#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corvane {

// The program's own small key-value file for state that is not a setting: the
// software updater's waiting update, the last announced version, the feed
// override and the update framework's switches. A JSON object in a file (by
// default "defaults.json" in the application folder), read at construction and
// written atomically after every change. A file that cannot be read or is not a
// JSON object gives empty defaults and a diagnostic; it is replaced at the next
// change. Main thread only.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);
    // Over "defaults.json" in the application folder.
    static std::filesystem::path standardFile();

    const std::filesystem::path& file() const { return file_; }
    // Why the file was not read, when it exists but could not be used.
    const std::optional<std::string>& loadDiagnostic() const { return diagnostic_; }
    // Why the last write failed; none after a good one.
    const std::optional<std::string>& writeDiagnostic() const { return writeDiagnostic_; }

    const nlohmann::json* object(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;  // none when unset or not a string
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;

    void set(std::string_view key, nlohmann::json value);
    void remove(std::string_view key);

private:
    void write();

    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    std::optional<std::string> diagnostic_;
    std::optional<std::string> writeDiagnostic_;
};

}  // namespace corvane
