#pragma once

#include <optional>

#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

namespace corvane {

// Rezavodi's logo: a one-colour picture used as a template, so that it takes the
// colour of the text around it in light and dark appearance.
namespace Logo {

inline constexpr const char* bundleName = "Rezavodi_CorvaneUI.bundle";

// The folders searched first for "<bundle>/Logo.png": the executable's folder.
QStringList defaultSearchFolders();
// The logo from the first folder that holds the bundle with a readable Logo.png,
// else from the module's own resources; none when neither can be read.
std::optional<QImage> load(const QStringList& searchFolders);
// Loaded once, on first use, from the default folders; none stays none.
const std::optional<QImage>& image();
// The template drawn in `tint`, fitted into a square of `side` logical pixels
// keeping its proportions, at `scale`.
QImage tinted(const QImage& logo, qreal side, const QColor& tint, qreal scale);

}  // namespace Logo

// The logo in a square of the given side, tinted with the text colour; hidden from
// screen readers (the text beside it names the application). Without a logo it is
// empty and takes no space.
class LogoMark : public QWidget {
    Q_OBJECT
public:
    explicit LogoMark(qreal side, QWidget* parent = nullptr);
    // With a given picture (or none), for tests and previews.
    LogoMark(qreal side, std::optional<QImage> logo, QWidget* parent = nullptr);

    bool hasLogo() const { return logo_.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal side_;
    std::optional<QImage> logo_;
};

}  // namespace corvane
