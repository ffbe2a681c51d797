// The wall as the player walks up to it: the pets' homes, the trophy board
// and shelf, the clicks that open the close-ups, and what survives a restart.
#include <gtest/gtest.h>

#include <QGraphicsItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <functional>

#include <map>
#include <set>

#include "kit/dress/dress_button.h"
#include "platform/controls.h"
#include "screens/shop/cafe_fixture.h"
#include "screens/wall/air_in_the_light.h"
#include "screens/wall/pets/cat.h"
#include "screens/wall/pets/dog.h"
#include "screens/wall/staged_photo.h"
#include "screens/wall/trophy_art.h"
#include "screens/wall/wall_close_up.h"
#include "screens/wall/wall_trophies.h"

namespace velloran {
namespace {

using testing::CafeTest;

class WallTest : public CafeTest {
protected:
    std::vector<QPointF> corners() const {
        std::vector<QPointF> out;
        for (PictureBox* s : wall->stands()) out.push_back(s->position());
        return out;
    }
    std::vector<std::string> ids(const std::vector<StagedPhoto*>& photos) const {
        std::vector<std::string> out;
        for (StagedPhoto* p : photos) out.push_back(p->trophy_id());
        return out;
    }
    static std::vector<std::string> every_trophy() {
        std::vector<std::string> all;
        for (const auto& t : Trophies::ALL()) all.push_back(t.id);
        return all;
    }
};

TEST_F(WallTest, HomesLineUpLeftwardsAndTheBoardAndShelfHangWhereThePaintingHasRoom) {
    struct Case {
        const char* name;
        bool painted;
        std::vector<QPointF> homes;
        QPointF shelf;
    };
    const Case cases[] = {
        {"cat trees on the painted wall", true, {{938, 335}, {720, 335}, {502, 335}, {284, 335}, {66, 335}}, {1066, 233}},
        {"dog beds on a plain wall", false, {{847, 620}, {677, 620}, {507, 620}, {337, 620}, {167, 620}}, {799, 215}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ledger({{"cat-tree", 7}, {"dog-bed", 7}, {"cat", 2}, {"dog", 2}});
        make(c.painted ? neon() : classic(), "wall");
        EXPECT_EQ(corners(), c.homes);
        EXPECT_EQ(wall->trophies()->board_box().topLeft(), QPointF(363, 25));
        EXPECT_EQ(wall->trophies()->board_box().size(), QSizeF(380, 224));
        EXPECT_EQ(wall->trophies()->shelf()->position(), c.shelf);
        EXPECT_EQ(wall->stand()->name(), "Stand");
        EXPECT_EQ(wall->stands().back()->name(), "Stand5");
        // Only the plain wall has its dark floor band; only trees cast shadows.
        EXPECT_EQ(wall->floor_band()->isVisible(), !c.painted);
        EXPECT_EQ(wall->tree_shadows().size(), c.painted ? 10u : 0u);
        // Dust drifts in the light of the painted wall only.
        EXPECT_EQ(wall->air()->isVisible(), c.painted);
        auto prop = RoomDressing::prop_on(wall->stands()[1]);
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->key(), std::string(c.painted ? "cat" : "dog") + "#2");
        unmake();
    }
}

// The classic look's wall is plain wall and floor wherever its pieces stand,
// at either screen size: the board and the cup shelf hang on bare wallpaper
// and the dogs' beds lie on bare boards, not over the room's bar, shelves,
// windows or card table. Under each piece, the café picture as the view
// shows it holds only the few flat shades of a plain wall or floor; any
// furniture there shows many.
TEST_F(WallTest, InTheClassicLookEveryWallPieceStandsOnPlainWallOrFloor) {
    constexpr int MOST_SHADES = 6;
    // The painting's pixels under a rectangle of the scene, as the view shows it.
    auto shades_under = [this](QRectF scene) {
        CafePicture* cafe = view->picture();
        const PictureView& shown = cafe->view();
        QRectF on = cafe->mapRectFromScene(scene), fit = cafe->picture_rect();
        double per = shown.region.width() / fit.width();
        QRectF painted(shown.region.topLeft() + (on.topLeft() - fit.topLeft()) * per, on.size() * per);
        QRect cut = painted.toAlignedRect().intersected(shown.region.toAlignedRect());
        std::set<QRgb> seen;
        for (int y = cut.top(); y <= cut.bottom(); ++y)
            for (int x = cut.left(); x <= cut.right(); ++x) seen.insert(shown.picture.pixel(x, y));
        return seen.size();
    };
    for (QSize screen : {QSize(1280, 720), QSize(960, 560)}) {
        SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()));
        resize_to(screen);
        ledger({{"dog-bed", 5}, {"dog", 2}}, 0, rows_of({"first-win"}));
        make(classic(), "wall");
        ASSERT_FALSE(Wall::has_painting(*look));
        ASSERT_EQ(view->picture()->meta(RoomDressing::AREA).toString(), "wall");
        std::vector<std::pair<std::string, QRectF>> pieces{
            {"the board", wall->mapRectToScene(wall->trophies()->board_box())},
            {"the cup shelf", wall->mapRectToScene(wall->trophies()->cup_box())},
        };
        ASSERT_EQ(wall->stands().size(), 5u);
        for (PictureBox* bed : wall->stands()) pieces.push_back({bed->name(), bed->mapRectToScene(bed->rect())});
        for (const auto& [name, rect] : pieces)
            EXPECT_LE(shades_under(rect), size_t(MOST_SHADES)) << name << " stands over furniture";
        unmake();
    }
}

