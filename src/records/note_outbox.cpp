/*
 * Stores queued notes on disk, finds the ones due for attention and builds what an upload needs. A
 * note goes through make_folder() and write_file() first and write_record() last, because
 * waiting() lists a folder only once its record exists. waiting() and finished() look at records
 * through glance(), which keeps summaries in a process-wide map behind a mutex; write_record()
 * drops the entry it makes stale. After an answer the record is written with done set, and only
 * then does remove() or move_to_failed() take the folder away. The functions for texts, waits and
 * the multipart body work on their arguments alone.
 */
#include "records/note_outbox.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "base/file_write.h"
#include "base/rng.h"
#include "base/user_dir.h"
#include "engine/text_util.h"
#include "records/game_file.h"
#include "records/utf8.h"

namespace velloran {

namespace fs = std::filesystem;
using Json = nlohmann::json;  // std::map: keys come out sorted

namespace {

bool is_lower_hex(std::string_view text, size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

// ---- The app key ----

std::string NotesAppKey::file_path() { return data_path(FILE_NAME); }

bool NotesAppKey::is_key(std::string_view text) { return is_lower_hex(text, 32); }

std::string NotesAppKey::file_text(const std::string& path) {
    std::string t;
    if (read_regular_file(path, MAX_FILE_BYTES, t) != ReadStatus::OK) return "";
    const char* blanks = " \t\r\n\v\f";
    size_t a = t.find_first_not_of(blanks);
    // A file of nothing but blanks ends here, so the last non-blank character looked up below is
    // sure to exist.
    if (a == std::string::npos) return "";
    t = t.substr(a, t.find_last_not_of(blanks) - a + 1);
    for (char& c : t) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return t;
}

std::string NotesAppKey::read(const std::string& path) {
    std::string t = file_text(path);
    return is_key(t) ? t : "";
}

// ---- NoteRecord ----

std::string NoteRecord::field(const std::string& name) const {
    // A missing field and one stored with an empty value both read as "".
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return "";
}

// Replacing a value leaves the order as it was; only a new name needs the sort that keeps fields
// ordered by name.
void NoteRecord::set_field(const std::string& name, const std::string& value) {
    for (auto& [k, v] : fields)
        if (k == name) {
            v = value;
            return;
        }
    fields.emplace_back(name, value);
    std::sort(fields.begin(), fields.end());
}

// ---- Outbox ----

const std::vector<double>& NoteOutbox::DEFAULT_RETRY_SECONDS() {
    static const std::vector<double> waits{30, 120, 600, 1800};
    return waits;
}

NoteOutbox::NoteOutbox(std::string folder) : _folder(std::move(folder)) {}

std::string NoteOutbox::note_folder(const std::string& id) const { return (fs::path(_folder) / id).string(); }

std::string NoteOutbox::failed_folder() const { return (fs::path(_folder) / FAILED_FOLDER).string(); }

std::string NoteOutbox::new_id(Rng& dice) {
    static const char* digits = "0123456789abcdef";
    std::string id;
    // Four 32-bit words give eight digits each, 32 in all, which is what is_id() demands. The
    // lowest four bits come out first: 0x1234abcd becomes "dcba4321".
    for (int word = 0; word < 4; ++word) {
        uint32_t v = dice.next_u32();
        for (int i = 0; i < 8; ++i) {
            id += digits[v & 0xF];
            v >>= 4;
        }
    }
    return id;
}

bool NoteOutbox::is_id(std::string_view text) { return is_lower_hex(text, ID_LENGTH); }

bool NoteOutbox::make_folder(const std::string& id) const {
    std::error_code ec;
    fs::create_directories(note_folder(id), ec);
    // create_directories() also returns false when the folder already exists, so success is judged
    // by whether the folder is there afterwards.
    return fs::is_directory(note_folder(id), ec);
}

namespace {

// Flushes the folder's own entries, so that a rename in it is more likely to outlast a power cut.
// A failure is ignored, and on Windows this does nothing.
void sync_folder(const std::string& folder) {
#ifndef _WIN32
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// The most a note's file may hold: anything larger was not written by the
// outbox, and is not read.
size_t max_bytes_of(const std::string& file) {
    if (file == NoteOutbox::SCREENSHOT_FILE) return NoteOutbox::MAX_SCREENSHOT_BYTES;
    if (file == NoteOutbox::RULES_FILE) return GameFile::MAX_FILE_BYTES;
    return NoteOutbox::MAX_RECORD_BYTES;
}

// A missing folder gives an empty list, and an error part way ends the list early. The system's
// listing order is unspecified, which is why the callers sort.
std::vector<std::string> folder_names(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) out.push_back(it->path().filename().string());
    return out;
}

}  // namespace

namespace {

// What a look into the outbox needs of a record. A record holds the end of a
// log and the note's text, so reading every one each second would cost a
// frame or more with many notes waiting: a record is read again only when
// its file changed.
struct Summary {
    fs::file_time_type time;
    std::uintmax_t size = 0;
    bool readable = false;
    double queued_at = 0;
    double next_try = 0;
    std::string done;
};

// Guards g_summaries, which all NoteOutbox objects share. Its keys are record file paths built
// from the outbox folder, so outboxes in different folders keep separate entries.
std::mutex g_summaries_mutex;
std::map<std::string, Summary> g_summaries;

void forget_summary(const std::string& record_file) {
    std::lock_guard lock(g_summaries_mutex);
    g_summaries.erase(record_file);
}

}  // namespace

bool NoteOutbox::write_file(const std::string& id, const char* file, std::string_view bytes) const {
    // An empty result from write_file_replacing means the file was written.
    return write_file_replacing((fs::path(note_folder(id)) / file).string(), bytes).empty();
}

std::string NoteOutbox::read_file(const std::string& id, const char* file) const {
    std::string bytes;
    if (read_regular_file((fs::path(note_folder(id)) / file).string(), max_bytes_of(file), bytes) != ReadStatus::OK)
        return "";
    return bytes;
}

bool NoteOutbox::has_record(const std::string& id) const {
    std::error_code ec;
    return fs::is_regular_file(fs::path(note_folder(id)) / RECORD_FILE, ec);
}

bool NoteOutbox::write_record(const std::string& id, const NoteRecord& record) const {
    std::string file = (fs::path(note_folder(id)) / RECORD_FILE).string();
    // The summary is dropped before and after the write, because a glance() on another thread
    // could store the old one again in between. Time and size alone might miss the change:
    // attempts going from 1 to 2 keeps the size, and file times can be coarse.
    forget_summary(file);
    bool written = write_file_replacing(file, to_json(record)).empty();
    forget_summary(file);
    remove_stale_temporaries(file);
    return written;
}

FileLock NoteOutbox::lock_sending() const {
    return FileLock((fs::path(_folder) / SENDING_LOCK).string(), std::chrono::milliseconds(0));
}

std::optional<NoteRecord> NoteOutbox::load(const std::string& id) const {
    if (!has_record(id)) return std::nullopt;
    return from_json(read_file(id, RECORD_FILE));
}

bool NoteOutbox::remove(const std::string& id) const {
    std::error_code ec;
    fs::remove_all(note_folder(id), ec);
    // Deleting a folder that is already gone counts as success. Its summary may stay in the map,
    // but glance() asks for the file's time first and returns nothing when the file is missing.
    return !ec && !fs::exists(note_folder(id), ec);
}

bool NoteOutbox::move_to_failed(const std::string& id) const {
    std::error_code ec;
    fs::create_directories(failed_folder(), ec);
    if (!fs::is_directory(failed_folder(), ec)) return false;
    // Tries id, then id-2, up to id-999, and reports failure when all are taken.
    for (int n = 1; n < 1000; ++n) {
        fs::path target = fs::path(failed_folder()) / (n == 1 ? id : id + "-" + std::to_string(n));
        // symlink_status looks at the name itself, so even a link pointing nowhere counts as
        // taken. Without this check a rename could replace an empty folder of that name on POSIX
        // systems.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        fs::rename(note_folder(id), target, ec);
        if (ec) return false;
        sync_folder(_folder);
        return true;
    }
    return false;
}


std::optional<NoteOutbox::Glance> NoteOutbox::glance(const std::string& id) const {
    fs::path file = fs::path(note_folder(id)) / RECORD_FILE;
    std::error_code ec;
    // Time and size are taken before the record is read. If the file is replaced in between, the
    // summary is stored under the old stamp, and a later look that sees a different one reads the
    // file again.
    auto time = fs::last_write_time(file, ec);
    if (ec) return std::nullopt;
    auto size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    std::string key = file.string();
    {
        std::lock_guard lock(g_summaries_mutex);
        auto it = g_summaries.find(key);
        if (it != g_summaries.end() && it->second.time == time && it->second.size == size)
            return Glance{it->second.readable, it->second.queued_at, it->second.next_try, it->second.done};
    }
    // The lock is not held while the file is read, so a slow disk doesn't block other threads. Two
    // threads may read the same record at once; the later one simply stores its summary over the
    // other's.
    std::optional<NoteRecord> r = load(id);
    Summary s{time, size, r.has_value(), r ? r->queued_at : 0.0, r ? r->next_try : 0.0, r ? r->done : ""};
    std::lock_guard lock(g_summaries_mutex);
    // Entries of deleted notes are not removed one by one, so the map is emptied when it passes
    // 4096. That costs only fresh reads.
    if (g_summaries.size() > 4096) g_summaries.clear();
    g_summaries[key] = s;
    return Glance{s.readable, s.queued_at, s.next_try, s.done};
}

std::vector<std::string> NoteOutbox::waiting() const {
    std::vector<std::pair<double, std::string>> found;
    for (const std::string& name : folder_names(_folder)) {
        // The outbox also holds the "failed" folder, whose name is no id and is skipped here.
        if (!is_id(name)) continue;
        std::optional<Glance> g = glance(name);
        if (!g || !g->done.empty()) continue;
        found.emplace_back(g->queued_at, name);
    }
    // Pairs sort by queued_at and then by id, so notes queued at the same moment keep a stable
    // order. from_json() turns non-finite numbers into 0, so no NaN can upset the comparison.
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (auto& [at, name] : found) out.push_back(name);
    return out;
}

std::vector<std::string> NoteOutbox::finished() const {
    std::vector<std::string> out;
    for (const std::string& name : folder_names(_folder)) {
        if (!is_id(name)) continue;
        std::optional<Glance> g = glance(name);
        if (g && !g->done.empty()) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> NoteOutbox::given_up() const {
    // Names are not tested with is_id(), since move_to_failed() may have added a suffix such as
    // "-2".
    std::vector<std::string> out = folder_names(failed_folder());
    std::sort(out.begin(), out.end());
    return out;
}

// ---- note.json ----

std::string NoteOutbox::to_json(const NoteRecord& record) {
    Json fields = Json::object();
    for (const auto& [k, v] : record.fields) fields[k] = v;
    Json j = Json::object();
    j["attempts"] = record.attempts;
    j["fields"] = fields;
    j["next_try"] = record.next_try;
    j["queued_at"] = record.queued_at;
    j["stem"] = record.stem;
    // The key is left out while a note waits, and from_json() reads its absence as "".
    if (!record.done.empty()) j["done"] = record.done;
    // Texts from the player may hold broken UTF-8: replaced, never refused.
    return j.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

std::optional<NoteRecord> NoteOutbox::from_json(std::string_view text) {
    // With exceptions turned off, broken text gives a discarded value; this also covers the ""
    // that read_file() returns on failure.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    NoteRecord r;
    auto number = [&](const char* key) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number()) return 0.0;
        double v = it->get<double>();
        return std::isfinite(v) ? v : 0.0;
    };
    double attempts = number("attempts");
    // Limited before the cast, because converting a double that int can't hold is undefined. -3
    // becomes 0 and 5e12 becomes 1000000000.
    r.attempts = attempts > 0 ? int(std::min(attempts, 1e9)) : 0;
    r.next_try = number("next_try");
    r.queued_at = number("queued_at");
    if (auto it = j.find("stem"); it != j.end() && it->is_string()) r.stem = it->get<std::string>();
    if (auto it = j.find("done"); it != j.end() && it->is_string()) r.done = it->get<std::string>();
    // Json keeps object keys sorted, so the fields arrive in the order NoteRecord expects. Values
    // that aren't strings are dropped.
    if (auto it = j.find("fields"); it != j.end() && it->is_object())
        for (auto& [k, v] : it->items())
            if (v.is_string()) r.fields.emplace_back(k, v.get<std::string>());
    return r;
}

// ---- Texts ----

std::string NoteOutbox::fit_log(const std::string& log_tail) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = log_tail.find('\n', start);
        lines.push_back(log_tail.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    // The loop above stores at least one line even for an empty log, so this can't wrap below
    // zero.
    size_t bytes = lines.size() - 1;  // the line feeds
    for (const auto& l : lines) bytes += l.size();
    size_t first = 0;
    // Each dropped line takes its line feed along. Lines of 40000, 20000 and 10000 bytes make
    // 70002 with two line feeds; dropping the first leaves 30001, which fits the 65536 limit.
    while (lines.size() - first > 1 && bytes > MAX_LOG_BYTES) {
        bytes -= lines[first].size() + 1;
        ++first;
    }
    std::string out;
    for (size_t i = first; i < lines.size(); ++i) out += (i > first ? "\n" : "") + lines[i];
    return out;
}

std::string NoteOutbox::first_chars(const std::string& text, size_t count) { return utf8_prefix(text, count); }

// Trimming comes first so that leading blanks don't use up the allowed characters.
std::string NoteOutbox::fit_text(const std::string& text) { return utf8_prefix(text::trim(text), MAX_TEXT); }

// ---- Answers ----

double NoteOutbox::retry_wait(int attempts, double least, const std::vector<double>& schedule) {
    double wait = 0;
    if (!schedule.empty()) {
        // Attempts of 1 or less use the first entry, which also keeps 0 or a negative count from
        // becoming a huge index. With the default schedule attempt 3 waits 600 seconds and attempt
        // 9 waits 1800; a least of 300 raises attempt 1 from 30 to 300.
        size_t at = attempts <= 1 ? 0 : std::min(size_t(attempts - 1), schedule.size() - 1);
        wait = schedule[at];
    }
    return std::max(least, wait);
}

double NoteOutbox::retry_after(const Headers& headers) {
    for (const auto& [name, value] : headers) {
        std::string lower;
        for (char c : name) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (text::trim(lower) != "retry-after") continue;
        std::string v = text::trim(value.substr(0, value.find(':')));
        // Plain decimal seconds only: digits with an optional sign and fraction.
        size_t i = 0;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        size_t digits = 0;
        bool point = false;
        for (; i < v.size(); ++i) {
            if (v[i] >= '0' && v[i] <= '9')
                ++digits;
            else if (v[i] == '.' && !point)
                point = true;
            else
                break;
        }
        // strtod would also accept "1e3", "0x10" or "inf", so the whole text must have passed the
        // scan above. "+1.5" gives 1.5, while "1e3" stops at the e and gives 0. The first matching
        // header decides, even when its value is unusable.
        if (digits == 0 || i != v.size()) return 0;
        double seconds = std::strtod(v.c_str(), nullptr);
        if (std::isnan(seconds) || seconds <= 0) return 0;
        return std::min(seconds, MAX_RETRY_AFTER);  // an overflow to infinity is capped too
    }
    return 0;
}

// 429 means too many requests, a passing state, so it is not final like the other 4xx codes. 404
// gives true; 429 and 500 give false.
bool NoteOutbox::gives_up_on(int code) { return code >= 400 && code <= 499 && code != 429; }

// ---- The body ----

std::string NoteOutbox::header_safe_name(const std::string& name) {
    std::string out;
    // The name stands inside quotation marks on a header line: a raw quotation mark would end it
    // early and a line break would start another line. a"b becomes a%22b.
    for (char c : name) {
        if (c == '\n')
            out += "%0A";
        else if (c == '\r')
            out += "%0D";
        else if (c == '"')
            out += "%22";
        else
            out += c;
    }
    return out;
}

NoteOutbox::Body NoteOutbox::multipart(const std::string& id, const NoteRecord& record, const std::string& rules_text,
                                       const std::string& screenshot_png) {
    struct Part {
        std::string head;
        // Points at the caller's strings, which outlive this call, so a large screenshot is not
        // copied before it goes into the body.
        const std::string* content;
    };
    std::vector<Part> parts;
    for (const auto& [name, value] : record.fields)
        if (!value.empty())
            parts.push_back({"Content-Disposition: form-data; name=\"" + header_safe_name(name) + "\"\r\n", &value});
    if (!rules_text.empty()) parts.push_back({"Content-Disposition: form-data; name=\"rules\"\r\n", &rules_text});
    if (!screenshot_png.empty())
        parts.push_back({"Content-Disposition: form-data; name=\"screenshot\"; filename=\"note.png\"\r\n"
                         "Content-Type: image/png\r\n",
                         &screenshot_png});

    // A part that happens to hold the boundary would end early: lengthen it.
    std::string boundary = "VelloranNote" + id;
    auto clashes = [&](const std::string& b) {
        return std::any_of(parts.begin(), parts.end(), [&](const Part& p) { return p.content->find(b) != std::string::npos; });
    };
    // Only the contents are searched. The first clash turns the boundary into "VelloranNote", the
    // id and "-1", then "-2", until no part contains it.
    for (int n = 1; clashes(boundary); ++n) boundary = "VelloranNote" + id + "-" + std::to_string(n);

    Body body{boundary, {}};
    for (const Part& p : parts) {
        // The head already ends its last line, so the extra line break makes the blank line that
        // separates a part's headers from its content.
        body.bytes += "--" + boundary + "\r\n" + p.head + "\r\n";
        body.bytes += *p.content;
        body.bytes += "\r\n";
    }
    // The two trailing dashes mark the end of the form; with no parts at all, this line is the
    // whole body.
    body.bytes += "--" + boundary + "--\r\n";
    return body;
}

}  // namespace velloran
