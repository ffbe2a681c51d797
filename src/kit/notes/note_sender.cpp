/*
 * Stores play-test notes as folders in an outbox on disk and posts them over HTTP, one at a time.
 * queue writes a note and returns; _process later calls send_next, which takes the outbox lock,
 * picks the first note that is due and hands it to _send. The lock and _sending then stay set
 * until _on_reply marks the note as done or _try_later sets its next time. Retry times and
 * outcomes go into the note's record, so a later run carries on from there, while _answered and
 * _held_until keep the same facts in memory for this run.
 */
#include "kit/notes/note_sender.h"

#include <QBuffer>

#include <chrono>
#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "base/report.h"
#include "base/rng.h"
#include "base/settings.h"
#include "base/user_dir.h"
#include "engine/text_util.h"
#include "kit/notes/playtest_log.h"
#include "platform/http_client.h"
#include "platform/scene_tree.h"
#include "platform/system.h"
#include "records/game_file.h"

namespace velloran {

namespace {

std::string& key_store() {
    static std::string key;
    return key;
}
// Kept apart from the key because an empty key is a valid result too: without the flag, a missing
// key would be looked up again on each call.
bool& key_read() {
    static bool read = false;
    return read;
}

Rng& id_dice() {
    static Rng dice = Rng::from_entropy();
    return dice;
}

}  // namespace

NoteSender::NoteSender() {
    set_name(NODE_NAME);
    set_pointer_filter(PointerFilter::IGNORE);
    setVisible(false);
    // The outbox is looked into while a menu pauses the game too.
    set_process_mode(ProcessMode::ALWAYS);
}

NoteSender::~NoteSender() = default;

// ---- Class level ----

const std::string& NoteSender::app_key() {
    if (!key_read()) {
        key_read() = true;
        key_store() = read_app_key();
    }
    return key_store();
}

void NoteSender::set_app_key_for_checks(const std::string& key) {
    key_read() = true;
    key_store() = key;
}

std::string NoteSender::read_app_key(const std::string& file) { return NotesAppKey::read(file); }

std::string NoteSender::outbox_path() { return outbox_folder.empty() ? user_path("note_outbox") : outbox_folder; }

// Seconds of the wall clock since the epoch, not a timer of this run, because next_try is stored
// in the record and compared again after a restart.
double NoteSender::now() {
    if (clock_for_checks) return clock_for_checks();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

bool NoteSender::is_switched_on() {
    return VelloranSettings::get_setting(VelloranSettings::SEND_NOTES, true).as_flag(true);
}

void NoteSender::switch_sending(bool on) {
    VelloranSettings::set_setting(VelloranSettings::SEND_NOTES, on);
    PlaytestLog::write("settings", std::string("send_notes: ") + (on ? "on" : "off"));
}

bool NoteSender::can_send() { return allowed && !app_key().empty(); }

bool NoteSender::will_send() { return can_send() && is_switched_on(); }

std::string NoteSender::_stem_part(const std::string& stem) { return stem.empty() ? "" : " (" + stem + ")"; }

// The sign is taken from the offset and the digits from its absolute value, so that zones west of
// UTC with odd minutes come out right: -12600 s gives 210 minutes, written as "-03:30".
std::string NoteSender::now_with_offset() {
    std::time_t t = clock_for_checks ? std::time_t(std::floor(now())) : std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    long offset = local.tm_gmtoff;
    long minutes = std::labs(offset) / 60;
    return text::format("%04d-%02d-%02dT%02d:%02d:%02d%s%02ld:%02ld", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, offset >= 0 ? "+" : "-",
                        minutes / 60, minutes % 60);
}

namespace {

std::string png_of(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return "";
    return bytes.toStdString();
}

}  // namespace

// Tries the full size, then half the width and height once. The result is "" for an empty image, a
// failed encoding or a picture still too big at half size, and queue then leaves the picture out.
std::string NoteSender::screenshot_png(const QImage& image) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return "";
    std::string png = png_of(image);
    if (png.size() <= MAX_SCREENSHOT_BYTES) return png;
    QImage half = image.scaled(std::max(1, image.width() / 2), std::max(1, image.height() / 2), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    png = png_of(half);
    return png.size() <= MAX_SCREENSHOT_BYTES ? png : "";
}

std::vector<std::string> NoteSender::waiting() { return outbox().waiting(); }

std::vector<std::string> NoteSender::given_up() { return outbox().given_up(); }

// Returns the new note's id, or "" when nothing was queued. The record is written last, so a
// sender that looks in meanwhile doesn't meet a note whose extras are still being written.
std::string NoteSender::queue(const std::string& kind, const std::string& text, const QImage& screenshot,
                              const Ruleset* rules, const std::string& log_tail, const std::string& stem) {
    if (!will_send()) return "";
    NoteOutbox box = outbox();
    std::string id;
    std::error_code ec;
    // An error from exists counts as "not there" and ends the loop; make_folder then decides
    // whether the id can be used.
    do id = NoteOutbox::new_id(id_dice());
    while (std::filesystem::exists(box.note_folder(id), ec));
    if (!box.make_folder(id)) return "";

    NoteRecord record;
    QSize screen = screen_size();
    record.fields = {
        {"brask", NoteOutbox::first_chars(platform_version(), 40)},
        {"kind", kind},
        {"log", NoteOutbox::fit_log(log_tail)},
        {"note_id", id},
        {"os", NoteOutbox::first_chars(os_name(), 20)},
        {"screen", screen.width() > 0 ? text::format("%dx%d", screen.width(), screen.height()) : ""},
        {"text", NoteOutbox::fit_text(text)},
        {"version", VELLORAN_VERSION},
        {"written_at", now_with_offset()},
    };
    record.stem = stem;
    record.queued_at = now();

    // The picture and the rules are extras: a note goes without them when
    // they can't be written.
    std::string png = screenshot_png(screenshot);
    if (!png.empty()) box.write_file(id, NoteOutbox::SCREENSHOT_FILE, png);
    if (rules) box.write_file(id, NoteOutbox::RULES_FILE, GameFile::to_text(*rules));
    // Stops as a crash at this point would, leaving a folder with its extras but no record.
    if (fail_at_for_checks == "before_record") return "";
    // Without its record the folder would never be sent: take it away again.
    if (fail_at_for_checks == "record" || !box.write_record(id, record)) {
        box.remove(id);
        return "";
    }
    PlaytestLog::write("notes", "Queued to send to the developer" + _stem_part(stem));
    return id;
}

std::string NoteSender::result_words(int result) {
    switch (HttpAnswer::Result(result)) {
        case HttpAnswer::Result::TIMEOUT: return "no answer in time";
        case HttpAnswer::Result::CANT_CONNECT:
        case HttpAnswer::Result::CANT_RESOLVE:
        case HttpAnswer::Result::CONNECTION_BROKEN: return "no connection";
        default: return text::format("the request failed (%d)", result);
    }
}

// ---- The node ----

void NoteSender::_enter_tree() {
    // The client outlives a trip out of the tree, and the signal is connected just once: a second
    // connection would run _on_reply twice for each answer.
    if (!_http) {
        _http = new HttpClient(tree(), this);
        _http->timeout_seconds = TIMEOUT_SECONDS;
        connect(_http, &HttpClient::answered, this, &NoteSender::_on_reply);
    }
    // The first look comes on the first frame.
    _since_look = check_every;
    set_process(true);
}

void NoteSender::_exit_tree() {
    set_process(false);
    // A request under way is dropped: the note is still due, so a later
    // look (or a later run) sends it.
    if (_http) _http->cancel();
    // With no id set, _on_reply ignores an answer that still comes in. The dropped try isn't
    // counted as an attempt.
    _sending.clear();
    _outbox_lock.release();
}

void NoteSender::_process(double dt) {
    if (!_sending.empty()) return;
    _since_look += dt;
    if (_since_look + 1e-9 < check_every) return;
    _since_look = 0;
    send_next();
}

void NoteSender::_finish_done(const NoteOutbox& box, const std::string& id, const std::string& outcome) {
    bool ok = outcome == NoteOutbox::SENT ? box.remove(id) : box.move_to_failed(id);
    // A folder that can't be cleared is tried again on each look, but the warning is given once
    // per note.
    if (!ok && _cleanup_told.insert(id).second)
        report_warning("Couldn't " + std::string(outcome == NoteOutbox::SENT ? "delete" : "move aside") +
                       " the answered note " + box.note_folder(id) + "; it won't be sent again");
}

// Returns the id of the note it tried, even when the request couldn't start, or "" when none was
// due or the lock is held elsewhere.
std::string NoteSender::send_next() {
    if (!_sending.empty() || !will_send() || !_http) return "";
    NoteOutbox box = outbox();
    // One copy of the program sends at a time; the other looks again later.
    _outbox_lock = box.lock_sending();
    if (!_outbox_lock.held()) return "";
    // Notes answered before (in this run or an earlier one) whose folders
    // couldn't be taken away yet.
    for (const std::string& id : box.finished())
        if (std::optional<NoteOutbox::Glance> g = box.glance(id)) _finish_done(box, id, g->done);

    double t = now();
    for (const std::string& id : box.waiting()) {
        // Covers notes answered in this run that are still listed as waiting, for instance because
        // their outcome couldn't be written to the record.
        if (_answered.count(id)) continue;
        auto held = _held_until.find(id);
        if (held != _held_until.end() && held->second > t) continue;
        std::optional<NoteOutbox::Glance> glance = box.glance(id);
        if (glance && glance->readable && glance->next_try > t) continue;
        std::optional<NoteRecord> record = box.load(id);
        if (!record) {
            // A record that can't be read can't be sent; it is kept for a person to look at.
            _answered.insert(id);
            box.move_to_failed(id);
            PlaytestLog::write("notes", "A queued note couldn't be read, so it was put aside in " + box.failed_folder());
            continue;
        }
        // Checked again on the full record, because the glance may have failed or been unreadable.
        if (record->next_try > t) continue;
        _send(id, *record);
        // An empty _sending means the request didn't start, so no answer will come to release the
        // lock. Otherwise the lock stays held for _on_reply.
        if (_sending.empty()) _outbox_lock.release();
        return id;
    }
    _outbox_lock.release();
    return "";
}

void NoteSender::_send(const std::string& id, const NoteRecord& record) {
    NoteOutbox box = outbox();
    NoteOutbox::Body body = NoteOutbox::multipart(id, record, box.read_file(id, NoteOutbox::RULES_FILE),
                                                  box.read_file(id, NoteOutbox::SCREENSHOT_FILE));
    std::vector<std::pair<std::string, std::string>> headers{
        {"Content-Type", "multipart/form-data; boundary=" + body.boundary},
        {"X-VL-App-Key", app_key()},
    };
    // Set before the post, so that _on_reply would know the note even if the answer arrived during
    // the call.
    _sending = id;
    if (!_http->post(endpoint, body.bytes, headers)) {
        _sending.clear();
        _try_later(id, 0, "couldn't start the request");
    }
}

void NoteSender::_on_reply(const HttpAnswer& answer) {
    std::string id = _sending;
    _sending.clear();
    if (id.empty()) return;
    // Let go once the answer is written down, whichever way this returns.
    struct Release {
        FileLock& lock;
        ~Release() { lock.release(); }
    } release{_outbox_lock};

    std::string error;
    // Parsing without exceptions: a body that isn't JSON gives a discarded value and leaves error
    // empty. The text is used for the log only; the status code decides what happens to the note.
    auto reply = nlohmann::json::parse(answer.body, nullptr, false);
    if (!reply.is_discarded() && reply.is_object())
        if (auto it = reply.find("error"); it != reply.end() && it->is_string()) error = it->get<std::string>();

    NoteOutbox box = outbox();
    std::optional<NoteRecord> record = box.load(id);
    std::string stem = record ? record->stem : "";
    auto mark_done = [&](const char* outcome) {
        // Marked first: a delete or move that fails, or a crash between the
        // two, never posts the note again.
        _answered.insert(id);
        if (record) {
            record->done = outcome;
            box.write_record(id, *record);
        }
        // Leaves the note marked but its folder in place, as a crash here would; the next
        // send_next finds it through finished() and clears it.
        if (fail_at_for_checks == "after_marking") return false;
        _finish_done(box, id, outcome);
        return true;
    };

    int code = answer.code;
    // The status code counts only when the request itself succeeded. 429 and 503 are tested before
    // gives_up_on, so a busy inbox leads to another try whatever that function says of them.
    if (answer.result != HttpAnswer::Result::SUCCESS) {
        _try_later(id, 0, result_words(int(answer.result)));
    } else if (code == 200 || code == 201) {
        if (!mark_done(NoteOutbox::SENT)) return;
        PlaytestLog::write("notes", "Note sent to the developer" + _stem_part(stem));
        emit note_finished(id, SENT);
    } else if (code == 429 || code == 503) {
        _try_later(id, NoteOutbox::retry_after(answer.headers), text::format("the inbox is busy (%d)", code));
    } else if (NoteOutbox::gives_up_on(code)) {
        if (!mark_done(NoteOutbox::GIVEN_UP)) return;
        PlaytestLog::write("notes", text::format("The inbox turned down a note%s, so it stays in this log only: %d %s",
                                                 _stem_part(stem).c_str(), code, error.c_str()));
        emit note_finished(id, GIVEN_UP);
    } else {
        _try_later(id, NoteOutbox::retry_after(answer.headers), text::format("the inbox had trouble (%d)", code));
    }
}

// least is the shortest wait the server asked for, 0 when it named none. If retry_wait gives 60 at
// time 1000, next_try is 1060: a look at 1059 skips the note and one at 1060 may send it.
void NoteSender::_try_later(const std::string& id, double least, const std::string& reason) {
    NoteOutbox box = outbox();
    std::optional<NoteRecord> record = box.load(id);
    // When the record can't be loaded, a blank one stands in to work out a first wait. It isn't
    // written back, so the hold then lives in memory alone.
    NoteRecord r = record ? *record : NoteRecord{};
    r.attempts += 1;
    double wait = NoteOutbox::retry_wait(r.attempts, least, retry_seconds);
    r.next_try = now() + wait;
    // Kept in memory as well, so that a failed write doesn't make the note due again at the next
    // look.
    _held_until[id] = r.next_try;
    if (record && !box.write_record(id, r))
        report_warning("Couldn't write the retry time of the note " + box.note_folder(id));
    PlaytestLog::write("notes", text::format("Couldn't send a note%s yet: %s. Trying again in %d s",
                                             _stem_part(r.stem).c_str(), reason.c_str(), int(std::lround(wait))));
    emit note_finished(id, LATER);
}

}  // namespace velloran
