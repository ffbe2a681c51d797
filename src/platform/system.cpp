/*
 * Asks Qt, and in a few places the standard library, for what the program needs from the system,
 * as free functions that keep nothing between calls. Both clipboard functions go through
 * has_clipboard() first, which also reads the one shared flag, no_clipboard_for_checks. The screen
 * and touch functions test for an application object before asking about hardware, and answer 0,
 * an empty size or false without one. Texts are std::string outside and become QString at each Qt
 * call.
 */
#include "platform/system.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDevice>
#include <QScreen>
#include <QUrl>

#include <filesystem>

#include "base/report.h"

namespace velloran {

bool has_clipboard() {
    // The cast fails for a console-only application or none at all, and the && then stops before
    // QGuiApplication::clipboard(), which needs a GUI application.
    return !no_clipboard_for_checks && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::clipboard();
}

std::string clipboard_text() {
    if (!has_clipboard()) return "";
    return QGuiApplication::clipboard()->text().toStdString();
}

bool set_clipboard_text(const std::string& text) {
    if (!has_clipboard()) return false;
    QClipboard* board = QGuiApplication::clipboard();
    QString words = QString::fromStdString(text);
    board->setText(words);
    // A clipboard that didn't take the text (no owner on the display, a
    // refusal) reads back something else.
    return board->text() == words;
}

std::string pick_file_to_open(const std::string& title, const std::string& folder, const std::string& filter) {
    return QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title), QString::fromStdString(folder),
                                        QString::fromStdString(filter))
        .toStdString();
}

std::string pick_file_to_save(const std::string& title, const std::string& suggested_path,
                              const std::string& filter) {
    return QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title),
                                        QString::fromStdString(suggested_path), QString::fromStdString(filter))
        .toStdString();
}

bool open_address(const std::string& address) {
    QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    // A bare host name parses as a relative path with an empty scheme, so it is refused as well.
    QString scheme = url.scheme().toLower();
    // Only web and mail addresses: a file or custom scheme could start programs.
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto")) {
        report_warning("Not a web address, so it was not opened: " + address);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool open_folder(const std::string& path) {
    std::error_code ec;
    // With the error_code a missing or unreadable path gives false instead of an exception. A
    // plain file is refused too, since openUrl would start the program registered for it.
    if (!std::filesystem::is_directory(path, ec)) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::string os_name() {
#if defined(VELLORAN_WEB)
    return "Web";
#elif defined(Q_OS_ANDROID)
    return "Android";
#elif defined(Q_OS_MACOS)
    return "macOS";
#elif defined(Q_OS_WIN)
    return "Windows";
#else
    // The fallback for every platform not tested above, so a BSD build would also answer "Linux".
    return "Linux";
#endif
}

// qVersion() names the Qt library loaded at run time, which can be newer than the one compiled
// against.
std::string platform_version() { return std::string("Qt ") + qVersion(); }

bool has_touch_screen() {
    if (!QGuiApplication::instance()) return false;
    for (const QInputDevice* d : QInputDevice::devices())
        if (d->type() == QInputDevice::DeviceType::TouchScreen) return true;
    return false;
}

double screen_dpi() {
    if (!QGuiApplication::instance()) return 0;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->physicalDotsPerInch() : 0;
}

double screen_scale() {
    if (!QGuiApplication::instance()) return 0;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->devicePixelRatio() : 0;
}

QSize screen_size() {
    if (!QGuiApplication::instance()) return {};
    QScreen* s = QGuiApplication::primaryScreen();
    // QScreen::size() counts logical pixels, so the factor turns it into device pixels: 1280x720
    // at 1.5 gives 1920x1080.
    return s ? s->size() * s->devicePixelRatio() : QSize();
}

std::string executable_path() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath().toStdString();
    // Without an application object the path comes from Linux's link to the running program. Where
    // that link does not exist, ec takes the error and the result is "".
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

bool is_exported_build() {
#if defined(VELLORAN_EXPORTED)
    return true;
#else
    return false;
#endif
}

}  // namespace velloran
