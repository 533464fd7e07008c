#pragma once

#include <QPointer>

#include "CorvaneKit/Update/UpdateWindows.h"

class QMessageBox;

namespace corvane {

// The update framework's windows as message boxes: plain text only (the version
// comes from the feed), one at a time, never blocking the event loop.
class UpdateWindowsQt final : public UpdateWindows {
public:
    UpdateWindowsQt() = default;
    ~UpdateWindowsQt() override;
    UpdateWindowsQt(const UpdateWindowsQt&) = delete;
    UpdateWindowsQt& operator=(const UpdateWindowsQt&) = delete;

    void activate() override;
    void offer(const UpdateItem& item, UserUpdateState state, std::function<void(UpdateChoice)> choose) override;
    void showUpToDate(const std::string& runningVersion) override;
    void showFailure(const std::string& text) override;

    // The texts of the offer, for tests.
    static std::string offerText(const UpdateItem& item);
    static std::string offerDetail(UserUpdateState state);

private:
    QMessageBox* open(const std::string& text, const std::string& detail);
    QPointer<QMessageBox> box_;
};

}  // namespace corvane
