// icon_tool [folder...]
// Writes the icon as velloran.png, velloran.ico and velloran.icns into the
// packaged icon folder, then saves velloran_<size>.png at each size into
// every folder given. Exit code 1 when a packaged icon file wasn't written.
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/app_icon.h"

using velloran::AppIcon;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    const std::vector<std::string> problems = AppIcon::write_files();
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) {
        const std::string folder = AppIcon::folder_path() + "/";
        std::printf("Wrote %s, %s and %s\n", (folder + AppIcon::PNG_PATH).c_str(), (folder + AppIcon::ICO_PATH).c_str(),
                    (folder + AppIcon::ICNS_PATH).c_str());
    }

    for (int i = 1; i < argc; ++i) {
        const QString folder = QString::fromLocal8Bit(argv[i]);
        QDir().mkpath(folder);
        for (int size : AppIcon::SAVED_SIZES) {
            const QString path = QDir(folder).filePath(QString("velloran_%1.png").arg(size));
            if (!AppIcon::image(size).save(path, "PNG"))
                std::printf("Couldn't write %s\n", path.toLocal8Bit().constData());
        }
        std::printf("Saved each size in %s\n", argv[i]);
    }
    std::fflush(stdout);
    return problems.empty() ? 0 : 1;
}
