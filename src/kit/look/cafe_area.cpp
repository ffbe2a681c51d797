/*
 * Names prop copies, finds and loads their pictures, and works out which rectangle of a picture
 * counts. A prop's box comes from its texture, narrowed by the PropEdges table and multiplied by
 * the scale. Pictures and boxes are kept in static maps for the rest of the run, so a file that
 * changes or appears later is not picked up. CafeArea::texture chooses between the area's own
 * picture and the look's background.
 */
#include "kit/look/cafe_area.h"

#include <QFileInfo>
#include <QString>

#include <charconv>
#include <unordered_map>

#include "base/user_dir.h"

namespace velloran {

PropKey CafeProp::key_of(const std::string& kind, int copy) {
    if (copy <= 0) return kind;
    return kind + "#" + std::to_string(copy + 1);
}

// Without a '#', find gives npos and substr returns the whole key.
std::string CafeProp::kind_of(const PropKey& key) { return key.substr(0, key.find('#')); }

// Undoes key_of: "mug#2" gives 1 and "mug" gives 0. Text that is no number, a number too big for
// long long, or one below 2 counts as copy 0.
int CafeProp::copy_of(const PropKey& key) {
    size_t hash = key.find('#');
    if (hash == std::string::npos) return 0;
    size_t start = hash + 1;
    size_t end = key.find('#', start);
    // A second '#' ends the number, so "mug#3#x" gives 2.
    if (end == std::string::npos) end = key.size();
    long long n = 0;
    auto [p, ec] = std::from_chars(key.data() + start, key.data() + end, n);
    if (ec != std::errc() || n <= 1) return 0;
    // Capped before the cast, so a huge number cannot overflow int.
    return n - 1 > 1000000 ? 1000000 : int(n - 1);
}

std::string CafeProp::picture_path(const std::string& prop_id) {
    // Ids come from look files and saved desk records; one that could leave
    // the props folder names no picture.
    if (prop_id.empty() || prop_id.find('/') != std::string::npos || prop_id.find('\\') != std::string::npos ||
        prop_id.find("..") != std::string::npos)
        return {};
    return data_path("assets/cafe/props/" + prop_id + ".png");
}

QImage CafeProp::texture() const {
    // Loaded once per kind, as the engine's resource loader would.
    static std::unordered_map<std::string, QImage> loaded;
    auto it = loaded.find(prop_id);
    if (it != loaded.end()) return it->second;
    QImage picture;
    std::string path = picture_path(prop_id);
    if (!path.empty()) {
        QString file = QString::fromStdString(path);
        if (QFileInfo(file).isFile()) picture.load(file);
        if (!picture.isNull()) picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // A missing or unreadable picture is stored as a null image too, so the disk is not asked
    // again.
    return loaded.emplace(prop_id, picture).first->second;
}

QRectF CafeProp::box() const {
    static std::unordered_map<std::string, QRectF> boxes;
    char buf[32];
    // Shortest text that reads back as the same double, so different scales do not share an entry.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, scale);
    std::string key = prop_id + " " + std::string(buf, end);
    auto it = boxes.find(key);
    if (it != boxes.end()) return it->second;
    QImage picture = texture();
    QRectF box;
    if (!picture.isNull()) {
        // For mug at scale 0.5 the table's (0, 130, 170, 173) becomes (0, 65, 85, 86.5).
        QRect used = PropEdges::used(prop_id, picture.size());
        box = QRectF(used.x() * scale, used.y() * scale, used.width() * scale, used.height() * scale);
    }
    return boxes.emplace(key, box).first->second;
}

const std::map<std::string, QRect>& PropEdges::USED() {
    static const std::map<std::string, QRect> table{
        {"boxes", {0, 0, 280, 329}},         {"candle", {0, 0, 100, 103}},
        {"cat", {0, 0, 232, 104}},           {"cat-tree", {0, 0, 460, 616}},
        {"dice", {0, 0, 132, 138}},          {"dog", {0, 0, 126, 48}},
        {"dog-bed", {0, 4, 150, 42}},        {"goldfish", {0, 0, 200, 199}},
        {"little-lamp", {0, 0, 175, 269}},   {"mug", {0, 130, 170, 173}},
        {"neon_cup", {0, 0, 141, 147}},      {"notebook", {0, 0, 238, 209}},
        {"pack-of-cards", {0, 0, 138, 112}}, {"plant", {0, 0, 165, 204}},
        {"record-player", {0, 0, 325, 242}}, {"rubber-duck", {0, 0, 138, 130}},
        {"snow-globe", {0, 0, 163, 216}},
    };
    return table;
}

QRect PropEdges::used(const std::string& prop_id, QSize picture_size) {
    const auto& table = USED();
    auto it = table.find(prop_id);
    if (it != table.end()) return it->second;
    return QRect(QPoint(0, 0), picture_size);
}

PictureView CafeArea::texture(const QImage& background) const {
    QImage pic = picture.isNull() ? background : picture;
    // A crop with just one side at 0 does not count as uncropped. The crop applies to the
    // background as well when the area has no picture.
    if (pic.isNull() || (crop.width() == 0 && crop.height() == 0)) return {pic, QRectF(pic.rect())};
    return {pic, crop};
}

}  // namespace velloran
