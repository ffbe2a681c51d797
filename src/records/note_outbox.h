#pragma once
// The files of the playtest note outbox: one folder per queued note, named by
// its id (32 lower-case hex characters), holding note.json (written last),
// and optionally screenshot.png and rules.json. Notes the endpoint refused
// move into the folder "failed". Also the pieces of an upload that need no
// network: the form fields, the multipart body, the retry waits and the
// reading of Retry-After. The sender itself lives in the kit (NoteSender).
//
// Every file is written through a temporary file of its own and a rename, so
// a crash leaves the old record or the new one, never half of one. A note is
// marked done in its record before its folder is deleted or moved, so a
// delete or move that fails (or a crash between the two) never posts it
// again. Two copies of the program may share the outbox: the one that holds
// its sending lock (sending.lock) is the only one sending, so no note is
// posted twice at once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/file_write.h"

namespace velloran {

class Rng;

// The notes app key: notes_app_key.txt in the packaged data. Its text,
// trimmed and in lower case, is the key when it is exactly 32 characters of
// 0-9 and a-f; anything else (or no file) gives "" and no note is sent. The
// key goes only into the upload's header: never into a file, a log or a
// message.
class NotesAppKey {
public:
    static constexpr const char* FILE_NAME = "notes_app_key.txt";
    // A key is 32 characters: a larger file holds none, and is not read.
    static constexpr size_t MAX_FILE_BYTES = 4096;
    // The packaged key file.
    static std::string file_path();
    static bool is_key(std::string_view text);
    // The text of a file, trimmed and in lower case ("" when missing).
    static std::string file_text(const std::string& path);
    // The key in a file, or "".
    static std::string read(const std::string& path);
};

// One note.json.
struct NoteRecord {
    int attempts = 0;
    // Form fields by name, in sorted order (the order they are sent in).
    std::vector<std::pair<std::string, std::string>> fields;
    double next_try = 0;
    double queued_at = 0;
    std::string stem;
    // "" while waiting; "sent" or "given_up" once the endpoint answered, until
    // the folder is gone (deleted, or moved into failed).
    std::string done;

    std::string field(const std::string& name) const;
    void set_field(const std::string& name, const std::string& value);
};

class NoteOutbox {
public:
    static constexpr const char* RECORD_FILE = "note.json";
    static constexpr const char* SCREENSHOT_FILE = "screenshot.png";
    static constexpr const char* RULES_FILE = "rules.json";
    static constexpr const char* FAILED_FOLDER = "failed";
    static constexpr const char* SENDING_LOCK = "sending.lock";
    static constexpr const char* SENT = "sent";
    static constexpr const char* GIVEN_UP = "given_up";
    static constexpr size_t ID_LENGTH = 32;

    static constexpr int LOG_LINES = 200;
    static constexpr size_t MAX_LOG_BYTES = 64 * 1024;
    static constexpr size_t MAX_TEXT = 4000;
    static constexpr size_t MAX_SCREENSHOT_BYTES = 5 * 1024 * 1024;
    // A record holds at most the log's end and the note's text.
    static constexpr size_t MAX_RECORD_BYTES = 1024 * 1024;
    static constexpr std::int64_t GIVE_UP_CODES[] = {400, 401, 405, 413, 415};
    // The longest an endpoint's Retry-After may hold a note back: a day.
    static constexpr double MAX_RETRY_AFTER = 24 * 60 * 60;
    // The waits before the next try, in order; the last one repeats.
    static const std::vector<double>& DEFAULT_RETRY_SECONDS();

    explicit NoteOutbox(std::string folder);
    const std::string& folder() const { return _folder; }
    std::string note_folder(const std::string& id) const;
    std::string failed_folder() const;

    // 16 random bytes as 32 lower-case hex characters.
    static std::string new_id(Rng& dice);
    // Exactly 32 characters, each 0-9 or a-f.
    static bool is_id(std::string_view text);

    // Makes the note's folder (and its parents); false when it can't.
    bool make_folder(const std::string& id) const;
    // Writes a file of the note; false when it can't.
    bool write_file(const std::string& id, const char* file, std::string_view bytes) const;
    // A file of the note ("" when missing, unreadable or larger than that
    // file ever is).
    std::string read_file(const std::string& id, const char* file) const;
    bool has_record(const std::string& id) const;
    // Writes note.json through a temporary file and a rename.
    bool write_record(const std::string& id, const NoteRecord& record) const;
    // The outbox's sending lock, taken at once or not at all (held() says):
    // held from choosing a note until its answer is written down.
    FileLock lock_sending() const;
    // None when note.json is missing or isn't a record.
    std::optional<NoteRecord> load(const std::string& id) const;
    // Removes the note's folder and everything in it.
    bool remove(const std::string& id) const;
    // Moves the note's folder into failed (made when missing). A folder of
    // that name already there is kept: the note gets the next free name.
    bool move_to_failed(const std::string& id) const;

    // Notes waiting to be sent: folders with a proper id and a note.json that
    // isn't marked done, by queued_at, smallest first (an unreadable record
    // counts as 0).
    std::vector<std::string> waiting() const;
    // Notes marked done whose folders are still here.
    std::vector<std::string> finished() const;
    // The folder names inside failed.
    std::vector<std::string> given_up() const;

    // What a look needs of a record (read again only when its file changed);
    // none without a record file.
    struct Glance {
        bool readable = false;  // a record, not damaged text
        double queued_at = 0;   // 0 when not readable
        double next_try = 0;
        std::string done;
    };
    std::optional<Glance> glance(const std::string& id) const;

    // note.json's text: tabs, keys sorted.
    static std::string to_json(const NoteRecord& record);
    static std::optional<NoteRecord> from_json(std::string_view text);

    // The end of a log that fits MAX_LOG_BYTES: oldest lines dropped while
    // more than one is left (a single line is kept however long).
    static std::string fit_log(const std::string& log_tail);
    // The note's text as sent: trimmed, then at most MAX_TEXT characters.
    static std::string fit_text(const std::string& text);
    // The first `count` characters.
    static std::string first_chars(const std::string& text, size_t count);

    // The wait after the attempts-th failed try: the larger of least and the
    // schedule's entry (the last one for every later try).
    static double retry_wait(int attempts, double least, const std::vector<double>& schedule);
    // Seconds from the first Retry-After header (any letter case): never
    // below 0 nor above MAX_RETRY_AFTER; 0 when absent or not a number (a
    // date, for one).
    using Headers = std::vector<std::pair<std::string, std::string>>;
    static double retry_after(const Headers& headers);
    static bool gives_up_on(int code);

    // The multipart form body of a note. The boundary is "VelloranNote" and
    // the id, lengthened while any part holds it.
    struct Body {
        std::string boundary;
        std::string bytes;
    };
    static Body multipart(const std::string& id, const NoteRecord& record, const std::string& rules_text,
                          const std::string& screenshot_png);
    // A form field name made safe for its header line: line breaks and
    // quotation marks percent-encoded, as browsers do.
    static std::string header_safe_name(const std::string& name);

private:
    std::string _folder;
};

}  // namespace velloran
