#pragma once
// The settings' Your face page: the pixel face that stands for the player,
// built from one option of each of the seven part kinds, or picked by
// "Surprise me". Every pick is stored at once and shows at once on every
// picture of the player's face.
#include <map>
#include <string>

#include "base/rng.h"
#include "kit/art/player_face.h"
#include "screens/shell/settings_page.h"

namespace velloran {

class PictureBox;
class StyledButton;
class TextLabel;

class FacePanel : public SettingsPage {
    Q_OBJECT
public:
    static constexpr double TILE = 58;
    static constexpr int BIG = 6;
    static constexpr double SWATCH_WIDTH = 44;
    static constexpr double SWATCH_HEIGHT = 34;
    static constexpr const char* NO_HAIR = "Pick some hair or a beard first.";
    static const std::map<std::string, std::string>& LABELS();

    explicit FacePanel(std::shared_ptr<const TableSkin> look);

    const FaceParts& face() const { return _face; }
    void refresh();
    void pick(const std::string& kind, const std::string& option);
    void surprise();

    StyledButton* choice(const std::string& kind, const std::string& option) const;
    TextLabel* row_label(const std::string& kind) const { return _row_labels.at(kind); }
    PictureBox* portrait() const { return _portrait; }
    StyledButton* surprise_button() const { return _surprise; }
    // Whether the face shows hair (some hair, or a beard).
    static bool shows_hair(const FaceParts& face);
    // How often the tiles were dressed (a pick dresses at most two).
    int tile_dressings() const { return _tile_dressings; }

signals:
    void changed();

private:
    void _keep();
    void _show();

    FaceParts _face;
    std::map<std::string, std::map<std::string, StyledButton*>> _choices;
    std::map<std::string, TextLabel*> _row_labels;
    std::map<std::string, std::string> _dressed;  // the option last dressed as chosen, per kind
    PictureBox* _portrait = nullptr;
    StyledButton* _surprise = nullptr;
    Rng _dice;
    int _tile_dressings = 0;
};

}  // namespace velloran
