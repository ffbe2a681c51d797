// card_sheet: renders a contact sheet of the card art offscreen into one PNG:
// each packaged look's deck face up, backs in the player's colours, a court
// card greyed and ghosted, a card in each state, a sticker of every picture
// and tint, and every burst caught mid-flight.
//
//   QT_QPA_PLATFORM=offscreen card_sheet [file]    (default /tmp/card_sheet.png)
//
// Settings go to a private temporary file, so the player's own are untouched.
#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "engine/card.h"
#include "engine/stamp.h"
#include "kit/cards/card_art.h"
#include "kit/cards/card_view.h"
#include "kit/text/fonts.h"
#include "kit/cards/stamp_burst.h"
#include "kit/cards/stamp_sticker.h"
#include "kit/look/table_skin.h"
#include "platform/controls.h"
#include "platform/scene_tree.h"
#include "records/resource_text.h"

using namespace velloran;

namespace {

// Draws one long picture by stacking sections down a single root control and saving it as an image
// file. main() builds the two looks, then passes a running y through deck(), backs(), states(),
// stamps() and bursts(). Each of these places its own controls below the y it receives and returns
// the y where the next may begin, so sections can be reordered or added without moving the others
// by hand. The final y fixes the sheet's height, and the scene is painted only after that. Card
// back choices are global settings, which backs() changes and then puts back to the defaults.
constexpr int SHEET_W = 1420;
constexpr double STEP = 96;  // one card and a gap
const QColor BG(0x26, 0x24, 0x30);
const QColor INK(0xf0, 0xea, 0xd8);

// Returns the label so that callers can give it a fixed size, as the captions in states() and
// backs() do. It reads the application font, so the QApplication must already exist.
TextLabel* heading(Control* parent, const std::string& text, QPointF at, int size = 22) {
    auto* l = new TextLabel(text);
    QFont f = QApplication::font();
    f.setPixelSize(size);
    f.setBold(true);
    l->set_font(f);
    l->set_color(INK);
    l->set_position(at);
    parent->add_child(l);
    return l;
}

CardView* card(Control* parent, const std::shared_ptr<const TableSkin>& look, CardPtr c, QPointF at,
               bool face_up = true, const StampRecord& stamp = {}) {
    auto* v = new CardView();
    // The stamp is assigned before setup(), so it is already in place when setup() runs. The card
    // pointer is moved in, so c is empty after the next line.
    v->stamp = stamp;
    v->setup(std::move(c), face_up, look);
    v->set_position(at);
    parent->add_child(v);
    return v;
}

// A look with the packaged portraits switched on (the shipped file may name none yet).
std::shared_ptr<const TableSkin> with_courts(const std::shared_ptr<const TableSkin>& look, const std::string& courts) {
    // A look whose card design is not a record has nowhere to put a portrait set, so the caller
    // gets the same pointer back.
    if (!look->card_design.is_record()) return look;
    // The loaded look is shared and const, so the change goes into a new TableSkin. A portrait set
    // the look already names is kept; the courts argument only fills an empty one.
    auto copy = std::make_shared<TableSkin>(*look);
    if (copy->card_design.get("courts").as_text().empty()) copy->card_design.set("courts", courts);
    return copy;
}

// Lays out one row of thirteen cards per suit, then one row of colour and number cards. With four
// suits and y = 16, the suit rows start at 50, 184, 318 and 452, the extra row at 586, and 730 is
// returned.
double deck(Control* root, const std::shared_ptr<const TableSkin>& look, const std::string& title, double y) {
    heading(root, title, {20, y});
    y += 34;
    for (int suit : Card::STANDARD_SUITS) {
        // Rank 2 sits at x = 20 and rank 14 at 20 + 12 * 96 = 1172, which leaves the row well
        // inside the sheet's width.
        for (int rank = 2; rank <= 14; ++rank) card(root, look, Card::make(suit, rank), {20 + (rank - 2) * STEP, y});
        y += 134;
    }
    // Colour and number cards.
    double x = 20;
    for (int color : Card::COLORS) {
        // Red gets 7, blue 12, yellow 1 and whatever colour remains 3, so the row mixes one- and
        // two-digit numbers.
        card(root, look, Card::make(color, color == Card::RED ? 7 : color == Card::BLUE ? 12 : color == Card::YELLOW ? 1 : 3),
             {x, y});
        x += STEP;
    }
    for (int rank : {1, 5, 10, 14}) {
        card(root, look, Card::make(Card::NO_SUIT, rank), {x, y});
        x += STEP;
    }
    return y + 144;
}

// Shows one card per entry of the table below, each in its own holder with a caption above. The
// kind number ties an entry to its case in the switch, so a new state needs both; kinds 0, 9 and
// 12 need no case because the card's construction already sets them apart.
double states(Control* root, const std::shared_ptr<const TableSkin>& look, const std::string& title, double y,
              Control* layer) {
    heading(root, title, {20, y});
    y += 34;
    struct Shown {
        const char* name;
        int kind;
    };
    const Shown shown[] = {{"normal", 0},   {"hover", 1},    {"pressed", 2},  {"can't play", 3}, {"in play", 4},
                           {"selected", 5}, {"received", 6}, {"glowing", 7},  {"lifted", 8},      {"back", 9},
                           {"grey court", 10}, {"ghost court", 11}, {"stamped", 12}};
    double x = 20;
    for (const Shown& s : shown) {
        // Kinds 10 and 11 use a heart of rank 13, so greying and ghosting are seen on a court
        // card; all the others share one spade so that only the state differs.
        CardPtr c = s.kind >= 10 && s.kind <= 11 ? Card::make(Card::HEARTS, 13) : Card::make(Card::SPADES, 12);
        StampRecord st = s.kind == 12 ? StampRecord::of_pair(Stamp::BOLT, Stamp::YELLOW) : StampRecord{};
        // A holder per card so the lift and selection positions show.
        auto* holder = new Control();
        holder->set_position({x, y + 22});
        holder->set_size({88, 140});
        root->add_child(holder);
        CardView* v = card(holder, look, c, {0, 0}, s.kind != 9, st);
        // Hand cards rest LIFT low; the lifted one stands at 0, the selected one above it.
        if (s.kind != 9) v->make_liftable();
        switch (s.kind) {
            case 1: v->set_shown_state(CardView::State::HOVER); break;
            case 2: v->set_shown_state(CardView::State::PRESSED); break;
            case 3: v->set_playable(false); break;
            case 4: v->show_in_play(look->winning_color); break;
            case 5: v->show_selected(look->player_color); break;
            case 6: v->show_received(look->ready_color); break;
            case 7: v->glow_for(QColor(0xff, 0xd2, 0x3f), 60); break;
            // Moves the card to the top of its holder before setting the hover state, so this
            // entry differs from plain "hover" by its position.
            case 8: v->set_position({0, 0}); v->set_shown_state(CardView::State::HOVER); break;
            case 10: v->set_playable(false); break;
            case 11: v->show_as_ghost(); break;
            default: break;
        }
        auto* l = heading(root, s.name, {x, y}, 13);
        l->set_size({88, 18});
        // Cards are 106 apart here, wider than STEP. The thirteenth holder starts at 20 + 12 * 106
        // = 1292 and ends at 1380, so a fourteenth entry would run past the 1420 sheet.
        x += STEP + 10;
    }
    (void)layer;
    return y + 22 + 150;
}

double backs(Control* root, const std::shared_ptr<const TableSkin>& pixel, const std::shared_ptr<const TableSkin>& plain,
             double y) {
    heading(root, "Backs: the player's back and neon choices, then the plain look's back", {20, y});
    y += 34;
    double x = 20;
    const std::pair<const char*, const char*> choices[] = {{"blue", "yellow"}, {"red", "cyan"},   {"green", "pink"},
                                                           {"yellow", "blue"}, {"cyan", "purple"}, {"pink", "green"},
                                                           {"purple", "red"},  {"bogus", "bogus"}};
    // The card takes its colours from global settings, so each pair is stored and announced
    // through player_colors_changed() before its card is made. The "bogus" pair shows what is
    // drawn for names that are not real choices.
    for (const auto& [b, n] : choices) {
        VelloranSettings::set_setting(VelloranSettings::CARD_BACK, std::string(b));
        VelloranSettings::set_setting(VelloranSettings::CARD_NEON, std::string(n));
        CardDesign::player_colors_changed();
        card(root, pixel, Card::make(Card::SPADES, 2), {x, y}, false);
        auto* l = heading(root, std::string(b) + "/" + n, {x, y + 128}, 12);
        l->set_size({90, 16});
        x += STEP + 8;
    }
    // The defaults are restored and announced again, so the sections that follow don't inherit the
    // last pair tried.
    VelloranSettings::set_setting(VelloranSettings::CARD_BACK, std::string(CardDesign::DEFAULT_BACK));
    VelloranSettings::set_setting(VelloranSettings::CARD_NEON, std::string(CardDesign::DEFAULT_NEON));
    CardDesign::player_colors_changed();
    card(root, plain, Card::make(Card::SPADES, 2), {x + 20, y}, false);
    // Raw portraits at 4x, as packaged.
    double px0 = x + 20 + STEP + 20;
    heading(root, "portraits as painted", {px0, y - 30}, 13);
    int i = 0;
    for (const char* r : {"K", "Q", "J"})
        for (const char* s : {"hearts", "clubs"}) {
            // Three ranks by two suits would give six portraits, but the count stops at five,
            // leaving out the jack of clubs. The last one starts at 988 + 4 * 78 = 1300 and ends
            // at 1372, inside the sheet.
            if (i >= 5) break;
            QImage img(QString::fromStdString(
                velloran::data_path(std::string("assets/cards/courts/neon_cafe/") + r + "_" + s + ".png")));
            // QImage::scaled() uses fast, unsmoothed scaling by default, which keeps the pixels'
            // edges sharp.
            auto* pic = new PictureBox(QPixmap::fromImage(img.scaled(img.size() * 3)));
            pic->set_fit(PictureBox::Fit::NATURAL);
            pic->set_position({px0 + (i % 6) * 78, y});
            pic->set_size({72, 132});
            root->add_child(pic);
            ++i;
        }
    return y + 160;
}

double stamps(Control* root, double y) {
    heading(root, "Stamps: every picture (across) in every tint (down); enlargements 1, 2, 3, 4; plain icons", {20, y});
    y += 34;
    for (int t = 1; t <= Stamp::TINT_COUNT; ++t) {
        // Only the colour is wanted, so picture 1 serves for looking up every tint.
        QColor c = StampRecord::of_pair(1, t).color;
        for (int p = 1; p <= Stamp::PICTURE_COUNT; ++p) {
            auto* pic = new PictureBox(QPixmap::fromImage(StampSticker::sticker(p, c)));
            pic->set_fit(PictureBox::Fit::NATURAL);
            pic->set_size({32, 32});
            pic->set_position({20 + (p - 1) * 40.0, y + (t - 1) * 40.0});
            root->add_child(pic);
        }
    }
    // The column at 520 clears a grid of twelve pictures, whose last sticker spans 460 to 492. The
    // enlargements and the icons beneath them both start here.
    double x = 520;
    for (int e = 1; e <= 4; ++e) {
        auto* pic = new PictureBox(QPixmap::fromImage(StampSticker::sticker(Stamp::HEART, QColor(0xff, 0x4f, 0xb8), e)));
        pic->set_fit(PictureBox::Fit::NATURAL);
        pic->set_size({16.0 * e, 16.0 * e});
        pic->set_position({x, y});
        root->add_child(pic);
        x += 16.0 * e + 14;
    }
    x = 520;
    for (int w = 0; w <= 2; ++w) {
        // Stamp ids start at 1 while ART() is indexed from 0, hence the subtraction.
        Texture icon = StampSticker::plain_icon(StampSticker::ART()[size_t(Stamp::STAR - 1)], QColor(0xff, 0xd2, 0x3f),
                                                QColor(0x20, 0x10, 0x30), w);
        auto* pic = new PictureBox(QPixmap::fromImage(icon.scaled(icon.size() * 4)));
        pic->set_fit(PictureBox::Fit::NATURAL);
        pic->set_size(QSizeF(icon.size() * 4));
        // The largest enlargement is 64 high, so an offset of 90 keeps the icons below that row.
        pic->set_position({x, y + 90});
        root->add_child(pic);
        x += icon.width() * 4 + 16;
    }
    // The height allows for eight tint rows of 40. A ninth would reach into the heading of the
    // next section.
    return y + 8 * 40 + 10;
}

// Draws three rows of twelve stamped cards, each with its burst frozen at one moment: 0.30 and
// 0.50 for the first look, 0.45 for the second.
double bursts(Control* root, const std::shared_ptr<const TableSkin>& pixel, const std::shared_ptr<const TableSkin>& plain,
              double y) {
    heading(root, "Bursts mid-flight: loud (pixel look) at 0.30 and 0.50, then calm (plain look) at 0.45", {20, y});
    y += 40;
    auto* layer = new Control();
    // The layer sits at the origin, so it shares root's coordinates, and its height is measured
    // from the top of the sheet down to the end of the last row.
    layer->set_position({0, 0});
    layer->set_size({SHEET_W, y + 3 * 300});
    int i = 0;
    for (int row = 0; row < 3; ++row) {
        double at = row == 0 ? 0.3 : row == 1 ? 0.5 : 0.45;
        const auto& look = row < 2 ? pixel : plain;
        for (int p = 1; p <= 12; ++p) {
            double x = 24 + (p - 1) * 116.0;
            // Each row is 300 high with the card 170 down, which leaves space above it for the
            // burst. Card 3 of the second row lands at x = 256 and y + 470.
            double top = y + row * 300.0 + 170;
            // Tints run from 1 to 8 and shift by one per row: picture 7 gets tint 8 in the first
            // row and tint 1 in the second. The rank below stays within 2 to 10 in the same way,
            // so no court card appears.
            int tint = 1 + (p + row) % 8;
            CardView* v = card(root, look, Card::make(Card::HEARTS, 2 + (p % 9)), {x, top},
                               true, StampRecord::of_pair(p, tint));
            // The last argument is true only for the third row and picks the calm form. pose()
            // then sets the burst to the chosen moment directly, without waiting for time to pass.
            StampBurst* b = StampBurst::start(StampSticker::effect_of(p), v, layer, row == 2);
            b->pose(at);
            ++i;
        }
    }
    // Added after all the cards, so the bursts come later than them among root's children.
    root->add_child(layer);
    return y + 3 * 300;
}

}  // namespace

