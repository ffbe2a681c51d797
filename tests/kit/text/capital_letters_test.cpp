/*
 * Checks how a button's words are shown in capitals by a label that takes their place, and how
 * text drawing breaks lines, hangs them past an icon and reuses a stroked rim. The capitals tests
 * set a FakeButton's fields, run CapitalLabel::dress on it, and read the outcome from the label
 * and from what was written back into the button: colour overrides and a minimum size. The fake
 * tells nobody when a field changes, so a test that alters a state or colour after dressing calls
 * dress or follow again before it looks. Expected text widths come from metrics of the same font
 * the fake reports, while the ink drop numbers depend on DejaVu Sans itself.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>

#include "kit/text/capital_letters.h"
#include "kit/text/text_drawing.h"

namespace velloran {
namespace {

using TC = CapitalButton::TextColor;

QFont test_font(int size) {
    // Static, so the font file is registered with Qt once and later calls reuse the family name.
    static QString family = [] {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!QFile::exists(path)) return QString();
        // A file that fails to load gives an empty family list; value(0) then returns an empty
        // name where indexing would go out of range.
        return QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path)).value(0);
    }();
    QFont f(family);
    // Sized in pixels, so measured widths don't change with the screen's resolution.
    f.setPixelSize(size);
    return f;
}

// A plain text button as the look's button class would present itself.
class FakeButton : public CapitalButton {
public:
    QString label_text;
    // A name that was never set reads back as an invalid QVariant, which is how an unmarked button
    // looks.
    std::map<QString, QVariant> marks;
    // Indexed by TextColor. The disabled grey #808080 is at index 5, just past the five that
    // redress replaces.
    std::array<QColor, 7> theme{QColor("#f0f0f0"), QColor("#ffffff"), QColor("#d0d0d0"), QColor("#e0e0e0"),
                                QColor("#f0f0f0"), QColor("#808080"), QColor("#203040")};
    // An entry here wins over the theme colour of the same index; erasing it brings the theme
    // colour back.
    std::map<int, QColor> overrides;
    QFont face = test_font(20);
    int outline = 6;
    DrawMode mode = DrawMode::NORMAL;
    // Left, top, right, bottom. In the default 200 by 48 box they leave 160 by 32 for the words.
    QMarginsF margins{20, 6, 20, 10};
    bool icon = false;
    QSizeF box_size{200, 48};
    bool wrap = false, clip = false;
    Qt::Alignment align = Qt::AlignHCenter;
    Qt::TextElideMode elide = Qt::ElideNone;
    QSizeF own_min{0, 0};
    // The button owns its label. Setting another, or null, destroys the one before, so a pointer
    // taken from capitals() is good only until then.
    std::unique_ptr<CapitalLabel> label;
    int redraws = 0;

    explicit FakeButton(QString t) : label_text(std::move(t)) {}

    QString text() const override { return label_text; }
    QVariant mark(const QString& n) const override {
        auto it = marks.find(n);
        return it == marks.end() ? QVariant() : it->second;
    }
    void set_mark(const QString& n, const QVariant& v) override { marks[n] = v; }
    QColor text_color(TextColor w) const override {
        auto it = overrides.find(w);
        return it == overrides.end() ? theme[w] : it->second;
    }
    // Unlike text_color, this tells a colour set on the button itself from one that merely comes
    // from the theme.
    std::optional<QColor> text_color_override(TextColor w) const override {
        auto it = overrides.find(w);
        return it == overrides.end() ? std::nullopt : std::optional<QColor>(it->second);
    }
    void set_text_color_override(TextColor w, const QColor& c) override { overrides[w] = c; }
    void remove_text_color_override(TextColor w) override { overrides.erase(w); }
    QFont font() const override { return face; }
    int outline_size() const override { return outline; }
    DrawMode draw_mode() const override { return mode; }
    QMarginsF content_margins() const override { return margins; }
    bool has_icon() const override { return icon; }
    // Width and separation are reported even when has_icon is false, so a caller has to ask
    // has_icon before it makes room for them.
    double icon_width() const override { return 16; }
    double icon_separation() const override { return 4; }
    bool expand_icon() const override { return false; }
    IconSide icon_side() const override { return IconSide::LEFT; }
    QSizeF size() const override { return box_size; }
    Qt::Alignment alignment() const override { return align; }
    bool wraps() const override { return wrap; }
    bool clips() const override { return clip; }
    Qt::TextElideMode overrun() const override { return elide; }
    QSizeF custom_minimum_size() const override { return own_min; }
    void set_custom_minimum_size(const QSizeF& s) override { own_min = s; }
    // The text has no part in this: with no minimum of its own the button asks for 40 by 16,
    // margins alone. Room for the capitals therefore has to come from the minimum size that dress
    // sets.
    QSizeF combined_minimum_size() const override {
        return {std::max(own_min.width(), margins.left() + margins.right()),
                std::max(own_min.height(), margins.top() + margins.bottom())};
    }
    CapitalLabel* capitals() const override { return label.get(); }
    void set_capitals(std::unique_ptr<CapitalLabel> l) override { label = std::move(l); }
    void redraw() override { ++redraws; }

    // What a look's dress_button does to the text colours.
    void redress(const QColor& text, const QColor& outline_color) {
        // The disabled colour is left as it was, so only the first five states and the outline
        // turn visible again.
        for (int i = 0; i < 5; ++i) overrides[i] = text;
        overrides[TC::OUTLINE] = outline_color;
    }
};

TEST(CapitalLetters, LeadingSymbolRules) {
    struct Case { const char* text; bool marked; const char* symbol; };
    // A symbol is split off only when the button is marked, the text opens with one character that
    // is no letter, a blank follows, and words come after the blank.
    const Case cases[] = {
        {"⚙ Settings", true, "⚙"},
        {"⚙ Settings", false, ""},
        {"Your desk", true, ""},
        {"▶ Keep playing", false, ""},
        {"⚙ ", true, ""},         // only symbol and blank
        {"A B", true, ""},        // a letter is no symbol
        {"⚙Settings", true, ""},  // no blank after it
        {"🎲 Dice", true, "🎲"},  // beyond the basic plane, one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapitalLabel::leading_symbol(QString::fromUtf8(c.text), c.marked), QString::fromUtf8(c.symbol))
            << c.text;
}

TEST(CapitalLetters, InkDropLevelsSymbolsWithCapitals) {
    QFont f = test_font(40);
    // The drops below belong to this font's glyph shapes, so the test stops here when another font
    // would be measured.
    ASSERT_FALSE(f.family().isEmpty()) << "DejaVu Sans is not installed (fonts-dejavu-core)";
    // The results stay from 0 to 2 pixels: a glyph that already tops out at or below a capital
    // isn't moved, and a very tall one is moved by no more than 2.
    EXPECT_EQ(CapitalLabel::ink_drop("H", f, 40), 0);
    EXPECT_EQ(CapitalLabel::ink_drop(".", f, 40), 0);                      // lower than capitals: never raised
    EXPECT_EQ(CapitalLabel::ink_drop(QString::fromUtf8("∫"), f, 40), 1);   // a pixel higher rounds up
    EXPECT_EQ(CapitalLabel::ink_drop(QString::fromUtf8("√"), f, 40), 2);
    EXPECT_EQ(CapitalLabel::ink_drop(QString::fromUtf8("Å"), f, 40), 2);   // kept at 2
    EXPECT_EQ(CapitalLabel::ink_top("", f), 0);                            // no glyph at all
    EXPECT_GT(CapitalLabel::ink_top("H", f), 20);
}

TEST(CapitalLetters, DressHidesWordsAndLettersInCapitals) {
    FakeButton b("⚙ Settings");
    b.marks[CapitalLabel::CENTER_SYMBOL] = true;
    CapitalLabel::dress(b);
    ASSERT_NE(b.capitals(), nullptr);
    const CapitalLabel& l = *b.capitals();
    EXPECT_EQ(l.symbol(), QString::fromUtf8("⚙"));
    EXPECT_EQ(l.text(), "Settings");
    EXPECT_EQ(l.shown_text(), "SETTINGS");
    EXPECT_EQ(b.text(), QString::fromUtf8("⚙ Settings"));  // the button's own text is untouched
    // The button's words are hidden by transparent overrides, not by changing its text, so the
    // label has to keep the real colours itself.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(b.text_color(TC(i)).alpha(), 0) << CapitalLabel::COLOR_NAMES[i];
        EXPECT_EQ(l.remembered(TC(i)), b.theme[i]);
    }
    EXPECT_EQ(l.color(), b.theme[TC::NORMAL]);
    EXPECT_EQ(l.outline_color(), b.theme[TC::OUTLINE]);
    EXPECT_EQ(l.outline_size(), 6);
    // The label keeps the full inner width but is shifted by half the room of symbol and blank.
    // Centred words then land where they would if symbol and words were centred as one: with 30 px
    // of room they move 15 px right, and the symbol takes the 30 px before them.
    double room = QFontMetricsF(b.face).horizontalAdvance(QString::fromUtf8("⚙ "));
    EXPECT_DOUBLE_EQ(l.position().x(), 20 + room / 2);
    EXPECT_DOUBLE_EQ(l.position().y(), 6);
    EXPECT_EQ(l.size(), QSizeF(200 - 20 - 20, 48 - 6 - 10));

    // Hover and a second dress: one label, the hover colour.
    b.mode = CapitalButton::DrawMode::HOVER;
    // By now the button's own hover colour reads as transparent, so the right answer can only come
    // from the colours remembered at the first dress.
    CapitalLabel::dress(b);
    EXPECT_EQ(b.capitals(), &l);
    EXPECT_EQ(l.color(), b.theme[TC::HOVER]);

    // The arrow without the mark is part of the words.
    FakeButton plain("▶ Keep playing");
    CapitalLabel::dress(plain);
    EXPECT_EQ(plain.capitals()->shown_text(), QString::fromUtf8("▶ KEEP PLAYING"));
    EXPECT_TRUE(plain.capitals()->symbol().isEmpty());
}

TEST(CapitalLetters, DisabledUsesRememberedColourAndDarkOutline) {
    FakeButton b("Deal");
    CapitalLabel::dress(b);
    b.mode = CapitalButton::DrawMode::DISABLED;
    // Changing the mode field notifies nobody, so the label takes up the new state only through
    // this call.
    b.capitals()->follow();
    EXPECT_EQ(b.capitals()->color(), QColor("#808080"));
    // A disabled button gets this fixed dark outline, not the theme's #203040.
    EXPECT_EQ(b.capitals()->outline_color(), QColor(0x1e, 0x1c, 0x22));
}

TEST(CapitalLetters, RedressInAnotherColourTakesEffectAtOnce) {
    FakeButton b("Play");
    CapitalLabel::dress(b);
    // Visible overrides replace the transparent ones, as when a look is applied again. The next
    // dress has to take them in as the new colours and hide the button's words once more.
    b.redress(QColor("#ffeecc"), QColor("#550000"));
    CapitalLabel::dress(b);
    EXPECT_EQ(b.capitals()->outline_color(), QColor("#550000"));
    EXPECT_EQ(b.capitals()->color(), QColor("#ffeecc"));
    EXPECT_EQ(b.text_color(TC::OUTLINE).alpha(), 0);
    // An invisible colour never replaces a remembered one.
    b.capitals()->follow();
    EXPECT_EQ(b.capitals()->outline_color(), QColor("#550000"));
}

TEST(CapitalLetters, UndressRestoresWordsAndSize) {
    FakeButton b("Shop");
    b.overrides[TC::NORMAL] = QColor("#ffeecc");  // a visible override of the look's
    b.own_min = QSizeF(30, 20);
    CapitalLabel::dress(b);
    // The side margins alone need 40 px, so the 30 set above can't be enough.
    EXPECT_GT(b.own_min.width(), 30);
    CapitalLabel::undress(b);
    EXPECT_EQ(b.capitals(), nullptr);
    // Undressing erases overrides and doesn't put back those that were there before: the #ffeecc
    // set above is gone and the theme colour shows. A look that wants its own colour has to set it
    // again.
    EXPECT_TRUE(b.overrides.empty());  // every transparent override is gone
    EXPECT_EQ(b.text_color(TC::NORMAL), b.theme[TC::NORMAL]);
    EXPECT_EQ(b.own_min, QSizeF(30, 20));
    // Without a label there is no remembered size to restore, so a repeated undress must leave the
    // minimum alone.
    CapitalLabel::undress(b);  // nothing left to take off
    EXPECT_EQ(b.own_min, QSizeF(30, 20));

    FakeButton never("X");
    never.own_min = QSizeF(5, 5);
    CapitalLabel::undress(never);
    EXPECT_EQ(never.own_min, QSizeF(5, 5));
}

TEST(CapitalLetters, GrowsTheButtonToFitNeverShrinks) {
    QFontMetricsF fm(test_font(20));
    {
        FakeButton b("⚙ Settings");
        b.marks[CapitalLabel::CENTER_SYMBOL] = true;
        CapitalLabel::dress(b);
        // Words in capitals, 20 px margin on each side, and the symbol with its blank. The sum is
        // rounded up to whole pixels, and the height stays 0 because one unwrapped line asks for
        // none.
        double wide = fm.horizontalAdvance("SETTINGS") + 40 + fm.horizontalAdvance(QString::fromUtf8("⚙ "));
        EXPECT_EQ(b.own_min, QSizeF(std::ceil(wide), 0));
    }
    {
        FakeButton b("Go");
        b.icon = true;
        CapitalLabel::dress(b);
        // Left margin 20, icon 16 and separation 4 put the words at 40; the same 20 px for icon
        // and gap are added to the minimum width below.
        EXPECT_EQ(b.capitals()->position().x(), 20 + 16 + 4);
        EXPECT_EQ(b.own_min.width(), std::ceil(fm.horizontalAdvance("GO") + 40 + 20));
    }
    {
        FakeButton b("Go");
        // Already wider than the words need, so the size is kept.
        b.own_min = QSizeF(500, 0);
        CapitalLabel::dress(b);
        EXPECT_EQ(b.own_min, QSizeF(500, 0));
    }
    {
        FakeButton b("Go on");
        // Clipped words may be cut off, so they don't ask for more room.
        b.clip = true;
        CapitalLabel::dress(b);
        EXPECT_EQ(b.own_min, QSizeF(0, 0));
    }
    {
        FakeButton b("a long line of words that must wrap over several rows");
        b.wrap = true;
        // Leaves 100 px for the words after the margins. A wrapping button keeps its width and
        // grows in height: more than two rows plus the 16 px of top and bottom margin.
        b.box_size = QSizeF(140, 40);
        CapitalLabel::dress(b);
        EXPECT_EQ(b.own_min.width(), 0);
        EXPECT_GT(b.own_min.height(), 2 * fm.height() + 16);
    }
}

TEST(CapitalLetters, PaintsCapitalsAndSymbol) {
    FakeButton b("⚙ Settings");
    b.marks[CapitalLabel::CENTER_SYMBOL] = true;
    // Set before dressing, because dress is what remembers it. Pure red is easy to tell from the
    // dark outline when pixels are counted.
    b.theme[TC::NORMAL] = QColor("#ff0000");
    CapitalLabel::dress(b);
    QImage canvas(200, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        b.capitals()->paint(p);
    }
    int red = 0, outline = 0;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            QColor c = canvas.pixelColor(x, y);
            // Allows for edges softened by antialiasing, while the outline below counts only
            // pixels of exactly its colour.
            if (c.red() > 200 && c.green() < 60 && c.alpha() > 200) ++red;
            if (c == b.theme[TC::OUTLINE]) ++outline;
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(outline, 50);
}

// The largest difference of any channel between two pictures of one size.
int worst_difference(const QImage& a, const QImage& b) {
    // The maximum, not an average, so a single wrong pixel can't hide among many equal ones.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// A rim laid from its kept pixels is the rim stroked in place, but for the
// rounding of one more blend; turned, it is stroked straight on. The path is
// made again only when the inputs or the placing change.
TEST(TextDrawing, AKeptRimLaysWhatStrokingWould) {
    QPainterPath path;
    path.addText(QPointF(10, 40), test_font(28), QStringLiteral("DEAL"));
    QPen pen(QColor("#203040"), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Counts how often the path is asked for, which shows whether the kept pixels were used.
    int made = 0;
    auto draw = [&](const QTransform& t, KeptRim* rim, const QByteArray& inputs = "DEAL") {
        QImage img(200, 100, QImage::Format_ARGB32_Premultiplied);
        // An opaque ground, so the rim's soft edges are blended in each picture and any difference
        // in blending shows.
        img.fill(QColor("#c08040"));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setTransform(t);
        if (rim)
            rim->stroke(p, inputs, [&] { ++made; return path; }, pen);
        else
            p.strokePath(path, pen);
        return img;
    };
    struct Case {
        QTransform t;
        bool kept;
    };
    // Shifted by part of a pixel and scaled, the rim can be kept; rotated by 8 degrees it can't.
    for (const Case& c : {Case{QTransform::fromTranslate(3.25, 1.5), true},
                          Case{QTransform(1.5, 0, 0, 1.5, 0.4, 2.7), true}, Case{QTransform().rotate(8), false}}) {
        KeptRim rim;
        made = 0;
        QImage straight = draw(c.t, nullptr);
        QImage first = draw(c.t, &rim);
        QImage again = draw(c.t, &rim);
        EXPECT_EQ(rim.holds(), c.kept);
        // A kept rim builds its path for the first draw and reuses the pixels for the second. A
        // turned one builds it for both.
        EXPECT_EQ(made, c.kept ? 1 : 2);
        EXPECT_LE(worst_difference(straight, first), 2);
        EXPECT_EQ(first, again);
        if (!c.kept) {
            // Nothing goes through kept pixels here, so the pictures must match exactly, without
            // the tolerance of 2 above.
            EXPECT_EQ(straight, first);
        }
    }
    // Each draw after the first changes one thing: half a pixel of placing, then the inputs. The
    // path returned is the same DEAL throughout, so the changed key alone is enough to have it
    // made again.
    KeptRim rim;
    made = 0;
    draw(QTransform::fromTranslate(2, 2), &rim);
    draw(QTransform::fromTranslate(2.5, 2), &rim);
    draw(QTransform::fromTranslate(2.5, 2), &rim, "DEALT");
    EXPECT_EQ(made, 3);
}

}  // namespace
}  // namespace velloran

// A button's words with a line break draw as two lines, one under the other,
// centred together in the room.
TEST(TextDrawing, ALineBreakStartsANewLine) {
    QFont f;
    f.setPixelSize(16);
    QTextLayout layout(QStringLiteral("Coffee House\ncafé jazz"), f);
    QRectF room(0, 0, 200, 80);
    QPointF origin = velloran::lay_out_in(layout, room, Qt::AlignHCenter, false);
    ASSERT_EQ(layout.lineCount(), 2);
    QTextLine first = layout.lineAt(0), second = layout.lineAt(1);
    EXPECT_GT(second.y(), first.y());
    EXPECT_EQ(first.textLength(), 13);  // the words and the break
    double height = first.height() + second.height();
    // The two lines are centred as one block: if together they were 38 px high, the origin would
    // be at (80 - 38) / 2 = 21.
    EXPECT_NEAR(origin.y(), (80 - height) / 2, 0.5);
}

namespace velloran {
namespace {

// The lines a text takes laid out across a width.
int lines_across(const QString& text, const QFont& font, double width, Qt::Alignment alignment) {
    QTextLayout layout(text, font);
    // Called for its effect on the layout, which afterwards holds the lines; the origin it returns
    // isn't needed.
    lay_out_in(layout, QRectF(0, 0, width, 200), alignment, true);
    return layout.lineCount();
}

// A wrapped, left-aligned text that opens with a lone sign and a gap starts its
// later lines where its first word starts; any other text starts them at the
// left as before.
TEST(TextDrawing, OnlyAWrappedTextWithALeadingIconHangsPastIt) {
    struct Case {
        const char* name;
        QString text;
        Qt::Alignment alignment;
        bool wraps;
        bool hangs;
    };
    const Case cases[] = {
        {"an icon and its gap", QString::fromUtf8("▲   Trump beats others every time"), Qt::AlignLeft, true, true},
        {"a plain sign for an icon", QStringLiteral("#   Count the tricks won by each"), Qt::AlignLeft, true, true},
        {"one space after the icon", QString::fromUtf8("✦ Special cards beat all the others"), Qt::AlignLeft, true, true},
        {"no icon", QStringLiteral("Trump beats others every single time"), Qt::AlignLeft, true, false},
        {"a letter first", QStringLiteral("A   Trump beats others every time"), Qt::AlignLeft, true, false},
        {"a number first", QStringLiteral("7   Trump beats others every time"), Qt::AlignLeft, true, false},
        {"centred", QString::fromUtf8("▲   Trump beats others every time"), Qt::AlignHCenter, true, false},
        {"not wrapping, a line break", QString::fromUtf8("▲   Trump beats\nothers every time"), Qt::AlignLeft, false, false},
    };
    QFont f = test_font(16);
    QFontMetricsF fm(f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextLayout layout(c.text, f);
        // Just over half of the text's full width, so a wrapped text can't fit on one line and
        // there is a later line to check.
        double width = fm.horizontalAdvance(c.text) * 0.55;
        lay_out_in(layout, QRectF(0, 0, width, 120), c.alignment, c.wraps);
        ASSERT_GE(layout.lineCount(), 2);
        QTextLine first = layout.lineAt(0);
        // Finds the last blank before the first word, then steps onto the word. In "▲   Trump" the
        // blanks are at 1 to 3, the match is at 3 and the word starts at 4.
        qsizetype word = c.text.indexOf(QRegularExpression("\\s\\S")) + 1;
        double hang = c.hangs ? first.cursorToX(int(word)) : 0;
        if (c.hangs) {
            // Guards the comparison below: a hang measured as nearly 0 would let lines that don't
            // hang pass.
            EXPECT_GT(hang, fm.horizontalAdvance(QLatin1Char(' ')));
        }
        EXPECT_EQ(first.x(), 0);
        for (int i = 1; i < layout.lineCount(); ++i) {
            QTextLine later = layout.lineAt(i);
            EXPECT_NEAR(later.x(), hang, 0.01) << "line " << i;
            // Without wrapping, lines end only at the text's own breaks, so they may run past the
            // width.
            if (!c.wraps) continue;
            // A hung line still ends within the room.
            EXPECT_LE(later.x() + later.naturalTextWidth(), width + 0.5) << "line " << i;
        }
    }
}

// A hang can push a word onto one more line: the capitals' height counts it,
// so the button grows to hold every line drawn.
TEST(TextDrawing, TheCapitalsHeightCountsALineTheHangAdds) {
    QFont f = test_font(20);
    const QString text = QString::fromUtf8("▲   TRUMP BEATS OTHERS AND HIGH OR LOW");
    double width = 0;
    // Centred text never hangs, so its line count is what the same words take without a hang. The
    // search stops at the first width where the hang costs an extra line.
    for (double w = 80; w < 600 && width == 0; w += 1)
        if (lines_across(text, f, w, Qt::AlignLeft) > lines_across(text, f, w, Qt::AlignHCenter)) width = w;
    ASSERT_GT(width, 0) << "no width where the hang adds a line";
    double drawn = wrapped_layout_height(text, f, width, Qt::AlignLeft);

    // Not marked, so the sign stays part of the words and the label's capitals equal the text
    // measured above.
    FakeButton b(QString::fromUtf8("▲   Trump beats others and high or low"));
    b.wrap = true;
    b.align = Qt::AlignLeft;
    // The side margins take 40 px, which leaves the label exactly the width found; the assertion
    // below makes sure of it.
    b.box_size = QSizeF(width + 40, 40);
    CapitalLabel::dress(b);
    ASSERT_EQ(b.capitals()->size().width(), width);
    // The drawn height plus 6 px above and 10 below, rounded up. A height reckoned without the
    // hang would be one line short.
    EXPECT_GE(b.own_min.height(), std::ceil(drawn + 16));
}

}  // namespace
}  // namespace velloran
