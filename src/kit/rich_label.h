#pragma once
// A text made of runs, each in the label's colour or a colour of its own,
// word-wrapped at the control's width. The runs are drawn exactly as given:
// nothing in them is read as markup, so a player's "<b>" shows as "<b>".
#include <QColor>
#include <QFont>

#include <memory>
#include <string>
#include <vector>

#include "platform/control.h"

class QTextDocument;

namespace velloran {

struct TextRun {
    std::string text;
    QColor color;  // invalid: the label's colour
};

class RichLabel : public Control {
    Q_OBJECT
public:
    explicit RichLabel(Control* parent = nullptr);
    ~RichLabel() override;

    void set_runs(std::vector<TextRun> runs);
    void set_text(const std::string& text);
    const std::vector<TextRun>& runs() const { return _runs; }
    // Every run's text, as shown.
    const std::string& text() const { return _text; }

    void set_font(const QFont& font);
    QFont label_font() const { return _font; }
    void set_color(const QColor& color);
    QColor color() const { return _color; }

    // The height the text needs when wrapped at width.
    double height_for(double width) const;
    // The width of the longest line unwrapped.
    double natural_width() const;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QTextDocument& _laid_out(double width) const;

    std::vector<TextRun> _runs;
    std::string _text;
    QFont _font;
    QColor _color{Qt::white};
    mutable std::unique_ptr<QTextDocument> _doc;
    mutable std::string _doc_key;
};

}  // namespace velloran
