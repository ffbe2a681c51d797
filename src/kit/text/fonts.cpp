#include "kit/text/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/play_only.h"
#include "base/user_dir.h"
#include "platform/font_rule.h"

namespace velloran {

QString Fonts::family_of(const std::string& path) {
    static std::map<std::string, QString> loaded;
    auto it = loaded.find(path);
    // Failures are cached too: a path that gave no family keeps its empty answer for the rest of
    // the run, so the file is not looked for again.
    if (it != loaded.end()) return it->second;
    QString family;
    bool inside = !path.empty() && path.find("..") == std::string::npos && path.front() != '/' &&
                  path.find('\\') == std::string::npos;
    if (inside) {
        QString file = QString::fromStdString(data_path(path));
        if (QFileInfo(file).isFile()) {
            int id = QFontDatabase::addApplicationFont(file);
            if (id >= 0) {
                QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty()) family = families.first();
            }
        }
    }
    // Reached only on the first load of a path, since later calls return from the cache, so the
    // rule is set at most once here.
    if (path == PIXEL_FONT && !family.isEmpty()) set_font_rule([](const QFont& f) { return Fonts::fitted(f); });
    return loaded.emplace(path, family).first->second;
}

bool Fonts::is_pixel_font(const QFont& font) {
    QString pixel = family_of(PIXEL_FONT);
    if (pixel.isEmpty()) return false;
    for (const QString& family : font.families())
        if (family.compare(pixel, Qt::CaseInsensitive) == 0) return true;
    return font.family().compare(pixel, Qt::CaseInsensitive) == 0;
}

int Fonts::whole_pixel_size(int asked) {
    // Rounds to the nearest number of grids: 27 / 11 is 2.45, so 2 and a size of 22; 28 gives 3
    // and 33. 16 rounds to 1 grid, below the least, and returns 0.
    int squares = int(std::lround(double(asked) / PIXEL_EM));
    return squares >= PIXEL_LEAST_SQUARES ? squares * PIXEL_EM : 0;
}

namespace {
QString& stand_in() {
    static QString family;
    return family;
}
}  // namespace

void Fonts::set_pixel_stand_in(const QString& family) { stand_in() = family; }

QFont Fonts::fitted(const QFont& font, bool capitals) {
    if (!is_pixel_font(font)) return font;
    // A font sized in points reports a pixel size of -1, so QFontInfo supplies the resolved size
    // instead.
    int asked = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    int whole = whole_pixel_size(asked);
    QFont f = font;
    if (whole == 0 && !stand_in().isEmpty()) {
        f.setFamilies({});
        f.setFamily(stand_in());
        f.setPixelSize(std::max(asked, 1));
        if (capitals) {
            QFont pixel = font;
            pixel.setPixelSize(std::max(asked, 1));
            const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
            double ours = QFontMetricsF(pixel).horizontalAdvance(letters);
            double theirs = QFontMetricsF(f).horizontalAdvance(letters);
            if (ours > 0 && theirs > ours) f.setPixelSize(std::max(1, int(std::floor(asked * ours / theirs))));
        }
        return f;
    }
    f.setPixelSize(whole > 0 ? whole : PIXEL_LEAST_SQUARES * PIXEL_EM);
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::NoAntialias));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

std::vector<QString> Fonts::treated() {
    std::vector<QString> out{QGuiApplication::font().family()};
    for (const char* path : FONTS) {
        QString family = family_of(path);
        if (!family.isEmpty()) out.push_back(family);
    }
    return out;
}

QStringList Fonts::fallbacks(const QString& family) { return QFont::substitutes(family); }

namespace {

void set_fallbacks(const QString& family, const QStringList& list) {
    // insertSubstitutions only appends names the list lacks, so the old list must go first;
    // otherwise a prepended family would land at the end.
    QFont::removeSubstitutions(family);
    if (!list.isEmpty()) QFont::insertSubstitutions(family, list);
}

}  // namespace

void Fonts::add_plain_symbols() {
    static bool done = false;
    if (done) return;
    // Set before the load, so a missing font is not tried again. The flag also keeps a second call
    // from prepending the family twice.
    done = true;
    QString plain = family_of(PLAIN_SYMBOLS_FONT);
    if (plain.isEmpty()) return;
    for (const QString& family : treated()) {
        QStringList list = fallbacks(family);
        list.prepend(plain);
        set_fallbacks(family, list);
    }
}

void Fonts::add_symbol_font() {
    static bool done = false;
    if (done || !PlayOnly::needs_symbol_font()) return;
    done = true;
    QString symbols = family_of(SYMBOL_FONT);
    if (symbols.isEmpty()) return;
    for (const QString& family : treated()) {
        QStringList list = fallbacks(family);
        if (list.contains(symbols, Qt::CaseInsensitive)) continue;
        list.append(symbols);
        set_fallbacks(family, list);
    }
}

}  // namespace velloran