// Where a control and what it holds are drawn, over the scene's first
// size.width() x size.height() pixels: the pixels at least half opaque, so
// faint shadows and glows count as wall.
QImage drawn_alone(QGraphicsItem* piece, QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    std::function<void(QGraphicsItem*)> draw = [&](QGraphicsItem* item) {
        if (!item->isVisible()) return;
        const QList<QGraphicsItem*> kids = item->childItems();
        for (QGraphicsItem* kid : kids)
            if (kid->flags() & QGraphicsItem::ItemStacksBehindParent) draw(kid);
        painter.setTransform(item->sceneTransform());
        painter.setOpacity(item->effectiveOpacity());
        option.exposedRect = item->boundingRect();
        item->paint(&painter, &option, nullptr);
        for (QGraphicsItem* kid : kids)
            if (!(kid->flags() & QGraphicsItem::ItemStacksBehindParent)) draw(kid);
    };
    draw(piece);
    painter.end();
    QImage mask(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) mask.scanLine(y)[x] = qAlpha(image.pixel(x, y)) >= 128 ? 255 : 0;
    return mask;
}

QImage filled(QRectF rect, QSize size) {
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QRect r = rect.toAlignedRect().intersected(mask.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) mask.scanLine(y)[x] = 255;
    return mask;
}

int overlap(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *p = a.constScanLine(y), *q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) n += p[x] && q[x];
    }
    return n;
}

// The wall light's shade and bracket on the neon wall painting, in its pixels.
constexpr QRectF NEON_LAMP{1413, 264, 57, 48};

