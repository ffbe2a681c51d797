/*
 * Builds the About page's controls once and fills them from packaged files. The constructor lays
 * out a header and two scroll boxes, a change list and a licence viewer, then calls refresh, which
 * empties the list and rebuilds the version folds and credit rows. Showing a licence swaps the
 * list for the viewer, and closing it swaps them back. A version's button, summary, body and title
 * sit at the same index in four vectors, so these are filled and cleared together. The file
 * helpers turn unreadable or malformed content into empty values, which the callers check for
 * before choosing a fallback text.
 */
#include "screens/shell/about_panel.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QPixmap>
#include <QTextDocument>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "base/file_write.h"
#include "base/user_dir.h"
#include "kit/art/app_icon.h"
#include "kit/look/colour.h"
#include "kit/dress/dress_button.h"
#include "kit/notes/playtest_log.h"
#include "kit/services/screen_size.h"
#include "kit/services/touch.h"
#include "platform/plain_text_item.h"
#include "platform/containers.h"
#include "platform/controls.h"
#include "platform/system.h"
#include "records/changelog.h"
#include "records/game_upgrades.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

// The licence viewer's text: plain (no markup is ever read in it) and
// selectable with the mouse.
class PlainText : public Control {
public:
    PlainText() {
        set_pointer_filter(PointerFilter::PASS);
        _item = new PlainTextItem(this);
        _item->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    void set_text(const std::string& text) {
        _item->setPlainText(QString::fromStdString(text));
        _fit();
    }
    std::string text() const { return _item->toPlainText().toStdString(); }
    // Font and colour are set together, but the font is what can change the wrapping and height,
    // so the item is measured again.
    void set_style(const QFont& font, const QColor& color) {
        _item->setFont(font);
        _item->setDefaultTextColor(color);
        _fit();
    }

protected:
    // Only a change of width rewraps the text. A change of height alone, such as the one _fit
    // makes itself, finds the text width already matching and stops here, which keeps the two from
    // calling each other endlessly.
    void resizeEvent(QGraphicsSceneResizeEvent* event) override {
        Control::resizeEvent(event);
        if (std::abs(_item->textWidth() - size().width()) > 0.5) _fit();
    }

private:
    // Wraps the text to the control's width, then makes the control as tall as the wrapped
    // document. The width must be set first, because the document's height depends on it.
    void _fit() {
        // Qt takes a negative text width to mean no wrapping, so the floor of 1 keeps wrapping on
        // even before the control has a real width.
        _item->setTextWidth(std::max(1.0, size().width()));
        // Rounded up so that the last line isn't cut: a document 120.3 high gets a control 121
        // high.
        double h = std::ceil(_item->document()->size().height());
        // The least width stays 0 so that the text never stops its parent from making it narrower;
        // only the height is demanded.
        set_least_size(QSizeF(0, h));
        if (size().height() != h) set_size(QSizeF(size().width(), h));
    }
    QGraphicsTextItem* _item;
};

namespace {

// A packaged text ("" when it can't be read). Credits and licence texts are
// far smaller than the limit; anything else in their place is not read.
std::string read_file(const std::string& path) {
    std::string text;
    read_regular_file(path, 4 * 1024 * 1024, text);
    return text;
}

// Strips spaces, tabs and line ends from both ends and leaves those inside alone. A string of
// nothing else gives "", which callers use to tell a blank file or entry from a real one.
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// The separator goes in only once something has been written, so empty strings at the start leave
// no mark: {"", "a"} gives "a". Later ones do count: {"a", "", "b"} joined with a line break keeps
// the blank line between a and b.
std::string joined(const std::vector<std::string>& parts, const std::string& with) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : with) + p;
    return out;
}

// The packaged facts about the engine, or an empty object when unreadable.
nlohmann::json engine_facts() {
    std::string path = AboutPanel::engine_path.empty() ? data_path(AboutPanel::ENGINE_FILE) : AboutPanel::engine_path;
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing. That isn't
    // an object, so it ends as the empty object below, as does a valid file whose top level is an
    // array or a string. Callers can therefore look up keys without checking first.
    nlohmann::json facts = nlohmann::json::parse(read_file(path), nullptr, false);
    return facts.is_object() ? facts : nlohmann::json::object();
}

