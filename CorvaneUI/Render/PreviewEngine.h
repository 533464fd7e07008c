#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CorvaneKit/Engine/MetricsEngine.h"
#include "CorvaneKit/Settings/SettingsStore.h"
#include "CorvaneUI/Render/PreviewQueue.h"
#include "CorvaneUI/Render/RenderRequest.h"

namespace corvane {

// The data sources of the hosted surfaces: per kind of request, a settings store
// in a fresh temporary folder holding the request's settings, and an engine over
// it loaded with the scenario's fixed sample data. The engine is never started:
// it samples nothing, observes nothing and writes no file. Stores and engines are
// cached by cacheKey() for the life of this object; destroying it drops them and
// removes the folders it made. Main thread only.
class PreviewEngine {
public:
    PreviewEngine();
    ~PreviewEngine();
    PreviewEngine(const PreviewEngine&) = delete;
    PreviewEngine& operator=(const PreviewEngine&) = delete;

    // The cached store of the request's key, or a new one in a new folder
    // "CorvaneRender-<UUID>" under the system's temporary directory, given the
    // request's settings through update() (so sanitised as always). A later request
    // with the same key but other settings gets the first store unchanged.
    SettingsStore& store(const OffscreenRenderer::Request& request);

    // The cached engine of the request's key, or a new one over store(request),
    // loaded with the scenario's snapshot and its histories: empty ones for the
    // pending scenario or a request without history, else the synthetic short
    // history and the 24-hour history with the request's collected minutes.
    MetricsEngine& make(const OffscreenRenderer::Request& request);

    // "<surface>-<scenario>-<isDark>-<collectedMinutes or -1>-<withoutHistory>",
    // raw values and "true"/"false". The scale and the settings are not part of it.
    static std::string cacheKey(const OffscreenRenderer::Request& request);

    // Runs the work the stores and engines posted to the main queue. Delayed work
    // never runs: a preview shows one instant.
    void runPendingWork() { queue_->runPending(); }

    // The folders made so far, in order.
    std::vector<std::filesystem::path> folders() const;

private:
    std::shared_ptr<PreviewQueue> queue_ = std::make_shared<PreviewQueue>();
    std::vector<std::filesystem::path> folderOrder_;
    std::map<std::string, std::unique_ptr<SettingsStore>> storeCache_;
    // After the stores: engines hold their store, so they go first.
    std::map<std::string, std::unique_ptr<MetricsEngine>> engineCache_;
};

}  // namespace corvane
