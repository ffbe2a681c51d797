#pragma once
// Changing the look: a pick waits a moment (so the press is seen), then the
// new look is stored and handed to everything, while a frozen picture of the
// window covers the slow frames of dressing and then fades away. The shell
// says what "everything" is (the screens, places and overlays, in order) and
// how the backdrop shows the screen again; the settings overlay is told when
// the change starts and ends.
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "kit/look/table_skin.h"

namespace velloran {

class Control;
class SceneTree;
class SettingsPanel;

class LookChange : public QObject {
    Q_OBJECT
public:
    static constexpr double LOOK_CLICK_SECONDS = 0.17;
    static constexpr double LOOK_FADE_SECONDS = 0.3;
    static constexpr double LOOK_FADE_CALM_SECONDS = 0.05;
    static constexpr int LOOK_FADE_MOST_FRAMES_WAITED = 12;
    static constexpr int DEPTH = 99;
    static constexpr const char* LAYER_NAME = "LookFade";

    // A picture checks may set for runs without a display; nothing in the
    // program sets it.
    static inline QImage blank_picture_for_checks;

    struct Hooks {
        std::function<std::shared_ptr<const TableSkin>()> current;
        // Gives the look to every screen, place and overlay, in order.
        std::function<void(std::shared_ptr<const TableSkin>)> dress_all;
        // The backdrop shows the screen showing now.
        std::function<void()> show_screen;
    };

    LookChange(SceneTree* tree, SettingsPanel* settings, Hooks hooks);

    // The wait between a pick and the change, in real seconds; 0 changes at once.
    double look_click_seconds;

    // A pick from the look page: ignored while one waits or a change runs.
    void pick(std::shared_ptr<const TableSkin> look);
    void change(std::shared_ptr<const TableSkin> look);
    bool waiting() const { return _waiting; }
    bool fading() const { return _cover != nullptr; }
    Control* cover() const { return _cover; }

signals:
    void finished();

private:
    void _fade_from(const QImage& picture);
    void _done();

    QPointer<SceneTree> _tree;
    QPointer<SettingsPanel> _settings;
    Hooks _hooks;
    bool _waiting = false;
    QPointer<Control> _cover;
    QMetaObject::Connection _frames;
    int _frames_waited = 0;
};

}  // namespace velloran
