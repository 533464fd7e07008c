#include "Rezavodi/RenderCLI.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include <QApplication>
#include <QtGlobal>

#include "CorvaneKit/Model/UTF8.h"
#include "CorvaneUI/Design/DesignFonts.h"
#include "CorvaneUI/Render/OffscreenRenderer.h"
#include "CorvaneUI/Render/PreviewEngine.h"
#include "CorvaneUI/Render/RenderArguments.h"

namespace corvane::RenderCLI {

namespace {

void write(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The folder as an absolute path with no trailing separator, "." dropped and
// ".." resolved as the system resolves it: the part up to the last ".." is looked
// up on disk, since "link/.." is the parent of the link's target, not the folder
// holding the link. A missing part cannot be a link, so below it ".." is read on
// the text, as creating the folders would make it. When the disk cannot say (a
// part that is no folder, a folder that cannot be searched), the path is left
// as given for the system to resolve or refuse at each use.
std::filesystem::path absoluteFolder(const std::filesystem::path& folder) {
    const std::filesystem::path given = std::filesystem::absolute(folder);
    std::filesystem::path head;  // up to and including the last ".."
    std::filesystem::path tail;  // after it
    for (const auto& element : given) {
        tail /= element;
        if (element == "..") {
            head /= tail;
            tail.clear();
        }
    }
    std::filesystem::path path = given;
    std::error_code error;
    std::filesystem::path resolved = head.empty() ? head : std::filesystem::canonical(head, error);
    if (error == std::errc::no_such_file_or_directory) resolved = std::filesystem::weakly_canonical(head, error);
    if (!error) path = (resolved / tail).lexically_normal();  // no ".." is left to read on the text
    if (!path.has_filename() && path.has_relative_path()) path = path.parent_path();
    return path;
}

// Text for the terminal: a folder name from the command line (and so every path
// and failure naming it) is shown with its control characters and ill-formed
// bytes replaced, so it can neither send escapes nor break its line.
void writeLine(std::FILE* stream, std::string_view text) { write(stream, utf8::displayText(text) + "\n"); }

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
        writeLine(stderr, arguments.error().message);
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
                writeLine(stdout, file->string());
                ++written;
            } else {
                failures.push_back(request.fileName() + ": " + file.error().message);
            }
        }
    }

    write(stdout, "\n");
    writeLine(stdout, "wrote " + std::to_string(written) + " image(s) to " + folder.string());
    if (failures.empty()) return;
    std::fflush(stdout);
    for (const auto& failure : failures) writeLine(stderr, "FAILED " + failure);
    std::exit(1);
}

}  // namespace corvane::RenderCLI
