// look_sheet: draws a sample screen in each packaged look, drawn both flat and
// in pixel art, and saves each as a PNG.
//
//   QT_QPA_PLATFORM=offscreen look_sheet [folder]    (default /tmp)
//
// Files: look_<key>_<flat|pixel>.png and look_code_flat.png (the look made
// in code).
#include <QApplication>
#include <QDir>

#include <cstdio>
#include <memory>
#include <string>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "engine/rule_block.h"
#include "kit/dress/dress_button.h"
#include "kit/dress/dress_controls.h"
#include "kit/text/fonts.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"

using namespace velloran;

namespace {

// The parent takes the new label through add_child, and the pointer returned is only for later
// touches, as when build dresses the body text. The position is counted from the parent's corner,
// not the window's.
TextLabel* label(Control* parent, const std::string& text, QPointF at, const QFont& font, const QColor& color) {
    auto* l = new TextLabel(text);
    l->set_font(font);
    l->set_color(color);
    l->set_position(at);
    parent->add_child(l);
    return l;
}

// Shares one path for live and frozen buttons. A given state is shown without any pointer or key,
// which is how a still picture can hold a hovered or pressed button; with no state, the empty
// value is passed on as it is.
StyledButton* button(Control* parent, const TableSkin& look, const std::string& text, const QColor& color,
                     QPointF at, std::optional<StyledButton::State> state = std::nullopt) {
    auto* b = new StyledButton(text);
    parent->add_child(b);
    look.dress_button(b, color);
    b->set_position(at);
    b->set_shown_state(state);
    return b;
}

// Everything sits at fixed places on a 1280 x 720 screen, the size save gives its window, so a
// change to one means a change to the other. The room goes in first and the rest is laid over it.
void build(Control* root, const TableSkin& look) {
    auto* room = new ColorBox(look.room_color);
    room->set_size({1280, 720});
    root->add_child(room);

    // The felt of a plain table (or the drawn playmat), with its rim.
    auto* rim = new ColorBox(look.table_edge_color);
    // The rim stands out 6 on every side of the felt: 250 is 256 - 6, 454 is 460 - 6, 780 is 768 +
    // 12 and 252 is 240 + 12. Move or resize the two together.
    rim->set_position({250, 454});
    rim->set_size({780, 252});
    root->add_child(rim);
    auto* felt = new ColorBox(look.felt_color);
    felt->set_position({256, 460});
    felt->set_size({768, 240});
    auto* weave = new TiledPicture();
    // dress_mat below is handed only the felt and the rim, so the weave goes in as the felt's
    // child under the name TableSkin keeps for it, before that call.
    weave->set_name(TableSkin::WEAVE);
    weave->set_full_rect(true);
    felt->add_child(weave);
    root->add_child(felt);
    look.dress_mat(felt, rim);

    label(root, look.skin_name + (look.pixel_art ? "  (pixel art)" : "  (flat)"), {24, 14},
          look.display_font(34), look.table_color);

    // A panel with a heading and body text.
    auto* panel = new StyledPanel();
    // Keeps the panel at the 400 x 230 set below instead of letting its labels decide the size.
    panel->set_fits_children(false);
    panel->set_position({24, 70});
    panel->set_size({400, 230});
    root->add_child(panel);
    look.dress_panel(panel, look.info_color);
    label(panel, "Trick 3 of 10", {18, 14}, look.display_font(24), look.panel_text_color);
    auto* body = label(panel, "Follow suit if you can. Hearts are trumps.\nHigh card wins: A \u2660  K \u2665  Q \u2666  J \u2663",
                       {18, 54}, look.display_font(17), look.panel_text_color);
    look.dress_text(body);
    // Set again after dress_text, so the body ends in the panel's text color whatever the dressing
    // did to it. The note below keeps what dress_text leaves.
    body->set_color(look.panel_text_color);
    auto* note = label(panel, "\u2713 Saved    \u2715 Not playable yet", {18, 108}, look.display_font(18),
                       look.ready_color);
    look.dress_text(note);
    QColor phases[] = {look.phase_color(RuleBlock::SETUP), look.phase_color(RuleBlock::TABLE),
                       look.phase_color(RuleBlock::PLAYING), look.phase_color(RuleBlock::WINNING),
                       look.phase_color(RuleBlock::SCORING)};
    for (int i = 0; i < 5; ++i) {
        auto* chip = new StyledPanel();
        chip->set_panel(look.panel_style(phases[i], true));
        // Chips are 64 wide and 74 apart, so the fifth starts at 314 and ends at 378, inside the
        // panel's 400. The 18.0 makes the sum a double; a plain int sum inside the braces would be
        // a narrowing error.
        chip->set_position({18.0 + i * 74, 150});
        chip->set_size({64, 56});
        panel->add_child(chip);
    }

    // Buttons in each state.
    label(root, "Buttons", {460, 72}, look.display_font(22), look.panel_text_color);
    using S = StyledButton::State;
    // The first row keeps one color and changes only the state, so the states can be compared; the
    // second row changes the color and leaves the state unset.
    button(root, look, "New game", look.main_button_color, {460, 110});
    button(root, look, "Hovered", look.main_button_color, {640, 110}, S::HOVER);
    button(root, look, "Pressed", look.main_button_color, {800, 110}, S::PRESSED);
    button(root, look, "Can't yet", look.main_button_color, {960, 110}, S::DISABLED);
    button(root, look, "Back", look.second_button_color, {460, 190});
    button(root, look, "\u25b6 Play", look.action_button_color, {600, 190});
    button(root, look, "Menu (Esc)", look.menu_button_color, {760, 190});
    button(root, look, "\u2190", look.walk_button_color, {960, 190});
    auto* chosen = new StyledPanel();
    chosen->set_fits_children(false);
    chosen->set_panel(look.chosen_button_box(look.select_button_color));
    chosen->set_position({1060, 190});
    chosen->set_size({190, 56});
    root->add_child(chosen);
    auto* words = label(chosen, "Chosen", {0, 0}, look.display_font(20), look.button_text_color);
    // Read after set_panel, because the margins belong to the chosen box. The label then fills
    // what they leave: margins of 12 all round would give 166 x 32 out of 190 x 56, with the word
    // centered in it.
    QMarginsF m = chosen->panel().content_margins();
    words->set_alignment(Qt::AlignCenter);
    words->set_position({m.left(), m.top()});
    words->set_size({190 - m.left() - m.right(), 56 - m.top() - m.bottom()});

    // A menu in the look's own menu colours.
    MenuLook colours = look.menu_look();
    auto* menu = new StyledPanel();
    menu->set_fits_children(false);
    menu->set_panel(look.menu_style(colours.edge));
    menu->set_position({990, 290});
    menu->set_size({270, 300});
    root->add_child(menu);
    label(menu, "Menu", {20, 14}, look.display_font(24), look.panel_text_color);
    for (int i = 0; i < 3; ++i) {
        const char* words[] = {"Continue", "Settings", "Sure? Press again"};
        // The third button wears the not-ready color, to show a choice that waits for a second
        // press.
        QColor c = i == 0 ? colours.main : i == 2 ? look.not_ready_color : colours.second;
        auto* b = button(menu, look, words[i], c, {18, 60.0 + i * 76});
        b->set_font_size(i == 2 ? 16 : 20);
        // The width is fixed at 234, which leaves 18 free on both sides of the 270 menu. Only the
        // height comes from least_size, asked after the font size is set so that it fits the final
        // text.
        b->set_size({234, b->least_size().height()});
    }

    // The seat colours and inks.
    label(root, "You 12", {460, 290}, look.display_font(24), look.player_color);
    label(root, "Ada 9", {600, 290}, look.display_font(24), look.opponent_color);
    label(root, "Basil 4", {720, 290}, look.display_font(24), look.message_color);
    int x = 460;
    for (int suit = 0; suit < 8; ++suit) {
        // The place in this list is the suit number handed to ink_for, so the order matters:
        // swapping two marks would show them in each other's ink.
        const char* marks[] = {"\u2663", "\u2666", "\u2665", "\u2660", "R", "B", "Y", "G"};
        auto* card = new StyledPanel();
        card->set_panel(look.card_style(look.card_face, look.card_edge, 2, look.hover_color));
        card->set_fits_children(false);
        card->set_position({double(x), 340});
        card->set_size({56, 80});
        root->add_child(card);
        label(card, marks[suit], {16, 20}, look.display_font(30), look.ink_for(suit));
        // Eight cards 66 apart start at 460 and the last at 922, ending at 978, just short of the
        // menu at 990. A ninth would run under or over it.
        x += 66;
    }
}

// Counts pictures that couldn't be written. save raises it and carries on, so one bad file doesn't
// stop the others, and main turns it into the exit code.
int g_failed = 0;

// Each picture gets a tree and a window of its own, so nothing dressed for one look carries over
// to the next. Events are run once to bring the window up and again after build, so the new
// controls are handled before the capture. The window is declared after the tree it points to and
// is therefore destroyed first.
void save(const TableSkin& look, const std::string& path) {
    SceneTree tree;
    GameWindow window(&tree);
    window.resize(1280, 720);
    window.show();
    QApplication::processEvents();
    build(tree.root(), look);
    QApplication::processEvents();
    QImage shot = window.capture();
    // No format is named, so Qt takes it from the path's ending. A null picture fails here as well
    // and is counted like a file that can't be written.
    if (!shot.save(QString::fromStdString(path))) {
        velloran::report_error("look_sheet: can't write " + path);
        ++g_failed;
    } else
        std::printf("%s\n", path.c_str());
}

}  // namespace

