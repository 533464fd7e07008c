#pragma once

#include <QString>

#include "CorvaneUI/Desktop/FileDialogs.h"

namespace corvane {

// The panels as Qt's file dialog draws them (the desktop's own where the platform
// theme offers one). Each panel starts in the folder the previous one ended in,
// the home folder at first; a name typed without an extension gets ".json".
class FileDialogsQt final : public FileDialogs {
public:
    std::optional<std::filesystem::path> saveFile(QWidget* parent, const std::string& title,
                                                  const std::string& defaultName) override;
    std::optional<std::filesystem::path> openFile(QWidget* parent, const std::string& title) override;

private:
    QString startFolder() const;
    std::optional<std::filesystem::path> chosen(const QString& file);

    QString lastFolder_;
};

}  // namespace corvane