// A missing key and a value of another type both give "", so a number where a name belongs is
// treated as no name. A j that isn't an object is fine too, since find then returns end().
std::string text_of(const nlohmann::json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> texts_of(const nlohmann::json& j, const char* key) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    // Entries that aren't strings are skipped one by one; the rest of the array is still used.
    for (const auto& v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// Returns a reference into j, or to one shared empty array when the key is missing or holds
// something else. The caller must keep j alive while using the result, so never pass a temporary
// here.
const nlohmann::json& array_of(const nlohmann::json& j, const char* key) {
    static const nlohmann::json none = nlohmann::json::array();
    auto it = j.find(key);
    return it != j.end() && it->is_array() ? *it : none;
}

}  // namespace

// The keys here must match those given to _credit_row in refresh, since a licence button finds its
// text by key. An entry without a file has its text put together from the engine facts instead.
// The list is made on first use and lives until the program ends, so references to it stay good.
const std::vector<AboutPanel::Licence>& AboutPanel::LICENCES() {
    static const std::vector<Licence> licences = {
        {"pixelify_sans", "Pixelify Sans", "assets/fonts/PixelifySans-OFL.txt"},
        {"lexend", "Lexend", "assets/fonts/Lexend-OFL.txt"},
        {"dejavu", "DejaVu Sans", "assets/fonts/DejaVu-LICENSE.txt"},
        {ENGINE_KEY, "Qt", ""},
    };
    return licences;
}

// Takes the first entry with the key. An entry with a file gives that file's text as it stands;
// the engine's entry is composed from the JSON as its main licence, a line for each part, then the
// full licence texts.
std::string AboutPanel::licence_text(const std::string& key) {
    for (const Licence& l : LICENCES()) {
        if (l.key != key) continue;
        if (!l.file.empty()) {
            std::string text = read_file(data_path(l.file));
            // The part after the last slash: "assets/fonts/Lexend-OFL.txt" gives "Lexend-OFL.txt".
            // With no slash, rfind gives npos, and adding 1 wraps to 0, so the whole name is kept.
            std::string name = l.file.substr(l.file.rfind('/') + 1);
            // A file holding only white space counts as missing, so the viewer shows this sentence
            // rather than a blank page.
            if (trimmed(text).empty()) return "The licence file isn't here. It comes with Velloran as " + name + ".";
            return text;
        }
        nlohmann::json facts = engine_facts();
        std::string name = text_of(facts, "name").empty() ? "Qt" : text_of(facts, "name");
        std::vector<std::string> lines;
        lines.push_back(trimmed(text_of(facts, "licence")));
        lines.push_back("");
        lines.push_back(name + " is built with these parts, each under its own licence:");
        lines.push_back("");
        for (const auto& component : array_of(facts, "components")) {
            std::string part_of = text_of(component, "name");
            // The component that bears the engine's own name is left out, since the list is of
            // what it is built with.
            if (part_of == name) continue;
            // A component X with a part held by A and B under licence L becomes "X: © A; B (L)". A
            // component with several parts gets a line for each.
            for (const auto& part : array_of(component, "parts"))
                lines.push_back(part_of + ": © " + joined(texts_of(part, "holders"), "; ") + " (" +
                                text_of(part, "licence") + ")");
        }
        for (const auto& licence : array_of(facts, "licences")) {
            lines.push_back("");
            lines.push_back("———  " + text_of(licence, "name") + "  ———");
            lines.push_back("");
            lines.push_back(trimmed(text_of(licence, "text")));
        }
        return joined(lines, "\n");
    }
    // Reached only by a key that isn't in LICENCES.
    return "";
}

std::string AboutPanel::engine_row() {
    nlohmann::json facts = engine_facts();
    std::vector<std::string> holders;
    // Kept in a named variable because array_of returns a reference into it, which would dangle if
    // the copy made by value() were a temporary. value() throws on anything but an object, and
    // engine_facts always gives one.
    nlohmann::json own = facts.value("own", nlohmann::json::object());
    // Only the first part's holders are credited in the row; the loop also copes with there being
    // no parts at all.
    for (const auto& part : array_of(own, "parts")) {
        holders = texts_of(part, "holders");
        break;
    }
    std::string row = platform_version() + " (" + text_of(facts, "address") + ")";
    // The separator carries the sign, so holders A and B read ", © A, © B".
    if (!holders.empty()) row += ", © " + joined(holders, ", © ");
    std::string licence = text_of(facts, "licence_name");
    if (!licence.empty()) row += ", " + licence + " licence";
    return row;
}

// Reads the credits as a plain list: a line counts only if it begins with "- " in its first
// column. Headings, prose and indented items are passed over. The file is read again on each call,
// so a changed credits_path takes effect at the next refresh.
std::vector<std::string> AboutPanel::sound_credits() {
    std::string path = credits_path.empty() ? data_path("assets/audio/CREDITS.md") : credits_path;
    std::vector<std::string> out;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("- ", 0) != 0) continue;
        // Trimming also removes the carriage return that getline leaves on files with Windows line
        // ends. A bare "- " gives nothing and is dropped.
        std::string credit = trimmed(line.substr(2));
        if (!credit.empty()) out.push_back(credit);
    }
    return out;
}