const char* USAGE =
    "Usage: look_sheet [folder]    (default /tmp)\n"
    "Draws a sample screen in each packaged look, flat and in pixel art, and\n"
    "saves each as look_<key>_<flat|pixel>.png in the folder, with\n"
    "look_code_flat.png for the look made in code. Without a display it draws\n"
    "offscreen.";

int main(int argc, char** argv) {
    velloran::tools::CommandLine line = velloran::tools::command_line(argc, argv, USAGE, {}, 1);
    std::string folder = line.arg(0, "/tmp");
    // mkpath also succeeds when the folder is already there, so repeated runs can share one.
    if (!QDir().mkpath(QString::fromStdString(folder)))
        return velloran::tools::failed("Couldn't make the folder " + folder + ".");
    // Has to come before the QApplication, since Qt picks its display platform while that is being
    // built.
    velloran::tools::draw_offscreen_without_display();
    QApplication app(argc, argv);
    Fonts::add_plain_symbols();
    for (const std::string& key : TableSkin::looks()) {
        auto look = TableSkin::load_look(key);
        for (bool pixel : {false, true}) {
            // Works on a copy, so the loaded look stays as it was and both variants start from the
            // same values. pixel_art is set in both, whatever the look itself asks for.
            auto variant = std::make_shared<TableSkin>(*look);
            variant->pixel_art = pixel;
            save(*variant, folder + "/look_" + key + (pixel ? "_pixel" : "_flat") + ".png");
        }
    }
    save(*TableSkin::made_in_code(), folder + "/look_code_flat.png");
    return g_failed ? 1 : 0;
}
