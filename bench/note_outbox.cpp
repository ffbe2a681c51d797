// The note outbox is looked into every second, also while the game is
// paused: how long one look (the list of due notes) takes with many notes
// waiting, and how long the upload body of a note with a full-size picture
// takes to build. Goal: a look well under a frame (16 ms) with 100 notes.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/rng.h"
#include "records/note_outbox.h"

namespace fs = std::filesystem;
using namespace velloran;

namespace {

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

NoteRecord record_for(const std::string& id, int i) {
    NoteRecord r;
    r.queued_at = 1700000000 + i;
    r.fields = {{"kind", "Bug"},
                {"log", std::string(64 * 1024, 'l')},
                {"note_id", id},
                {"text", std::string(4000, 't')},
                {"version", "0.1.0"}};
    return r;
}

}  // namespace

int main() {
    std::string root = (fs::temp_directory_path() / "velloran-bench-outbox").string();
    fs::remove_all(root);
    Rng dice(1);
    std::printf("notes   one look (ms, best of 20)\n");
    int made = 0;
    NoteOutbox box(root);
    for (int count : {1, 10, 100, 500}) {
        for (; made < count; ++made) {
            std::string id = NoteOutbox::new_id(dice);
            box.make_folder(id);
            box.write_record(id, record_for(id, made));
        }
        double best = 1e9;
        for (int run = 0; run < 20; ++run) {
            auto t = std::chrono::steady_clock::now();
            auto list = box.waiting();
            double took = ms_since(t);
            if (list.size() != size_t(count)) std::printf("  (found %zu)\n", list.size());
            if (took < best) best = took;
        }
        std::printf("%5d   %8.3f\n", count, best);
    }

    std::string picture(5 * 1024 * 1024, '\0');
    for (char& c : picture) c = char(dice.next_u32());
    NoteRecord r = record_for(std::string(32, 'a'), 0);
    double best = 1e9;
    size_t bytes = 0;
    for (int run = 0; run < 10; ++run) {
        auto t = std::chrono::steady_clock::now();
        NoteOutbox::Body body = NoteOutbox::multipart(std::string(32, 'a'), r, std::string(20000, 'r'), picture);
        double took = ms_since(t);
        bytes = body.bytes.size();
        if (took < best) best = took;
    }
    std::printf("upload body of %zu bytes (5 MiB picture): %.3f ms (best of 10)\n", bytes, best);
    fs::remove_all(root);
    return 0;
}