// Each piece of the wall has room of its own at either screen size in either
// look: the board, the cup shelf with the room over it where the cup stands,
// the painted wall light, every home and every pet. No two cover each other,
// a pet lying on its own home aside. And the board the painting holds for the
// real one (seen alone while the real one waits on arrival) never shows
// around it: the painting's pixels in a band just outside the real board are
// bare wallpaper, plum, with none of the frame's brown wood.
TEST_F(WallTest, EveryWallPieceHasRoomOfItsOwnAndTheRealBoardCoversThePaintedOne) {
    for (bool painted : {true, false})
        for (QSize screen : {QSize(1280, 720), QSize(960, 560)}) {
            SCOPED_TRACE(std::string(painted ? "neon " : "classic ") + std::to_string(screen.width()) + "x" +
                         std::to_string(screen.height()));
            resize_to(screen);
            ledger({{"cat-tree", 5}, {"cat", 5}, {"dog-bed", 5}, {"dog", 5}}, 0, rows_of({"first-win"}));
            make(painted ? neon() : classic(), "wall");
            run(0.5);
            ASSERT_EQ(Wall::has_painting(*look), painted);
            ASSERT_EQ(wall->stands().size(), 5u);
            ASSERT_EQ(wall->pets().size(), 5u);
            CafePicture* cafe = view->picture();
            const PictureView& shown = cafe->view();
            const QRectF fit = cafe->picture_rect();
            const double per = shown.region.width() / fit.width();
            // A rectangle on the shown picture, in the scene.
            auto on_scene = [&](QRectF on_picture) {
                QRectF in_cafe(fit.topLeft() + (on_picture.topLeft() - shown.region.topLeft()) / per,
                               on_picture.size() / per);
                return cafe->mapRectToScene(in_cafe);
            };
            struct Piece {
                std::string name;
                QImage mask;
                int home = -1;  // the home a pet lies on
            };
            std::vector<Piece> pieces;
            QRectF board = wall->mapRectToScene(wall->trophies()->board_box());
            QImage board_mask = drawn_alone(wall->trophies()->board(), screen);
            QImage board_rect = filled(board, screen);
            for (int y = 0; y < screen.height(); ++y)
                for (int x = 0; x < screen.width(); ++x) board_mask.scanLine(y)[x] |= board_rect.scanLine(y)[x];
            pieces.push_back({"the board", board_mask});
            pieces.push_back({"the cup shelf", filled(wall->mapRectToScene(wall->trophies()->cup_box()), screen)});
            if (painted) pieces.push_back({"the wall light", filled(on_scene(NEON_LAMP), screen)});
            for (size_t i = 0; i < 5; ++i) {
                pieces.push_back({wall->stands()[i]->name(), drawn_alone(wall->stands()[i], screen)});
                pieces.push_back({"pet " + std::to_string(i + 1), drawn_alone(wall->pets()[i], screen), int(i)});
            }
            for (size_t a = 0; a < pieces.size(); ++a) {
                EXPECT_GT(overlap(pieces[a].mask, pieces[a].mask), 0) << pieces[a].name << " is not drawn";
                for (size_t b = a + 1; b < pieces.size(); ++b) {
                    bool own_home = pieces[b].home >= 0 && pieces[a].name == wall->stands()[size_t(pieces[b].home)]->name();
                    if (own_home) continue;
                    EXPECT_EQ(overlap(pieces[a].mask, pieces[b].mask), 0)
                        << pieces[a].name << " and " << pieces[b].name << " cover each other";
                }
            }
            if (painted) {
                // The lamp is where the painting says: its shade is bright.
                QRect lamp = NEON_LAMP.toRect();
                QColor shade = shown.picture.pixelColor(lamp.center().x(), lamp.top() + 6);
                EXPECT_GT(shade.lightness(), 150) << "no lamp painted at the lamp's box";
                // The painting's pixels in a band 8 px wide just outside the real board.
                QRectF outside = board.adjusted(-8, -8, 8, 8);
                QRectF in_cafe = cafe->mapRectFromScene(outside);
                QRectF on_picture(shown.region.topLeft() + (in_cafe.topLeft() - fit.topLeft()) * per,
                                  in_cafe.size() * per);
                QRectF inner_cafe = cafe->mapRectFromScene(board);
                QRectF inner(shown.region.topLeft() + (inner_cafe.topLeft() - fit.topLeft()) * per,
                             inner_cafe.size() * per);
                QRect cut = on_picture.toAlignedRect().intersected(shown.picture.rect());
                QRect hole = inner.toRect();
                int wood = 0;
                for (int y = cut.top(); y <= cut.bottom(); ++y)
                    for (int x = cut.left(); x <= cut.right(); ++x) {
                        if (hole.contains(x, y)) continue;
                        QColor c = shown.picture.pixelColor(x, y);
                        wood += c.blue() < c.green();
                    }
                EXPECT_EQ(wood, 0) << "the painted board shows around the real one";
            }
            // However large the pets show, a click just inside one plays with it.
            DeskItem* pet = wall->pets()[0];
            QRectF hit = painted ? qobject_cast<Cat*>(pet)->hit_box() : qobject_cast<Dog*>(pet)->hit_box();
            const std::string played = PlaytestLog::entry("00:00:00", "wall", painted ? "cat clicked" : "dog clicked").substr(8);
            auto times_played = [&] {
                std::string log = PlaytestLog::tail(400) + "\n";
                int n = 0;
                for (size_t at = log.find(played); at != std::string::npos; at = log.find(played, at + 1)) ++n;
                return n;
            };
            const int before = times_played();
            click_at(pet->mapToScene(hit.topLeft() + QPointF(3, 3)));
            EXPECT_EQ(times_played(), before + 1) << "the click missed the pet";
            EXPECT_EQ(wall->close_up(), nullptr);
            unmake();
        }
}