AboutPanel::AboutPanel(std::shared_ptr<const TableSkin> look)
    : SettingsPage("AboutPanel", std::move(look), "", LEAST_WIDTH) {
    // The parameter named look hides the method and has already been moved from, so the skin must
    // be fetched through this->look().
    const TableSkin& skin = this->look();

    auto* header = new BoxContainer(false);
    header->set_name("Header");
    header->set_separation(16);
    _column->add_child(header);
    Container::set_place(header, Place::CENTER, Place::FILL);
    auto* icon = new PictureBox(QPixmap::fromImage(AppIcon::image(32)));
    icon->set_name("Icon");
    icon->set_pointer_filter(PointerFilter::IGNORE);
    icon->set_least_size(QSizeF(64, 64));
    header->add_child(icon);
    Container::set_place(icon, Place::BEGIN, Place::CENTER);
    auto* words = new BoxContainer(true);
    words->set_separation(2);
    header->add_child(words);
    Container::set_place(words, Place::BEGIN, Place::CENTER);
    words->add_child(shell::text("VELLORAN", "Title", skin, TITLE_SIZE, skin.table_color, true));
    TextLabel* version = shell::text("Version " + GameUpgrades::app_version(), "Version", skin, 15, skin.panel_text_color);
    version->set_opacity(0.7);
    words->add_child(version);
    TextLabel* third = shell::text(THIRD_LINE, "Line", skin, 15, skin.panel_text_color);
    third->set_opacity(0.7);
    words->add_child(third);

    QMarginsF m = panel().content_margins();
    // The inner width of the panel: the least page width less the side margins. Both scroll boxes
    // get it, so swapping one for the other doesn't change the page's width.
    double width = LEAST_WIDTH - m.left() - m.right();
    _list = new ScrollBox();
    _list->set_name("Changes");
    _list->set_least_size(QSizeF(width, LIST_HEIGHT));
    _column->add_child(_list);
    Touch::scrolls_by_finger(_list->content());
    _changes = new BoxContainer(true);
    _changes->set_name("List");
    static_cast<BoxContainer*>(_changes)->set_separation(6);
    _changes->set_least_size(QSizeF(width - 12, 0));
    _list->content()->add_child(_changes);
    // The rows' total height is known only once the container has laid them out, and it changes
    // with each fold, so the scrolled area is sized again after every sort.
    connect(static_cast<Container*>(_changes), &Container::sorted, this, [this] { _list_resized(); });

    _viewer = new ScrollBox();
    _viewer->set_name("Licence");
    _viewer->set_least_size(QSizeF(width, LIST_HEIGHT));
    _column->add_child(_viewer);
    // Just one of the two boxes shows at a time. The list starts visible, and show_licence and
    // close_licence set both together.
    _viewer->setVisible(false);
    _viewer_text = new PlainText();
    _viewer_text->set_name("Text");
    _viewer->content()->add_child(_viewer_text);
    // A skin without a text font of its own lends its display font instead.
    QFont plain = skin.text_font.is_none() ? skin.display_font(14) : skin.text_font.at(14);
    plain.setPixelSize(14);
    _viewer_text->set_style(plain, skin.panel_text_color);
    _viewer_text->set_size(QSizeF(width - 12, 0));
    // The text finds its own height when it wraps; passing it on to the scrolled content lets the
    // viewer reach the end of a long licence.
    connect(_viewer_text, &Control::resized, this, [this] {
        _viewer->content()->set_size(QSizeF(_viewer->size().width(), _viewer_text->size().height()));
    });

    add_bar(true, true);
    // Back closes a licence first.
    disconnect(_back, &Button::pressed, this, &SettingsPage::back_pressed);
    // Takes the place of the direct link cut above. With both in force, one press on an open
    // licence would close it and leave the page as well.
    connect(_back, &Button::pressed, this, [this] {
        if (licence_open())
            close_licence();
        else
            emit back_pressed();
    });
    // The height depends on the viewport, which may have no size while the page is being built, so
    // it is worked out again when the page shows or hides and when the screen size changes.
    connect(this, &QGraphicsObject::visibleChanged, this, [this] { _fit_height(); });
    ScreenSize::follow(this, [this] { _fit_height(); });
    // Comes last because refresh uses both scroll boxes and the change container.
    refresh();
}

