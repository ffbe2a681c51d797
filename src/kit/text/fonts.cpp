#include "kit/text/fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <map>

#include "base/play_only.h"
#include "base/user_dir.h"

namespace velloran {

QString Fonts::family_of(const std::string& path) {
    static std::map<std::string, QString> loaded;
    auto it = loaded.find(path);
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
    return loaded.emplace(path, family).first->second;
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
    QFont::removeSubstitutions(family);
    if (!list.isEmpty()) QFont::insertSubstitutions(family, list);
}

}  // namespace

void Fonts::add_plain_symbols() {
    static bool done = false;
    if (done) return;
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
