#pragma once
// Rich text: a control that shows formatted text (bold, colours, sizes,
// backgrounds, links, indents and inline pictures) from our square-bracket
// tags, and the converter from those tags to the markup the text engine reads.
//
// Tags: [b] [i] [u] [color=#rrggbb] [bgcolor=#rrggbb] (eight digits carry an
// alpha) [font_size=N] [url=meta] [indent] [center] [img]name[/img], each
// closed by its [/name]; [lb] and [rb] stand for literal brackets. Any other
// bracket is shown as it is. Text between tags is shown literally.

#include <QColor>
#include <QHash>
#include <QFont>
#include <QImage>
#include <QString>

#include <string>

#include "platform/control.h"

class QTextDocument;

namespace velloran {

// The markup of a tagged text; `bold_family` (when not empty) is the font
// family of bold runs.
QString bbcode_to_html(const QString& bbcode, const QString& bold_family = {});
// A text with its brackets escaped, so it shows literally inside tags.
std::string escape_bbcode(const std::string& text);

class RichText : public Control {
    Q_OBJECT
public:
    explicit RichText(Control* parent = nullptr);
    ~RichText() override;

    // The text as tags; the shown text is built from it.
    const QString& bbcode() const { return _bbcode; }
    void set_bbcode(const QString& text);
    void set_bbcode(const std::string& text) { set_bbcode(QString::fromStdString(text)); }
    void clear();
    // The shown text without any formatting.
    QString plain_text() const;

    void set_font(const QFont& font);
    QFont font() const { return _font; }
    // The family bold runs use (empty: the font's own in bold).
    void set_bold_font(const QFont& font);
    void set_color(const QColor& color);
    QColor color() const { return _color; }
    void set_alignment(Qt::Alignment a);
    // Wrapping at the control's width; off: each line as long as it is.
    void set_wraps(bool on);
    // The control's least size follows the text (its height, and its width
    // when not wrapping).
    void set_fit_content(bool on);
    // A picture the tags can name in [img].
    void add_image(const QString& name, const QImage& image);

    // Scrolling (only when not fitting the content).
    double scroll_value() const { return _scroll; }
    void set_scroll_value(double value);
    double most_scroll() const;
    void set_follows_end(bool on);

    // The text's size as laid out now.
    QSizeF content_size() const;
    // The y of the line holding a plain-text position.
    double line_top(int position) const;
    QTextDocument* document() const { return _doc; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

signals:
    // A link was clicked; the meta is its [url=...] text.
    void meta_clicked(const QString& meta);

protected:
    void resizeEvent(QGraphicsSceneResizeEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    void _rebuild();
    void _relayout();

    QTextDocument* _doc;
    QHash<QString, QImage> _images;  // the pictures [img] names, kept across rebuilds
    QString _bbcode;
    QFont _font;
    QString _bold_family;
    QColor _color{Qt::white};
    Qt::Alignment _align = Qt::AlignLeft;
    bool _wraps = true;
    bool _fit = false;
    bool _follows_end = false;
    double _scroll = 0;
};

}  // namespace velloran