// Keeps the container's width and takes the least height its rows need, then gives the scrolled
// content the same height so that the scroll range ends at the last row.
void AboutPanel::_list_resized() {
    QSizeF need = _changes->least_size();
    _changes->set_size(QSizeF(_changes->size().width(), need.height()));
    _list->content()->set_size(QSizeF(_list->size().width(), need.height()));
}

// Gives the scroll boxes whatever height the window leaves after the rest of the page and a margin
// above and below, held between SHORTEST_LIST and LIST_HEIGHT. If 350 is left, they get 350; 600
// gives 430 and 120 gives 200.
void AboutPanel::_fit_height() {
    double view = viewport_size().height();
    if (view <= 0) return;
    double list = _list->least_size().height();
    // The list's present height is taken out first, so the result doesn't depend on what an
    // earlier call chose.
    double rest = least_size().height() - list;
    double h = std::clamp(view - rest - 2 * ScreenSize::MARGIN, SHORTEST_LIST, LIST_HEIGHT);
    // Both boxes get the height, the hidden one too, so opening a licence doesn't make the page
    // jump.
    for (ScrollBox* box : {_list, _viewer}) box->set_least_size(QSizeF(box->least_size().width(), h));
}

StyledButton* AboutPanel::_fold_button(const std::string& text, const std::string& name) {
    const TableSkin& skin = look();
    auto* b = new StyledButton(text);
    b->set_name(name);
    shell::no_focus(b);
    StyleBox flat = StyleBox::flat(QColor(0, 0, 0, 0), QColor(0, 0, 0, 0), 0, 0, false);
    flat.set_content_margins(0, 4, 0, 4);
    using S = StyledButton::State;
    // Every state shares one clear box with the same margins, so the words don't shift under the
    // pointer; the text colour alone shows hovering and pressing.
    for (S state : {S::NORMAL, S::HOVER, S::PRESSED, S::HOVER_PRESSED, S::DISABLED}) b->set_style(state, flat);
    b->set_theme_text_color(CapitalButton::NORMAL, skin.message_color);
    b->set_theme_text_color(CapitalButton::HOVER, lightened(skin.message_color, 0.35));
    b->set_theme_text_color(CapitalButton::PRESSED, lightened(skin.message_color, 0.35));
    b->set_theme_text_color(CapitalButton::HOVER_PRESSED, lightened(skin.message_color, 0.35));
    QFont f = skin.display_font(19);
    f.setPixelSize(19);
    b->set_button_font(f);
    b->set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
    Container::set_place(b, Place::BEGIN, Place::FILL);
    return b;
}

// Makes one row per line, with the bullet and the words as separate labels so that wrapped lines
// align under the words and not under the bullet.
Control* AboutPanel::_bullets(const std::vector<std::string>& lines, const std::string& name) {
    const TableSkin& skin = look();
    auto* list = new BoxContainer(true);
    list->set_name(name);
    list->set_separation(3);
    for (const std::string& line : lines) {
        auto* row = new BoxContainer(false);
        row->set_separation(8);
        list->add_child(row);
        TextLabel* bullet = shell::text("•", "Bullet", skin, 15, skin.panel_text_color);
        row->add_child(bullet);
        // Held at the top, so that the bullet stays beside the first line when the words wrap.
        Container::set_place(bullet, Place::BEGIN, Place::BEGIN);
        // A plain text: whatever the file holds shows as written.
        TextLabel* words = shell::text(line, "Line", skin, 15, skin.panel_text_color);
        words->set_wrap(true);
        row->add_child(words);
        // The words take all the width the bullet leaves, which is the width they wrap to.
        Container::set_expand(words, true, false);
    }
    return list;
}

