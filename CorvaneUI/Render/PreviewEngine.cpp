/*
 * Builds, for each request key, a settings store in a fresh temporary folder and a metrics engine
 * over it loaded with fixed scenario data, and keeps both for the object's life. make() obtains
 * its store through store() with the same key, so an engine always sits on the store of its own
 * key. Every store and engine shares the one PreviewQueue, so the work they post waits for
 * runPendingWork(). Destruction drops the engines, then the stores, then deletes each recorded
 * folder.
 */
#include "CorvaneUI/Render/PreviewEngine.h"

#include <charconv>

#include "CorvaneKit/Settings/UUID.h"
#include "CorvaneUI/Scenarios/RenderScenario.h"

namespace corvane {

using OffscreenRenderer::Request;
using OffscreenRenderer::Scenario;

namespace {

// Handed to each store as its save delay in seconds; the preview queue holds such delayed work
// without running it.
constexpr double previewSaveDebounce = 0.4;

// Twenty-four characters hold any int64 (at most 20 with the sign), so to_chars cannot run out of
// room and result.ptr marks the end of the text; -1 gives "-1".
std::string decimal(int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

const char* text(bool value) { return value ? "true" : "false"; }

}  // namespace

PreviewEngine::PreviewEngine() = default;

// The engines are cleared explicitly before the stores they refer to. Folder removal passes an
// error code, so a folder that is already gone or cannot be removed is skipped without throwing.
PreviewEngine::~PreviewEngine() {
    engineCache_.clear();
    storeCache_.clear();
    for (const auto& folder : folderOrder_) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

// An absent collectedMinutes is written as -1, so a dark request without it has "-true--1-" inside
// its key; parsed arguments never hold a negative count, so this cannot collide with a real value.
std::string PreviewEngine::cacheKey(const Request& request) {
    std::string key(rawValue(request.surface));
    key += '-';
    key += rawValue(request.scenario);
    key += '-';
    key += text(request.isDark);
    key += '-';
    key += decimal(request.collectedMinutes.value_or(-1));
    key += '-';
    key += text(request.withoutHistory);
    return key;
}

SettingsStore& PreviewEngine::store(const Request& request) {
    const std::string key = cacheKey(request);
    if (const auto found = storeCache_.find(key); found != storeCache_.end()) return *found->second;

    // A random UUID per new key keeps two stores from ever sharing a folder.
    const auto folder = std::filesystem::temp_directory_path() / ("CorvaneRender-" + UUID::random().uuidString());
    // Made now, so the store could save there; the store itself reads no file yet.
    std::error_code ignored;
    // A failure to create the folder is ignored, but the path is still recorded, so the destructor
    // tries to remove it too.
    std::filesystem::create_directories(folder, ignored);
    folderOrder_.push_back(folder);

    // The same queue serves as both queues, so nothing the store schedules runs before
    // runPendingWork().
    auto store = std::make_unique<SettingsStore>(*queue_, *queue_, folder, previewSaveDebounce);
    const Settings settings = request.settings;
    // The whole document is replaced in a single update rather than field by field.
    store->update([&settings](Settings& document) { document = settings; });
    return *storeCache_.emplace(key, std::move(store)).first->second;
}

MetricsEngine& PreviewEngine::make(const Request& request) {
    const std::string key = cacheKey(request);
    if (const auto found = engineCache_.find(key); found != engineCache_.end()) return *found->second;

    SettingsStore& settingsStore = store(request);
    MetricsEngine::Services services;
    services.mainQueue = queue_;
    auto engine = std::make_unique<MetricsEngine>(settingsStore, std::move(services));

    // Only the histories are emptied; the snapshot still comes from the request's scenario.
    const bool empty = request.scenario == Scenario::pending || request.withoutHistory;
    engine->loadFixture(OffscreenRenderer::snapshot(request.scenario),
                        empty ? OffscreenRenderer::emptyHistory() : OffscreenRenderer::history(request.scenario),
                        empty ? OffscreenRenderer::emptyDayHistory()
                              : OffscreenRenderer::dayHistory(request.scenario, request.collectedMinutes));
    return *engineCache_.emplace(key, std::move(engine)).first->second;
}

// Returns a copy, so later stores do not change a list already handed out.
std::vector<std::filesystem::path> PreviewEngine::folders() const { return folderOrder_; }

}  // namespace corvane
