#include <QApplication>
#include <QFile>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/application_directory.h"
#include "core/version.h"
#include "ui/fonts.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/qt_translations.h"
#include "ui/start_up.h"
#include "ui/warm_up.h"
#include "ui/workbench/workbench_entry.h"

namespace {

// The directory that holds the executable: font files are read from it and
// images are written to it.
std::filesystem::path applicationDirectory() {
    return std::filesystem::path(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
}

int run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const std::optional<std::string> answer = dotmold::startUpAnswer(arguments)) {
        std::cout << *answer << std::flush;
        return std::cout ? 0 : 1;
    }
    if (const std::optional<std::string> problem =
            dotmold::missingDisplay(arguments, dotmold::processEnvironment)) {
        std::cerr << *problem << '\n';
        return 1;
    }
    dotmold::WarmUp fontconfig(dotmold::loadFontconfig);
    std::optional<dotmold::DisplayFailureGuard> guard(std::in_place);
    QApplication application(argc, argv);
    guard.reset();
    dotmold::cacheStylePictures();
    dotmold::connectAccessibility();
    fontconfig.wait();
    const dotmold::WarmUp paintThreads(dotmold::startPaintThreads);
    QApplication::setApplicationName(QStringLiteral("dotmold"));
    QApplication::setApplicationVersion(QString::fromLatin1(dotmold::dotmoldVersion()));
    QApplication::setDesktopFileName(QStringLiteral("dotmold"));
    dotmold::setUpFonts();
    dotmold::installQtTranslations(application);

    const dotmold::Expected<std::filesystem::path> directory =
        dotmold::resolveApplicationDirectory(applicationDirectory());
    if (!directory) {
        // Without its per-user directory an installed window would have to
        // write into the package's files: it says why and does not open.
        std::cerr << "dotmold: " << directory.message() << '\n';
        dotmold::WindowMessageBox(nullptr).showMessage(directory.message());
        return 1;
    }
    if (QCoreApplication::arguments().contains(QStringLiteral("--workbench"))) {
        dotmold::workbench::openWorkbench(*directory);
        return QApplication::exec();
    }
    dotmold::Form1 window(*directory);
    window.show();
    return QApplication::exec();
}

}  // namespace

// No exception leaves the program: one that escapes is reported on standard
// error with exit status 1.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "dotmold: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "dotmold: an unexpected failure\n";
    }
    return 1;
}