// Builds a titled list of bullets. With affects set, the title takes the table colour and the
// whole part sits inside an outlined box. What comes back is the outermost control, which the
// caller still has to add to a parent.
Control* AboutPanel::_part(const std::string& title, const std::vector<std::string>& lines, bool affects) {
    const TableSkin& skin = look();
    auto* part = new BoxContainer(true);
    part->set_separation(4);
    part->add_child(shell::text(title, "PartTitle", skin, 16, affects ? skin.table_color : skin.panel_text_color, true));
    part->add_child(_bullets(lines, "Lines"));
    if (!affects) return part;
    auto* box = new StyledPanel();
    box->set_name("Affects");
    StyleBox edge = skin.box(QColor(0, 0, 0, 0), skin.table_color, 2);
    edge.set_content_margins(12, 8, 12, 8);
    box->set_panel(edge);
    box->add_child(part);
    return box;
}

Control* AboutPanel::_credit_row(const std::string& words, const std::string& key) {
    const TableSkin& skin = look();
    auto* row = new BoxContainer(false);
    row->set_name("Credit " + key);
    row->set_separation(12);
    TextLabel* line = shell::text(words, "Words", skin, 15, skin.panel_text_color);
    line->set_wrap(true);
    row->add_child(line);
    Container::set_expand(line, true, false);
    Container::set_place(line, Place::FILL, Place::CENTER);
    StyledButton* b = page_button("Licence  ›", "Licence", skin.select_button_color);
    row->add_child(b);
    Container::set_place(b, Place::END, Place::CENTER);
    // Filled for licence_button, which uses at() and so throws for a key that has no row.
    _licence_buttons[key] = b;
    // The key is captured by value, because the reference parameter is gone by the time the button
    // is pressed.
    connect(b, &Button::pressed, this, [this, key] { show_licence(key); });
    return row;
}

// Can be called again at any time to reread the files. It closes an open licence, discards the old
// rows, and starts over with the first version and the credits unfolded.
void AboutPanel::refresh() {
    close_licence();
    const TableSkin& skin = look();
    // Loops over a copy, since remove_child changes the list of children during the loop.
    for (Control* kid : std::vector<Control*>(_changes->children())) {
        _changes->remove_child(kid);
        kid->queue_free();
    }
    // These hold pointers to the controls just discarded, so they are emptied before anything can
    // use them. The credits' two pointers are replaced further down.
    _folds.clear();
    _bodies.clear();
    _summaries.clear();
    _titles.clear();
    _licence_buttons.clear();

    TextLabel* heading = shell::text("What's new", "WhatsNew", skin, 22, skin.table_color, true);
    _changes->add_child(heading);
    std::vector<ChangelogVersion> versions = Changelog::public_versions();
    if (versions.empty()) {
        TextLabel* missing = shell::text(MISSING, "Missing", skin, 15, skin.panel_text_color);
        missing->set_wrap(true);
        _changes->add_child(missing);
    }
    for (size_t i = 0; i < versions.size(); ++i) {
        const ChangelogVersion& v = versions[i];
        std::string title = v.date.empty() ? v.version : v.version + "  ·  " + v.date;
        StyledButton* fold = _fold_button("", "Fold " + v.version);
        _changes->add_child(fold);
        // Captures the index, not the button: i finds the same version in all four vectors, which
        // are rebuilt along with the buttons.
        connect(fold, &Button::pressed, this, [this, i] { set_unfolded(i, !is_unfolded(i)); });
        TextLabel* summary = shell::text(Changelog::summary(v), "Summary", skin, 15, skin.panel_text_color);
        summary->set_opacity(0.7);
        summary->set_margins(QMarginsF(INDENT, 0, 0, 0));
        _changes->add_child(summary);
        auto* body = new BoxContainer(true);
        body->set_name("Body");
        body->set_separation(8);
        _changes->add_child(body);
        // The part that changes games first, boxed; then the others in order.
        std::vector<const ChangelogPart*> parts;
        // Both passes drop parts without lines, so no bare title appears. The pointers lead into
        // versions, which must stay unchanged until the body is built.
        for (const auto& p : v.parts)
            if (p.title == Changelog::AFFECTS && !p.lines.empty()) parts.push_back(&p);
        for (const auto& p : v.parts)
            if (p.title != Changelog::AFFECTS && !p.lines.empty()) parts.push_back(&p);
        for (const ChangelogPart* p : parts) body->add_child(_part(p->title, p->lines, p->title == Changelog::AFFECTS));
        _folds.push_back(fold);
        _summaries.push_back(summary);
        _bodies.push_back(body);
        _titles.push_back(title);
        // Must follow the four push_backs, since it reads the button, summary, body and title at
        // index i.
        _show_fold(i);
    }
    // Opens the first version and folds the rest: with three versions, index 0 is open and 1 and 2
    // show their summaries.
    for (size_t i = 0; i < _folds.size(); ++i) set_unfolded(i, i == 0);

    _credits_fold = _fold_button("", "Credits");
    _changes->add_child(_credits_fold);
    connect(_credits_fold, &Button::pressed, this, [this] { set_credits_unfolded(!credits_unfolded()); });
    auto* credits = new BoxContainer(true);
    credits->set_name("CreditsBody");
    credits->set_separation(6);
    _credits_body = credits;
    _changes->add_child(credits);
    credits->add_child(shell::text("Sounds and music", "PartTitle", skin, 16, skin.panel_text_color, true));
    std::vector<std::string> sounds = sound_credits();
    if (sounds.empty()) {
        TextLabel* missing = shell::text(SOUNDS_MISSING, "Sounds", skin, 15, skin.panel_text_color);
        missing->set_wrap(true);
        credits->add_child(missing);
    } else {
        credits->add_child(_bullets(sounds, "Sounds"));
    }
    credits->add_child(shell::text("Fonts", "PartTitle", skin, 16, skin.panel_text_color, true));
    credits->add_child(_credit_row("Pixelify Sans by the Pixelify Sans Project Authors, SIL Open Font License 1.1",
                                   "pixelify_sans"));
    credits->add_child(_credit_row("Lexend by the Lexend Project Authors, SIL Open Font License 1.1", "lexend"));
    credits->add_child(_credit_row("DejaVu Sans (some symbols) by Bitstream and the DejaVu fonts team, free licence",
                                   "dejavu"));
    credits->add_child(shell::text("Engine", "PartTitle", skin, 16, skin.panel_text_color, true));
    credits->add_child(_credit_row(engine_row(), ENGINE_KEY));
    set_credits_unfolded(true);
    _list->set_scroll_value(0);
}