// The cat the shop sells is the cat that sits on the wall: the shop tile's
// picture and the wall's cat, as drawn, share their fur colour.
TEST_F(WallTest, TheShopsCatIsTheWallsCat) {
    ledger({{"cat-tree", 1}, {"cat", 1}});
    // The colour most pixels of a picture have, among its opaque ones.
    auto fur_of = [](const QImage& picture) {
        std::map<QRgb, int> seen;
        QImage image = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255) ++seen[image.pixel(x, y)];
        QRgb most = 0;
        int count = 0;
        for (const auto& [c, n] : seen)
            if (n > count) most = c, count = n;
        return QColor(most);
    };
    make(neon(), "shop");
    ShopTile* tile = shop->tile("cat");
    ASSERT_NE(tile, nullptr);
    ASSERT_NE(tile->shown, nullptr);
    const QColor sold = fur_of(tile->shown->pixmap().toImage());
    go("wall");
    run(0.5);
    ASSERT_EQ(wall->pets().size(), 1u);
    auto* cat = qobject_cast<Cat*>(wall->pets()[0]);
    ASSERT_NE(cat, nullptr);
    QRectF body = cat->mapRectToScene(cat->hit_box());
    QImage drawn(body.size().toSize(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        tree.scene()->render(&painter, QRectF(drawn.rect()), body);
    }
    const QColor sitting = fur_of(drawn);
    EXPECT_LT(std::abs(sold.red() - sitting.red()) + std::abs(sold.green() - sitting.green()) +
                  std::abs(sold.blue() - sitting.blue()),
              48)
        << "the shop's cat " << sold.name().toStdString() << ", the wall's " << sitting.name().toStdString();
}

TEST_F(WallTest, PetsNeedAHomeAndEachCopyKeepsItsOwnClock) {
    ledger({{"cat-tree", 2}, {"cat", 3}});
    make(neon(), "wall");
    ASSERT_EQ(wall->stands().size(), 2u);
    ASSERT_EQ(wall->pets().size(), 2u);
    EXPECT_EQ(wall->pets()[0]->shown(), wall->stands()[0]);
    EXPECT_EQ(wall->pets()[1]->shown(), wall->stands()[1]);
    EXPECT_LT(wall->pets()[0]->clock, 1);
    EXPECT_GE(wall->pets()[1]->clock, Wall::COPY_PHASE);
    // Every cat lies behind every tree; the further left, the darker.
    for (DeskItem* pet : wall->pets())
        for (PictureBox* stand : wall->stands()) EXPECT_LT(pet->index_in_parent(), stand->index_in_parent());
    EXPECT_EQ(wall->stands()[1]->modulate(), QColor::fromRgbF(0.92f, 0.92f, 0.92f));
    // A hidden wall holds no homes or pets.
    walk_to("shop");
    EXPECT_TRUE(wall->stands().empty());
    EXPECT_TRUE(wall->pets().empty());
    // The dust: sixteen motes, every fourth bigger.
    walk_to("wall");
    ASSERT_EQ(wall->air()->motes().size(), 16u);
    EXPECT_EQ(wall->air()->motes()[4].size, AirInTheLight::BIG_MOTE_SIZE);
    EXPECT_EQ(wall->air()->motes()[5].size, AirInTheLight::MOTE_SIZE);
}

