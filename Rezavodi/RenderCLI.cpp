#include "Rezavodi/RenderCLI.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <QApplication>
#include <QtGlobal>

#include "CorvaneUI/Design/DesignFonts.h"
#include "CorvaneUI/Render/OffscreenRenderer.h"
#include "CorvaneUI/Render/PreviewEngine.h"
#include "CorvaneUI/Render/RenderArguments.h"

namespace corvane::RenderCLI {

namespace {

void write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The folder as an absolute path, "." and ".." resolved and no trailing separator,
// as the summary line names it.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder) {
    std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

// Qt's own messages keep going to standard error, except the notice that the
// session has no runtime folder, which is normal for a command run with no
// desktop and would read like a problem of the render.
void forwardQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    write(stderr, qFormatLogMessage(type, context, message).toStdString() + "\n");
    if (type == QtFatalMsg) std::abort();
}

}  // namespace

void run(const std::vector<std::string>& words) {
    const auto arguments = RenderArguments::parse(words);
    if (!arguments) {
        write(stderr, arguments.error().message + "\n");
        std::exit(2);
    }
    const std::filesystem::path folder = absoluteFolder(arguments->outputDirectory);

    int written = 0;
    std::vector<std::string> failures;
    {
        // No display is needed or used: the offscreen platform is chosen before the
        // application object exists, whatever the environment asked for. A desktop
        // theme plugin named there is dropped too: it could reach for the display and
        // would make the pictures depend on the user's desktop.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qunsetenv("QT_QPA_PLATFORMTHEME");
        qInstallMessageHandler(forwardQtMessage);
        static int argc = 1;
        static char name[] = "Rezavodi";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        DesignFonts::registerApplicationFonts();

        // Declared after the application, so its stores, engines and temporary
        // folders are gone before the application is.
        PreviewEngine previews;
        for (const auto& request : arguments->requests()) {
            const auto file = OffscreenRenderer::render(request, folder, previews);
            if (file) {
                write(stdout, file->string() + "\n");
                ++written;
            } else {
                failures.push_back(request.fileName() + ": " + file.error().message);
            }
        }
    }

    write(stdout, "\nwrote " + std::to_string(written) + " image(s) to " + folder.string() + "\n");
    if (failures.empty()) return;
    std::fflush(stdout);
    for (const auto& failure : failures) write(stderr, "FAILED " + failure + "\n");
    std::exit(1);
}

}  // namespace corvane::RenderCLI