// Brings the button's arrow and the summary into line with the body, whose visibility is the one
// record of the fold's state. The summary shows only while the body is hidden.
void AboutPanel::_show_fold(size_t i) {
    // Asks for visibility relative to _changes, because plain visibility is false whenever the
    // list or the whole page is hidden, and an open fold would then be taken for a closed one.
    bool open = _bodies[i]->isVisibleTo(_changes);
    _folds[i]->set_text((open ? "▾ " : "▸ ") + _titles[i]);
    _summaries[i]->setVisible(!open);
    _bodies[i]->setVisible(open);
}

bool AboutPanel::is_unfolded(size_t i) const { return i < _bodies.size() && _bodies[i]->isVisibleTo(_changes); }

// An index past the end is ignored here and reads as folded in is_unfolded, so callers needn't
// know how many versions there are.
void AboutPanel::set_unfolded(size_t i, bool on) {
    if (i >= _bodies.size()) return;
    _bodies[i]->setVisible(on);
    _show_fold(i);
}

bool AboutPanel::credits_unfolded() const { return _credits_body && _credits_body->isVisibleTo(_changes); }

// Does nothing until refresh has made the credits. The body is changed first because _show_credits
// reads the arrow's direction from it.
void AboutPanel::set_credits_unfolded(bool on) {
    if (!_credits_body) return;
    _credits_body->setVisible(on);
    _show_credits();
}

void AboutPanel::_show_credits() {
    _credits_fold->set_text(std::string(credits_unfolded() ? "▾" : "▸") + " Credits and information");
}

// A key that isn't in LICENCES still opens the viewer, with no text, and is logged under the key
// itself.
void AboutPanel::show_licence(const std::string& key) {
    std::string name = key;
    for (const Licence& l : LICENCES())
        if (l.key == key) name = l.name;
    _licence_shown = key;
    _viewer_text->set_text(licence_text(key));
    // Returns to the top, or a new licence would open at the place where the last one was left.
    _viewer->set_scroll_value(0);
    _list->setVisible(false);
    _viewer->setVisible(true);
    PlaytestLog::write("screen", "Settings: About: " + name + " licence");
}

// Does no harm when no licence is open, which refresh relies on. The text isn't cleared, so
// viewer_text still gives the last licence shown.
void AboutPanel::close_licence() {
    _licence_shown.clear();
    _viewer->setVisible(false);
    _list->setVisible(true);
}

std::string AboutPanel::viewer_text() const { return _viewer_text->text(); }

}  // namespace velloran