TEST_F(WallTest, AnEmptyBoardHasLoosePinsAndTheEmptyShelfStillOpensTheCase) {
    make(neon(), "wall");
    EXPECT_TRUE(wall->trophies()->photos().empty());
    EXPECT_EQ(wall->trophies()->loose_pins().size(), 3u);
    EXPECT_EQ(wall->trophies()->cup(), nullptr);
    click_at(wall->trophies()->cup_box().center());
    ASSERT_NE(wall->close_up(), nullptr);
    auto* shelf = qobject_cast<TrophyCase*>(wall->close_up());
    ASSERT_NE(shelf, nullptr);
    EXPECT_TRUE(shelf->cups().empty());
    EXPECT_TRUE(logged("wall", "The case open"));
    EXPECT_EQ(Wall::fired, (std::vector<std::string>{Wall::CLINK_SOUND}));
}

TEST_F(WallTest, ElevenTrophiesFillEverySpotAndTheNewestCupStandsOnTheShelf) {
    std::vector<std::string> all = every_trophy();
    ledger({}, 0, rows_of(all));
    make(neon(), "wall");
    const auto& photos = wall->trophies()->photos();
    ASSERT_EQ(photos.size(), 11u);
    EXPECT_EQ(ids(photos), all);
    for (size_t i = 0; i < 11; ++i) {
        QRectF r = photos[i]->rect_in_parent();
        EXPECT_EQ(r.center(), WallTrophies::SPOTS[i].centre);
        EXPECT_EQ(photos[i]->rotation_degrees(), WallTrophies::SPOTS[i].tilt);
        EXPECT_EQ(photos[i]->size().width(), WallTrophies::PHOTO_WIDE);
    }
    // The last three stand in the middle row.
    for (size_t i = 8; i < 11; ++i) EXPECT_NEAR(photos[i]->rect_in_parent().center().y(), 112, 6);
    ASSERT_NE(wall->trophies()->cup(), nullptr);
    EXPECT_EQ(wall->trophies()->cup()->pixmap().toImage(),
              QPixmap::fromImage(TrophyArt::cup("a-stupid-amount", true)).toImage());
    EXPECT_TRUE(wall->trophies()->loose_pins().empty());
}

TEST_F(WallTest, DuringTheArrivalTheBoardWaitsButTheShelfOpens) {
    ledger({}, 0, rows_of({"first-win"}));
    CafePlace::moment_alone = true;
    make(neon(), "shop");
    click_on(walk->right());
    ASSERT_EQ(walk->here(), "wall");
    ASSERT_TRUE(wall->centerpiece_waiting());
    click_at(wall->trophies()->board_box().center());
    EXPECT_EQ(wall->close_up(), nullptr);
    click_at(wall->trophies()->cup_box().center());
    EXPECT_NE(qobject_cast<TrophyCase*>(wall->close_up()), nullptr);
    // Once the board has faded in, it opens too.
    run(2);
    ASSERT_FALSE(wall->centerpiece_waiting());
    wall->close_close_up();
    click_at(wall->trophies()->board_box().center());
    EXPECT_NE(qobject_cast<BoardCloseUp*>(wall->close_up()), nullptr);
    EXPECT_TRUE(logged("wall", "The board up close"));
}

