/*
 * Loads a JSON object of keys from one file at construction and keeps it in memory. The typed
 * getters read that object, and each set, or each remove that drops a key, rewrites the whole file
 * through write. A missing file starts empty without a diagnostic, while an unreadable or
 * non-object file starts empty with one, so the next change replaces it. Write failures are
 * recorded, not thrown, and a later good write clears them.
 */
#include "CorvaneKit/Update/UserDefaults.h"

#include "CorvaneKit/Model/ApplicationDirectory.h"
#include "CorvaneKit/Settings/SettingsFiles.h"

namespace corvane {

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code error;
    // exists with an error_code returns false on error, so a file whose existence cannot be
    // checked is also treated as absent.
    if (!std::filesystem::exists(file_, error)) return;
    Expected<std::string> bytes = SettingsFiles::read(file_);
    if (!bytes) {
        diagnostic_ = bytes.error().message;
        return;
    }
    // Parsing without exceptions yields a discarded value for malformed text instead of throwing.
    nlohmann::json parsed = nlohmann::json::parse(*bytes, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        diagnostic_ = file_.string() + " is not a JSON object; it starts empty";
        return;
    }
    values_ = std::move(parsed);
}

std::filesystem::path UserDefaults::standardFile() { return applicationDirectory() / "defaults.json"; }

const nlohmann::json* UserDefaults::object(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    const nlohmann::json* value = object(key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

std::optional<bool> UserDefaults::boolean(std::string_view key) const {
    const nlohmann::json* value = object(key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<double> UserDefaults::number(std::string_view key) const {
    const nlohmann::json* value = object(key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

void UserDefaults::set(std::string_view key, nlohmann::json value) {
    values_[std::string(key)] = std::move(value);
    write();
}

void UserDefaults::remove(std::string_view key) {
    // erase returns how many keys it removed, so removing an absent key leaves the file untouched.
    if (values_.erase(std::string(key)) > 0) write();
}

void UserDefaults::write() {
    std::error_code error;
    // Its error is ignored here; only the result of the write itself sets or clears
    // writeDiagnostic_.
    std::filesystem::create_directories(file_.parent_path(), error);
    const Status written = SettingsFiles::writeAtomically(file_, values_.dump(2) + "\n");
    if (written) writeDiagnostic_.reset();
    else writeDiagnostic_ = written.error().message;
}

}  // namespace corvane
