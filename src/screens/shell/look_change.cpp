/*
 * Carries a picked look from the press to the finished change. pick() drops presses that come
 * while another is waiting or fading, waits, and calls change(), which stores the setting,
 * captures the window, runs the dressing hooks and lays the captured picture over the result.
 * _fade_from() holds that cover until frames run quickly again, then fades it out. Both the faded
 * and the immediate path end in _done(), which tells the settings and emits finished().
 */
#include "screens/shell/look_change.h"

#include <QPixmap>

#include "base/settings.h"
#include "kit/services/motion.h"
#include "kit/notes/playtest_log.h"
#include "platform/controls.h"
#include "platform/game_window.h"
#include "platform/scene_tree.h"
#include "platform/tween.h"
#include "screens/shell/settings_panel.h"
#include "screens/shell/shell_parts.h"

namespace velloran {

LookChange::LookChange(SceneTree* tree, SettingsPanel* settings, Hooks hooks)
    : QObject(tree),
      look_click_seconds(shell::has_a_screen() ? LOOK_CLICK_SECONDS : 0.0),
      _tree(tree),
      _settings(settings),
      _hooks(std::move(hooks)) {}

void LookChange::pick(std::shared_ptr<const TableSkin> look) {
    if (!look || _waiting || (_settings && _settings->look_changing) || !_tree) return;
    if (look_click_seconds <= 0) {
        change(std::move(look));
        return;
    }
    _waiting = true;
    // Real time, running while the settings keep the game paused.
    _tree->after(look_click_seconds, this, [this, look] {
        _waiting = false;
        change(look);
    });
}

void LookChange::change(std::shared_ptr<const TableSkin> look) {
    if (!look || !_tree) return;
    // Stored before the comparison, so the setting is written even when the look is already in
    // use. That case then returns without finished().
    VelloranSettings::set_setting(VelloranSettings::LOOK, look->key());
    std::shared_ptr<const TableSkin> old = _hooks.current ? _hooks.current() : nullptr;
    if (old && old->key() == look->key()) return;
    PlaytestLog::write("settings", "look: " + look->key());
    // The capture must come before dress_all, or the cover would show the new look. It stays null
    // when the old look doesn't move, and the change then ends without a fade.
    QImage picture;
    if (old && old->moves()) {
        if (GameWindow* w = _tree->window(); w && shell::has_a_screen())
            picture = w->capture();
        else
            picture = blank_picture_for_checks;
    }
    if (_hooks.dress_all) _hooks.dress_all(look);
    if (_hooks.show_screen) _hooks.show_screen();
    if (!picture.isNull()) {
        if (_settings) _settings->look_changing = true;
        _fade_from(picture);
        return;
    }
    _done();
}

void LookChange::_fade_from(const QImage& picture) {
    auto* cover = new Control();
    cover->set_name(LAYER_NAME);
    cover->set_process_mode(ProcessMode::ALWAYS);
    // It takes every press: nothing beneath can be clicked while it shows.
    cover->set_pointer_filter(PointerFilter::STOP);
    _tree->layer(DEPTH)->add_child(cover);
    cover->set_full_rect(true);
    auto* frozen = new PictureBox(QPixmap::fromImage(picture));
    frozen->set_name("Picture");
    frozen->set_pointer_filter(PointerFilter::IGNORE);
    cover->add_child(frozen);
    frozen->set_full_rect(true);
    _cover = cover;
    _frames_waited = 0;
    QObject::disconnect(_frames);
    // Two frames at least; then until a frame comes quickly, or twelve in all.
    _frames = connect(_tree, &SceneTree::process_frame, this, [this](double dt) {
        ++_frames_waited;
        // Frame times of 0.02, 0.2 and 0.03 start the fade on the third frame: the first is too
        // early however quick, and the second is slower than 0.05. If every frame is slow, the
        // twelfth starts it.
        bool calm = _frames_waited >= 2 && dt < LOOK_FADE_CALM_SECONDS;
        if (!calm && _frames_waited < LOOK_FADE_MOST_FRAMES_WAITED) return;
        QObject::disconnect(_frames);
        if (!_cover) return;
        Tween* t = _cover->tween("fade");
        t->set_pause_mode(TweenPause::PROCESS);
        t->property(_cover, "opacity", 0.0, Motion::seconds(LOOK_FADE_SECONDS)).trans(Trans::SINE).ease(Ease::IN_OUT);
        t->on_finished([this] {
            if (_cover) _cover->queue_free();
            // queue_free() may leave the cover alive for a while, so the pointer is cleared by
            // hand; fading() is then already false for whoever hears finished().
            _cover = nullptr;
            _done();
        });
    });
}

void LookChange::_done() {
    if (_settings) _settings->look_changed();
    emit finished();
}

}  // namespace velloran
