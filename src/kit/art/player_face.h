#pragma once
// The small pixel faces of the people at the café table and of the player,
// and the one-letter seat tokens shown in their place when the look has no
// faces. A face is 24 x 24 art pixels drawn from a FaceParts record. All
// operations are class-level; the only state is the texture cache and the
// player's face in the settings file. Main thread only.
#include <QColor>
#include <QImage>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/config_file.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_style.h"
#include "kit/pixel/pixel_box.h"
#include "platform/control.h"

namespace velloran {

class SceneTree;
class TableSkin;
class TextLabel;

// A seat's letter token: a box of the seat colour with one capital letter
// centred in it. Its size is fixed by its maker; the letter never grows it.
class FaceToken : public Control {
public:
    explicit FaceToken(Control* parent = nullptr);
    const StyleBox& box() const { return _box; }
    void set_box(const StyleBox& box);
    TextLabel* letter() const { return _letter; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    StyleBox _box;
    TextLabel* _letter;
};

// One face: an option name for each of the seven part kinds (a person), or
// the computer's monitor (computer set, every part empty).
struct FaceParts {
    bool computer = false;
    std::string skin;
    std::string hair;
    std::string hair_color;
    std::string shirt;
    std::string top;
    std::string on_head;
    std::string on_face;

    static FaceParts the_computer();

    // The option of a kind by its name ("skin" ... "on_face"); "" for another name.
    const std::string& part(std::string_view kind) const;
    // Sets the option of a kind; another name changes nothing.
    void set_part(std::string_view kind, std::string option);
    // "computer", or the seven options in kind order joined by "/".
    std::string key() const;
    // The stored form: a record of the seven kinds' texts, in kind order
    // (the computer form gives {"computer": true}).
    ConfigRecord to_saved() const;
    // The person form as plain texts, kind to option.
    std::map<std::string, std::string> to_texts() const;

    bool operator==(const FaceParts&) const = default;
};

// An opaque colour from 8-bit channels.
constexpr ColorF face_rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1.0}; }

class PlayerFace {
public:
    PlayerFace() = delete;

    static constexpr int SIZE = 24;
    static constexpr int SCALE = 2;
    static constexpr int ROOM = SIZE * SCALE + 8;
    static constexpr int TOKEN = 24;
    static constexpr int TOKEN_BIG = 40;
    static constexpr const char* MY_FACE_GROUP = "my_face";
    static constexpr const char* YOU = "You";
    static constexpr const char* COMPUTER = "Computer";
    // The name of every control view() makes.
    static constexpr const char* VIEW_NAME = "Face";

    // The part kinds, in their fixed order.
    static constexpr std::array<const char*, 7> KINDS{"skin", "hair", "hair_color", "shirt",
                                                      "top", "on_head", "on_face"};

    // One option of a kind; colour kinds give a shade and a light colour.
    struct Option {
        std::string name;
        QColor shade;
        QColor light;
    };
    struct Kind {
        std::string name;
        std::string label;  // on the face page
        bool colored;
        std::vector<Option> options;
    };
    // Every kind with its options, in KINDS order.
    static const std::vector<Kind>& PARTS();
    // The kind of that name, or null.
    static const Kind* kind(std::string_view name);
    // The option of a kind, or null when it's not one of that kind's options.
    static const Option* option(std::string_view kind, std::string_view name);

    // The fixed faces by name ("You" is the default player face).
    static const std::vector<std::pair<std::string, FaceParts>>& CAST();
    static const FaceParts& default_face();

    // Fixed colours.
    static constexpr ColorF OUTLINE = face_rgb(36, 18, 14);
    static constexpr ColorF MOUTH = face_rgb(150, 50, 50);
    static constexpr ColorF TEETH = face_rgb(250, 246, 232);
    static constexpr ColorF BLUSH = face_rgb(236, 130, 120);
    static constexpr ColorF GOLD = face_rgb(224, 160, 40);
    static constexpr ColorF CREAM = face_rgb(240, 226, 184);
    static constexpr ColorF GLASS = face_rgb(206, 226, 240);
    static constexpr ColorF GREY_DARK = face_rgb(80, 80, 92);
    static constexpr ColorF GREY_LIGHT = face_rgb(150, 150, 164);
    static constexpr ColorF SCREEN = face_rgb(20, 40, 30);
    static constexpr ColorF SCREEN_GLOW = face_rgb(90, 230, 130);

    // "You" gives mine(), a cast name its cast face, any other name a face
    // picked from the name's hash.
    static FaceParts face_of(const std::string& name);
    // The option names of a kind, in order (empty for an unknown kind).
    static std::vector<std::string> options(std::string_view kind);
    // The player's face from the setting "player_face".
    static FaceParts mine();
    // The default player face with each kind whose saved value is one of
    // that kind's options taking it. Anything but a record gives the default.
    static FaceParts from_saved(const ConfigValue& saved);
    static FaceParts from_saved(const std::map<std::string, std::string>& saved);
    // Saves the seven kinds of a person face as the player's face and puts
    // it on every picture of the group "my_face" (of `tree`, or the current
    // tree when null). False when the setting couldn't be saved.
    static bool make_mine(const FaceParts& face, SceneTree* tree = nullptr);

    // The cached 24 x 24 texture of a face.
    static Texture texture(const FaceParts& face);
    // A newly drawn 24 x 24 face (RGBA8888).
    static QImage image(const FaceParts& face);
    // The same with a grin.
    static QImage grinning(const FaceParts& face);

    // 48 when the look shows faces, else the token's side.
    static int side(const TableSkin& look, bool big = false);
    // A control named "Face" that ignores the mouse: the face picture of the
    // name at 48 x 48, or a letter token tinted with the colour.
    static Control* view(const std::string& name, const QColor& color, const TableSkin& look, bool big = false);
    // Colours a letter token for a seat colour; a face picture is left alone.
    static void tint(Control* face, const QColor& color, const TableSkin& look);

    // The hash a name's face is picked from: the same number for the same
    // text on every run and platform, never negative.
    static uint32_t name_hash(std::string_view name);
    // The face picked from a hash.
    static FaceParts picked(uint32_t hash);

    // Textures drawn so far (for checks on memory).
    static size_t cached_count();

private:
    static QImage _drawn(const FaceParts& face, bool grin);
};

}  // namespace velloran
