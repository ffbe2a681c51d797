#pragma once
// The settings' About page: the program's name and version, what is new in
// each version (folded, from the packaged changelog), the credits for sounds,
// fonts and the engine, and a viewer for each credited licence. Every text
// taken from a file shows literally.
#include <map>
#include <string>
#include <vector>

#include "screens/shell/settings_page.h"

namespace velloran {

class RichText;
class ScrollBox;
class StyledButton;
class TextLabel;

class AboutPanel : public SettingsPage {
    Q_OBJECT
public:
    static constexpr double LIST_HEIGHT = 430;
    static constexpr double SHORTEST_LIST = 200;
    static constexpr double LEAST_WIDTH = 860;
    static constexpr const char* MISSING =
        "The list of changes isn't here. It comes with Velloran as CHANGELOG.md.";
    static constexpr const char* SOUNDS_MISSING =
        "The sound credits aren't here. They come with Velloran as assets/audio/CREDITS.md.";
    static constexpr const char* ENGINE_KEY = "qt";
    static constexpr const char* ENGINE_FILE = "assets/licences/qt.json";
    static constexpr const char* THIRD_LINE = "A game about designing trick-taking card games.";
    static constexpr double INDENT = 28;

    struct Licence {
        std::string key;
        std::string name;
        std::string file;  // in the packaged data; "" for the engine's own
    };
    static const std::vector<Licence>& LICENCES();
    // The sound credits file; a tool or check may point it elsewhere.
    static inline std::string credits_path;
    // The packaged facts about the engine (its licence, parts and texts);
    // a check may point it elsewhere.
    static inline std::string engine_path;

    explicit AboutPanel(std::shared_ptr<const TableSkin> look);

    void refresh();
    void show_licence(const std::string& key);
    void close_licence();
    bool licence_open() const { return !_licence_shown.empty(); }
    const std::string& licence_shown() const { return _licence_shown; }
    static std::string licence_text(const std::string& key);
    static std::vector<std::string> sound_credits();
    bool is_unfolded(size_t index) const;
    void set_unfolded(size_t index, bool on);
    bool credits_unfolded() const;
    void set_credits_unfolded(bool on);

    // The list, the viewer and the folds, for checks.
    ScrollBox* list() const { return _list; }
    ScrollBox* viewer() const { return _viewer; }
    // The licence text as the viewer holds it.
    std::string viewer_text() const;
    const std::vector<StyledButton*>& folds() const { return _folds; }
    const std::vector<Control*>& bodies() const { return _bodies; }
    const std::vector<TextLabel*>& summaries() const { return _summaries; }
    StyledButton* credits_fold() const { return _credits_fold; }
    Control* credits_body() const { return _credits_body; }
    StyledButton* licence_button(const std::string& key) const { return _licence_buttons.at(key); }
    // The engine's row: its name, address, rights holders and licence.
    static std::string engine_row();

private:
    void _fit_height();
    void _show_fold(size_t index);
    void _show_credits();
    Control* _part(const std::string& title, const std::vector<std::string>& lines, bool affects);
    Control* _bullets(const std::vector<std::string>& lines, const std::string& name);
    StyledButton* _fold_button(const std::string& text, const std::string& name);
    Control* _credit_row(const std::string& words, const std::string& key);
    void _list_resized();

    ScrollBox* _list = nullptr;
    Control* _changes = nullptr;
    ScrollBox* _viewer = nullptr;
    class PlainText* _viewer_text = nullptr;
    std::vector<StyledButton*> _folds;
    std::vector<Control*> _bodies;
    std::vector<TextLabel*> _summaries;
    std::vector<std::string> _titles;
    StyledButton* _credits_fold = nullptr;
    Control* _credits_body = nullptr;
    std::map<std::string, StyledButton*> _licence_buttons;
    std::string _licence_shown;
};

}  // namespace velloran
