#pragma once
// The settings' Look page: a card for every packaged look (its picture, name,
// first sentence and a button). Picking one only asks for it: the shell
// carries out the change and the overlay is rebuilt in the new look.
#include <QImage>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screens/shell/settings_page.h"

namespace velloran {

class StyledButton;
class StyledPanel;

class LookPanel : public SettingsPage {
    Q_OBJECT
public:
    static constexpr double PICTURE_WIDTH = 236;
    static constexpr double PICTURE_WIDTH_SMALL = 200;
    static constexpr int PER_ROW = 3;
    static constexpr QSize SKETCH{320, 180};
    static constexpr const char* IN_USE = "✓ In use";
    static constexpr const char* USE = "Use this look";

    // The looks' keys may be given for checks; empty means the packaged ones.
    explicit LookPanel(std::shared_ptr<const TableSkin> look, std::vector<std::string> keys = {});

    static QImage picture_of(const TableSkin& look);
    static QImage sketch(const TableSkin& look);
    static std::string first_sentence(const std::string& text);

    StyledButton* pick_button(const std::string& key) const { return _pick.at(key); }
    const std::vector<StyledPanel*>& cards() const { return _cards; }
    Control* grid() const { return _grid; }
    double picture_width() const { return _picture_width; }

signals:
    void picked(std::shared_ptr<const TableSkin> look);

private:
    std::map<std::string, StyledButton*> _pick;
    std::vector<StyledPanel*> _cards;
    Control* _grid = nullptr;
    double _picture_width = PICTURE_WIDTH;
};

}  // namespace velloran
