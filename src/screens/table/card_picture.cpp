/*
 * Draws a card control once into a pixmap and hands out light controls that paint this pixmap in
 * its place. A lookup may go in two steps, from a recipe to a picture key and from there to the
 * picture, so a known recipe needs no card control at all; without a recipe the key is worked out
 * from the control itself. The cache, its order of use and the scratch scene are shared by the
 * whole program, and QPixmap and QGraphicsScene tie them to the GUI thread.
 */
#include "screens/table/card_picture.h"

#include <QGraphicsScene>
#include <QPainter>

#include <list>
#include <map>
#include <memory>
#include <string>

#include "kit/cards/card_view.h"
#include "kit/look/colour.h"
#include "platform/controls.h"

namespace velloran {

namespace {

struct Kept {
    QPixmap pixmap;
    // Where the picture's top left lies from the card's origin, negative where something reaches
    // past the card's left or top edge.
    QPointF offset;
    // The look it was drawn in: a new look made where a freed one was takes none of its pictures.
    std::weak_ptr<const void> skin;
};

// Pictures by what they show, the least recently used dropped first.
struct PictureCache {
    // Each entry holds its key's place in order, so the two are added to and erased from together.
    // Moving a list node keeps that place valid.
    std::map<std::string, std::pair<Kept, std::list<std::string>::iterator>> map;
    std::list<std::string> order;
    // A recipe's picture key, while the look it was made in lives.
    struct Known {
        std::weak_ptr<const void> skin;
        std::string key;
    };
    std::map<std::string, Known> recipes;
};

PictureCache& cache() {
    static PictureCache c;
    return c;
}

std::string style_key(const std::optional<StyleBox>& box) {
    if (!box) return "-";
    std::string k = std::to_string(int(box->kind())) + color_key(box->fill) + color_key(box->edge) +
                    std::to_string(box->pixel_box.texture.cacheKey()) + std::to_string(box->shadow_size) +
                    color_key(box->shadow_color);
    for (double m : box->expand_margin) k += "," + std::to_string(m);
    return k;
}

// Whatever changes how a control is drawn has to go into the key, children included, or two
// different cards would share one picture.
void describe(const Control* c, std::string& key) {
    key += "|" + std::string(c->metaObject()->className()) + std::to_string(c->isVisible()) +
           std::to_string(c->own_opacity()) + color_key(c->modulate());
    if (auto* l = qobject_cast<const CardLabel*>(c)) key += l->text() + color_key(l->shown_ink());
    if (auto* p = qobject_cast<const PictureBox*>(c)) key += std::to_string(p->pixmap().cacheKey());
    if (auto* t = qobject_cast<const TextLabel*>(c)) key += t->text();
    key += std::to_string(c->position().x()) + "," + std::to_string(c->position().y());
    for (const Control* k : c->children()) describe(k, key);
}

std::string key_of(const CardView* v) {
    // Backs show nothing of their card: every back in a look is one picture.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(v->skin().get())) + (v->is_face_up() ? "U" : "D") +
                      (v->card() && v->is_face_up() ? v->card()->text() : "");
    for (int s = 0; s < CardView::STATES; ++s) key += style_key(v->own_style(CardView::State(s)));
    key += std::to_string(int(v->state()));
    describe(v, key);
    return key;
}

size_t made_for_recipes = 0;

QGraphicsScene& scratch() {
    static QGraphicsScene scene;
    return scene;
}

}  // namespace

namespace {

// The kept picture of a recipe, if its look lives and its picture is kept.
const Kept* kept_of(const std::string& recipe, const std::shared_ptr<const void>& skin) {
    PictureCache& c = cache();
    auto known = c.recipes.find(recipe);
    if (known == c.recipes.end()) return nullptr;
    // A look that is gone locks to null and so doesn't match a living one; the recipe is then
    // forgotten and made anew.
    if (known->second.skin.lock() != skin) {
        c.recipes.erase(known);
        return nullptr;
    }
    auto it = c.map.find(known->second.key);
    if (it == c.map.end() || it->second.first.skin.expired()) return nullptr;
    c.order.splice(c.order.begin(), c.order, it->second.second);
    return &it->second.first;
}

// The picture of a card control in no scene, drawn now or kept from before.
const Kept& picture_of(CardView* view, std::string* key_out = nullptr) {
    // Taken before the view is moved to (0, 0), since its position is part of the key and is_kept
    // works the key out from a view it hasn't moved.
    std::string key = key_of(view);
    if (key_out) *key_out = key;
    PictureCache& c = cache();
    auto it = c.map.find(key);
    if (it != c.map.end() && it->second.first.skin.expired()) {
        c.order.erase(it->second.second);
        c.map.erase(it);
        it = c.map.end();
    }
    if (it != c.map.end()) {
        c.order.splice(c.order.begin(), c.order, it->second.second);
        return it->second.first;
    }
    // Drawn on a scene of its own, where nothing else lies over it.
    scratch().addItem(view);
    view->setPos(0, 0);
    // Rounded outwards to whole pixels: an extent from -3.5 to 90.2 becomes -4 to 91, a picture 95
    // wide with -4 as its offset.
    QRectF bounds = view->mapRectToScene(view->childrenBoundingRect() | view->boundingRect()).toAlignedRect();
    QPixmap pm(bounds.size().toSize());
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        scratch().render(&p, QRectF(QPointF(0, 0), bounds.size()), bounds);
    }
    // Gives the view back to the caller, whose unique_ptr deletes it.
    scratch().removeItem(view);
    // Goes in front first, so that order.begin() is this picture's own place. The loop below drops
    // from the back, and erases the map entry while the key in the list still exists.
    c.order.push_front(key);
    it = c.map.emplace(key, std::make_pair(Kept{pm, bounds.topLeft(), view->skin()}, c.order.begin())).first;
    while (c.map.size() > CardPicture::MOST_KEPT) {
        c.map.erase(c.order.back());
        c.order.pop_back();
    }
    // Recipes of dropped pictures and of looks gone are let go now and then.
    if (c.recipes.size() > 4 * CardPicture::MOST_KEPT)
        for (auto r = c.recipes.begin(); r != c.recipes.end();)
            r = r->second.skin.expired() || !c.map.count(r->second.key) ? c.recipes.erase(r) : std::next(r);
    return it->second.first;
}

const Kept& picture_of_recipe(const std::string& recipe, const std::shared_ptr<const void>& skin,
                              const std::function<CardView*()>& make) {
    if (const Kept* kept = kept_of(recipe, skin)) return *kept;
    ++made_for_recipes;
    std::unique_ptr<CardView> view(make());
    std::string key;
    // Stays good while the recipe is stored below, as recipes are a map of their own and std::map
    // entries don't move.
    const Kept& kept = picture_of(view.get(), &key);
    cache().recipes[recipe] = {skin, key};
    return kept;
}

}  // namespace

