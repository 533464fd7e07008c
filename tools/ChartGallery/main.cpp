// The chart gallery: a developer's sheet of every chart of the program drawn from
// the sample snapshot and history. Shown in a window, or written as a picture:
//
//   ChartGallery [--png FILE] [--dark] [--scale N] [--scenario NAME] [--empty-history]
//
// NAME is one of nominal, underLoad, charging, degraded, pending, fullyPopulated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QImage>
#include <QScrollArea>

#include "CorvaneKit/Fixtures/SnapshotFixtures.h"
#include "CorvaneUI/Charts/ChartGallery.h"
#include "CorvaneUI/Design/DesignFonts.h"

namespace {

using namespace corvane;

// Settings gathered from the command line, with the defaults used when a flag is absent. An empty
// png selects window mode instead of writing a picture.
struct Options {
    std::string png;
    bool dark = false;
    double scale = 1;
    std::string scenario = "nominal";
    bool emptyHistory = false;
};

// Returns false on an unknown word or on a flag that lacks its value. Every false result ends in
// the usage message.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // Advances i past the value it returns, so the loop never reads that value again as a
        // flag.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (word == "--png") {
            const char* v = next();
            if (!v) return false;
            options.png = v;
        } else if (word == "--dark") {
            options.dark = true;
        } else if (word == "--scale") {
            const char* v = next();
            if (!v) return false;
            options.scale = std::atof(v);
            // A non-numeric value gives 0 from atof and is rejected here. For example, "--scale 2"
            // is kept and "--scale 5" fails. The negated form also rejects NaN.
            if (!(options.scale > 0 && options.scale <= 4)) return false;
        } else if (word == "--scenario") {
            const char* v = next();
            if (!v) return false;
            options.scenario = v;
        } else if (word == "--empty-history") {
            options.emptyHistory = true;
        } else {
            return false;
        }
    }
    return true;
}

// Maps a scenario name to its fixture. An unknown name returns false and leaves snapshot
// unchanged.
bool snapshotFor(const std::string& name, SystemSnapshot& snapshot) {
    if (name == "nominal") snapshot = SnapshotFixtures::nominal();
    else if (name == "underLoad") snapshot = SnapshotFixtures::underLoad();
    else if (name == "charging") snapshot = SnapshotFixtures::charging();
    else if (name == "degraded") snapshot = SnapshotFixtures::degraded();
    else if (name == "pending") snapshot = SnapshotFixtures::pending();
    else if (name == "fullyPopulated") snapshot = SnapshotFixtures::fullyPopulated();
    else return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    SystemSnapshot snapshot;
    // A parse failure and an unknown scenario both print the same usage line and exit with code 2.
    if (!parse(argc, argv, options) || !snapshotFor(options.scenario, snapshot)) {
        std::fprintf(stderr,
                     "usage: ChartGallery [--png FILE] [--dark] [--scale N] [--scenario NAME] [--empty-history]\n");
        return 2;
    }
    // Writing a picture needs no display. The offscreen platform is chosen before QApplication
    // exists, unless the caller already set one.
    if (!options.png.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DesignFonts::registerApplicationFonts();

    ViewContext context;
    context.appearance = options.dark ? Appearance::dark : Appearance::light;
    // With --empty-history a MetricHistory is built directly from the same (120, 2) arguments,
    // instead of taking the fixture's history.
    const MetricHistory history = options.emptyHistory ? MetricHistory(120, 2) : SnapshotFixtures::history(120, 2);
    // In picture mode the sheet is deleted explicitly. In window mode the QScrollArea takes
    // ownership through setWidget.
    auto* sheet = new ChartGallery(snapshot, history, ChartSettings{}, context);
    sheet->setFixedWidth(420);

    if (!options.png.empty()) {
        // The widget is shown without appearing on screen, so that layout runs. Its height comes
        // from the size hint at the fixed 420 width.
        sheet->setAttribute(Qt::WA_DontShowOnScreen);
        sheet->resize(420, sheet->sizeHint().height());
        sheet->show();
        // The image is sized in device pixels: at scale 2 it is 840 wide. The pixel ratio lets
        // render draw in 420-wide logical coordinates, and the transparent fill keeps unpainted
        // areas clear.
        QImage image(sheet->size() * options.scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(options.scale);
        image.fill(Qt::transparent);
        sheet->render(&image);
        delete sheet;
        // On success the path is echoed to stdout. On failure the program exits with 1.
        if (!image.save(QString::fromStdString(options.png))) {
            std::fprintf(stderr, "could not write %s\n", options.png.c_str());
            return 1;
        }
        std::printf("%s\n", options.png.c_str());
        return 0;
    }

    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Chart gallery"));
    window.setWidget(sheet);
    // The 440 width leaves room beside the 420-wide sheet.
    window.resize(440, 800);
    window.show();
    return app.exec();
}