const char* USAGE =
    "Usage: card_sheet [file]    (default /tmp/card_sheet.png)\n"
    "Renders a contact sheet of the card art (each look's deck, backs, states,\n"
    "stickers and bursts) into one PNG. Without a display it draws offscreen.";

int main(int argc, char** argv) {
    velloran::tools::CommandLine line = velloran::tools::command_line(argc, argv, USAGE, {}, 1);
    std::string out = line.arg(0, "/tmp/card_sheet.png");
    // Must come before the QApplication, because Qt picks its display platform when that object is
    // constructed.
    velloran::tools::draw_offscreen_without_display();
    QApplication app(argc, argv);
    QTemporaryDir settings_dir;
    // Set before anything reads or writes a setting, since backs() stores card colours. The
    // directory is deleted when settings_dir goes out of scope, so it has to live until main()
    // ends.
    VelloranSettings::path = (settings_dir.path() + "/settings.cfg").toStdString();
    Fonts::add_plain_symbols();

    auto neon = with_courts(TableSkin::load_look("neon_cafe"), "neon_cafe");
    auto classic = TableSkin::load_look("classic");

    SceneTree tree;
    auto* root = new ColorBox(BG);
    tree.root()->add_child(root);
    double y = 16;
    y = deck(root, neon, "Neon Café deck, face up (pixel art, portraits recoloured per suit)", y);
    y = deck(root, classic, "Classic deck, face up (plain cards)", y);
    y = backs(root, neon, classic, y);
    y = states(root, neon, "States, pixel art: court greyed and ghosted at the right", y, nullptr);
    y = states(root, classic, "States, plain cards", y, nullptr);
    y = stamps(root, y);
    y = bursts(root, neon, classic, y);
    int height = int(y + 20);
    // Root can only be sized now, because the height is known once every section has been placed.
    root->set_size({double(SHEET_W), double(height)});
    tree.clock().step(1.0 / 60);

    QImage sheet(SHEET_W, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is filled before painting.
    sheet.fill(BG);
    QPainter painter(&sheet);
    // Source and target rectangles are equal, so one scene unit becomes one pixel and nothing is
    // rescaled.
    tree.scene()->render(&painter, QRectF(0, 0, SHEET_W, height), QRectF(0, 0, SHEET_W, height));
    // Painting has to be finished before the image is saved.
    painter.end();
    // Qt chooses the format from the file name's suffix, so a name without a known one fails here
    // just as an unwritable path does, and the exit code is 1.
    if (!sheet.save(QString::fromStdString(out))) {
        velloran::report_error("card_sheet: can't write " + out);
        return 1;
    }
    std::printf("%s (%d x %d)\n", out.c_str(), SHEET_W, height);
    return 0;
}