size_t CardPicture::kept_count() {
    size_t n = 0;
    // Pictures of looks that are gone stay in the map until replaced or pushed out, so they are
    // not counted.
    for (const auto& [key, kept] : cache().map) n += !kept.first.skin.expired();
    return n;
}

size_t CardPicture::recipes_made() { return made_for_recipes; }

bool CardPicture::is_kept(const CardView* view) {
    auto it = cache().map.find(key_of(view));
    return it != cache().map.end() && !it->second.first.skin.expired();
}

// Takes the view over and deletes it on return. The pixmap is copied, which shares its pixels, so
// the new control still paints after the cache drops its entry.
CardPicture* CardPicture::of(CardView* view) {
    std::unique_ptr<CardView> gone(view);
    auto* pic = new CardPicture();
    pic->set_name("CardPicture");
    pic->set_pointer_filter(PointerFilter::IGNORE);
    pic->set_size(CardView::CARD_SIZE);
    pic->_face_up = view->is_face_up();
    const Kept& kept = picture_of(view);
    pic->_pixmap = kept.pixmap;
    pic->_offset = kept.offset;
    return pic;
}

void CardPicture::draw_ahead(CardView* view) {
    std::unique_ptr<CardView> gone(view);
    picture_of(view);
}

// face_up comes from the caller, since a kept recipe leaves no view to ask.
CardPicture* CardPicture::of_recipe(const std::string& recipe, const std::shared_ptr<const void>& skin, bool face_up,
                                    const std::function<CardView*()>& make) {
    const Kept& kept = picture_of_recipe(recipe, skin, make);
    auto* pic = new CardPicture();
    pic->set_name("CardPicture");
    pic->set_pointer_filter(PointerFilter::IGNORE);
    pic->set_size(CardView::CARD_SIZE);
    pic->_pixmap = kept.pixmap;
    pic->_offset = kept.offset;
    pic->_face_up = face_up;
    return pic;
}

bool CardPicture::draw_ahead(const std::string& recipe, const std::shared_ptr<const void>& skin,
                             const std::function<CardView*()>& make) {
    if (kept_of(recipe, skin)) return false;
    picture_of_recipe(recipe, skin, make);
    return true;
}

QRectF CardPicture::boundingRect() const {
    // Joined with the card's own rectangle, so the item covers the whole card as well as what the
    // picture draws outside it.
    return QRectF(_offset, _pixmap.deviceIndependentSize()).united(rect());
}

void CardPicture::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (_pixmap.isNull()) return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(_offset, _pixmap);
    painter->restore();
}

}  // namespace velloran
