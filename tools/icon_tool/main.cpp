// icon_tool [folder...]
// Writes the icon as velloran.png, velloran.ico and velloran.icns into the
// packaged icon folder, then saves velloran_<size>.png at each size into
// every folder given (made when missing). Exit code 1 when a packaged icon
// file wasn't written.
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

#include "../tool_common/tool_args.h"
#include "kit/art/app_icon.h"

using velloran::AppIcon;

namespace {

const char* USAGE =
    "Usage: icon_tool [folder...]\n"
    "Writes the icon as velloran.png (256 pixels), velloran.ico and velloran.icns\n"
    "into the packaged icon folder, and saves velloran_<size>.png at 16, 24, 32,\n"
    "48, 64, 128, 256 and 512 pixels into each folder given. Exit code 1 when a\n"
    "packaged icon file couldn't be written.";

}  // namespace

int main(int argc, char** argv) {
    velloran::tools::CommandLine a = velloran::tools::read_args(argc, argv, USAGE);
    QCoreApplication app(argc, argv);

    const std::vector<std::string> problems = AppIcon::write_files();
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) {
        const std::string folder = AppIcon::folder_path() + "/";
        std::printf("Wrote %s, %s and %s\n", (folder + AppIcon::PNG_PATH).c_str(), (folder + AppIcon::ICO_PATH).c_str(),
                    (folder + AppIcon::ICNS_PATH).c_str());
    }

    for (const std::string& given : a.args) {
        const QString folder = QString::fromStdString(given);
        if (!QDir().mkpath(folder)) {
            std::printf("Couldn't write %s\n", given.c_str());
            continue;
        }
        for (int size : AppIcon::SAVED_SIZES) {
            const QString path = QDir(folder).filePath(QString("velloran_%1.png").arg(size));
            if (!AppIcon::image(size).save(path, "PNG"))
                std::printf("Couldn't write %s\n", path.toLocal8Bit().constData());
        }
        std::printf("Saved each size in %s\n", given.c_str());
    }
    std::fflush(stdout);
    return problems.empty() ? 0 : 1;
}
