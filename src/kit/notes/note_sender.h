#pragma once
// Playtest notes on their way to the developer. The outbox (records/
// note_outbox.h) keeps each queued note in the user data folder; one
// NoteSender node, named "NoteSender", looks into it every second (also while
// the game is paused) and posts the first due note as multipart form data,
// one at a time, retrying after 30, 120 and 600 s and then every 1800 s, or
// after the endpoint's Retry-After when that is longer (at most a day).
//
// Only a build made with sending on (the build flag VELLORAN_SEND_NOTES,
// on when a proper notes app key is packaged) with a key sends anything, and
// only while the player's switch `send_notes` is on. Everything but the
// polling is class-level, so the note box can ask before a node exists.
//
// Start-up makes one node when it starts the playtest log and notes:
//     auto* sender = new NoteSender();
//     tree.root()->add_child(sender);   // then the note box, see PlaytestNotes
#include <QImage>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/control.h"
#include "records/note_outbox.h"

namespace velloran {

class HttpClient;
struct HttpAnswer;
class Ruleset;

class NoteSender : public Control {
    Q_OBJECT
public:
    static constexpr const char* NODE_NAME = "NoteSender";
    // The developer's notes endpoint (the build names its host).
    static constexpr const char* ENDPOINT = VELLORAN_NOTES_ENDPOINT;
    static constexpr const char* APP_KEY_FILE = NotesAppKey::FILE_NAME;
    static constexpr double TIMEOUT_SECONDS = 20;
    static constexpr int LOG_LINES = NoteOutbox::LOG_LINES;
    static constexpr size_t MAX_LOG_BYTES = NoteOutbox::MAX_LOG_BYTES;
    static constexpr size_t MAX_TEXT = NoteOutbox::MAX_TEXT;
    static constexpr size_t MAX_SCREENSHOT_BYTES = NoteOutbox::MAX_SCREENSHOT_BYTES;
    static constexpr const char* SENT = "sent";
    static constexpr const char* LATER = "later";
    static constexpr const char* GIVEN_UP = "given_up";

    // ---- Class-level values (checks may change them; the game never does) ----
    static inline std::string endpoint = ENDPOINT;
    // "" means note_outbox in the user data folder.
    static inline std::string outbox_folder;
    static inline std::vector<double> retry_seconds = NoteOutbox::DEFAULT_RETRY_SECONDS();
    static inline double check_every = 1.0;
    // Whether this build sends notes at all (the build flag).
    static inline bool allowed = VELLORAN_SEND_NOTES != 0;
    // Unix seconds; null means the real clock.
    static inline std::function<double()> clock_for_checks;
    // Checks of failures: "before_record" ends queue as a dying program would
    // (before note.json), "record" makes writing note.json fail, and
    // "after_marking" ends a reply's work right after the note is marked done.
    static inline std::string fail_at_for_checks;

    NoteSender();
    ~NoteSender() override;

    // The notes app key, read from the packaged key file when first asked.
    static const std::string& app_key();
    static void set_app_key_for_checks(const std::string& key);
    static std::string read_app_key(const std::string& file = NotesAppKey::file_path());
    static bool is_key(const std::string& text) { return NotesAppKey::is_key(text); }

    static std::string outbox_path();
    static NoteOutbox outbox() { return NoteOutbox(outbox_path()); }
    static double now();

    // The setting send_notes (on when absent).
    static bool is_switched_on();
    // Stores the setting and logs it on the channel "settings".
    static void switch_sending(bool on);
    static bool can_send();
    static bool will_send();

    // Queues a note; its id, or "" when nothing was queued.
    static std::string queue(const std::string& kind, const std::string& text, const QImage& screenshot = {},
                             const Ruleset* rules = nullptr, const std::string& log_tail = "",
                             const std::string& stem = "");
    // Local date and time with the offset from UTC: "2024-03-09T21:04:15+01:00".
    static std::string now_with_offset();
    // PNG bytes of a picture: "" for none, halved when too large, "" when
    // still too large.
    static std::string screenshot_png(const QImage& image);
    static std::vector<std::string> waiting();
    static std::vector<std::string> given_up();

    // Starts sending the first due note; its id, or "" (none due, or
    // another copy of the program is sending from the same outbox).
    std::string send_next();
    // The note whose request is under way ("" when none).
    const std::string& sending() const { return _sending; }

    static std::string result_words(int result);

signals:
    // outcome: "sent", "later" (a retry is planned) or "given_up".
    void note_finished(const std::string& note_id, const std::string& outcome);

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double dt) override;

private:
    void _send(const std::string& id, const NoteRecord& record);
    void _on_reply(const HttpAnswer& answer);
    void _try_later(const std::string& id, double least, const std::string& reason);
    void _finish_done(const NoteOutbox& box, const std::string& id, const std::string& outcome);
    static std::string _stem_part(const std::string& stem);

    HttpClient* _http = nullptr;
    std::string _sending;
    // The outbox's sending lock, held from choosing a note until its answer
    // is written down: another copy of the program on the same user folder
    // never posts the same note meanwhile.
    FileLock _outbox_lock;
    double _since_look = 0;
    // Answered in this run: never posted again, even when their files stay.
    std::set<std::string> _answered;
    // Retries planned in this run, in case a record couldn't be rewritten.
    std::map<std::string, double> _held_until;
    std::set<std::string> _cleanup_told;
};

}  // namespace velloran