TEST_F(WallTest, APetOverTheBoardTakesTheClickUnlessTheLookStandsStill) {
    ledger({{"cat-tree", 2}, {"cat", 2}});
    for (bool moving : {true, false}) {
        SCOPED_TRACE(moving ? "moving" : "still");
        Motion::enabled = moving;
        make(neon(), "wall");
        auto* cat = qobject_cast<Cat*>(wall->pet());
        ASSERT_NE(cat, nullptr);
        // The first tree stands under the board, as a narrow window could put it.
        QRectF board = wall->trophies()->board_box();
        wall->stand()->set_position(board.center() - cat->hit_box().center());
        cat->place();
        QPointF on = cat->mapToScene(cat->hit_box().center());
        ASSERT_TRUE(board.contains(on));
        ASSERT_EQ(cat->in_a_row, 0);
        click_at(on);
        if (moving) {
            EXPECT_EQ(wall->close_up(), nullptr);
            EXPECT_TRUE(logged("wall", "cat clicked"));
            EXPECT_EQ(cat->in_a_row, 1);
        } else {
            EXPECT_NE(qobject_cast<BoardCloseUp*>(wall->close_up()), nullptr);
            EXPECT_EQ(cat->in_a_row, 0);
        }
        unmake();
    }
}

TEST_F(WallTest, OneCloseUpAtATimeAndTheWalkArrowsHideWhileOneIsOpen) {
    make(neon(), "wall");
    std::vector<bool> covered;
    QObject::connect(wall, &Wall::covered, [&](bool open) { covered.push_back(open); });
    int menus = 0;
    QObject::connect(wall, &CafePlace::menu_requested, [&] { ++menus; });
    wall->close_close_up();
    EXPECT_TRUE(covered.empty());
    wall->open_board();
    EXPECT_FALSE(wall->menu_button()->isVisible());
    EXPECT_FALSE(walk->isVisible());
    wall->open_case();
    EXPECT_EQ(covered, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(wall->close_up()->name(), "CloseUp");
    // Escape closes the close-up only; the next one asks for the menu.
    press(Qt::Key_Escape);
    EXPECT_EQ(wall->close_up(), nullptr);
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(wall->menu_button()->isVisible());
    EXPECT_TRUE(walk->isVisible());
    press(Qt::Key_Escape);
    EXPECT_EQ(menus, 1);
    // Walking away closes an open close-up.
    wall->open_board();
    walk_to("shop");
    EXPECT_EQ(wall->close_up(), nullptr);
    EXPECT_EQ(covered.back(), false);
}

TEST_F(WallTest, ATrophyWonAtTheTableHangsOnTheWallAfterARestart) {
    make(neon(), "table");
    // The table's payouts for a won game and its hand's trophies.
    ASSERT_FALSE(Collection::earn_win(9).empty());
    Award award = Collection::award("Euchre");
    ASSERT_EQ(award.ids, (std::vector<std::string>{"first-win"}));
    restart("wall");
    ASSERT_EQ(ids(wall->trophies()->photos()), (std::vector<std::string>{"first-win"}));
    EXPECT_EQ(wall->trophies()->cup()->pixmap().toImage(), QPixmap::fromImage(TrophyArt::cup("first-win", true)).toImage());

    click_at(wall->trophies()->board_box().center());
    auto* board = qobject_cast<BoardCloseUp*>(wall->close_up());
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->photos().size(), 1u);
    EXPECT_EQ(board->photos().front()->caption(), "WON MY FIRST GAME!");
    EXPECT_EQ(board->photos().front()->tag(), Trophies::tag_words(Trophies::earned().front()));
    EXPECT_NE(board->photos().front()->tag().find(", Euchre"), std::string::npos);
    // Any click on the board close-up closes it.
    click_at(board->board_rect().center());
    EXPECT_EQ(wall->close_up(), nullptr);

    click_at(wall->trophies()->cup_box().center());
    auto* shelf = qobject_cast<TrophyCase*>(wall->close_up());
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->cups().count("first-win"), 1u);
    auto* plate = qobject_cast<TextLabel*>(shelf->stage()->find_child("Name_first-win"));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->text(), "First win");
}

}  // namespace
}  // namespace velloran
