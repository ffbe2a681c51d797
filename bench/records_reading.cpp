// How long the records' readers take on the worst inputs within their size
// limits: game files of a megabyte built to be slow, a link that inflates to
// a megabyte, a saved game at the 4 MB limit, a gigabyte file among the saved
// games, a large ledger, and the config form (settings, the ledger) with
// many distinct keys in a section and in a record, read, written, and set
// one at a time. Goal: every game file of 1 MB well under 100 ms.
//
//   build/bench/bench_records_reading
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/config_file.h"
#include "records/collection.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/share_link.h"

namespace fs = std::filesystem;
using namespace velloran;

namespace {

constexpr size_t MEGABYTE = 1000000;
constexpr int RUNS = 5;

// The middle of `runs` timings, in milliseconds.
double median_ms(const std::function<void()>& work, int runs = RUNS) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void row(const char* what, size_t bytes, double ms, const std::string& outcome) {
    std::printf("%-58s %9zu bytes %9.2f ms  %s\n", what, bytes, ms, outcome.c_str());
}

std::string head() { return R"({"format":"velloran-game","version":1,"name":"Slow")"; }

// Fills a text up to about `size` bytes with pieces made by `piece(i)`.
std::string filled(std::string text, size_t size, const std::function<std::string(size_t)>& piece,
                   const std::string& tail) {
    for (size_t i = 0;; ++i) {
        std::string next = piece(i);
        if (text.size() + next.size() + tail.size() > size) break;
        text += next;
    }
    return text + tail;
}

std::string outcome_of(const GameFile::Read& r) {
    if (r.rules) return "read, " + std::to_string(r.warnings.size()) + " warnings";
    return r.errors.empty() ? "refused" : r.errors.front();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/velloran-bench-XXXXXX";
    if (!::mkdtemp(tmpl)) return 1;
    std::string dir = tmpl;
    std::printf("Records readers, the median of %d runs each (the config form's largest: one)\n", RUNS);

    struct FileCase {
        const char* what;
        std::string text;
    };
    std::vector<FileCase> files = {
        {"game file: distinct unknown keys at the top",
         filled(head(), MEGABYTE, [](size_t i) { return ",\"k" + std::to_string(i) + "\":0"; }, "}")},
        {"game file: distinct unknown settings in one rule",
         filled(head() + R"(,"setup":[{"type":"DealBlock")", MEGABYTE,
                [](size_t i) { return ",\"s" + std::to_string(i) + "\":0"; }, "}]}")},
        {"game file: rules up to a megabyte, each with a list of 200 words",
         [] {
             std::string words = "[";
             for (int w = 0; w < 200; ++w) words += std::string(w ? "," : "") + "\"hand_size\"";
             words += "]";
             return filled(head() + R"(,"setup":[{"type":"DealBlock","unfilled":)" + words + "}", MEGABYTE,
                           [&](size_t) { return R"(,{"type":"DealBlock","unfilled":)" + words + "}"; }, "]}");
         }()},
        {"game file: lists nested as deep as the reader takes",
         filled(head(), MEGABYTE,
                [](size_t i) {
                    return ",\"n" + std::to_string(i) + "\":" + std::string(GameFile::MAX_JSON_DEPTH - 2, '[') +
                           std::string(GameFile::MAX_JSON_DEPTH - 2, ']');
                },
                "}")},
        {"game file: a megabyte of empty lists",
         filled(head() + R"(,"x":[[])", MEGABYTE, [](size_t) { return ",[]"; }, "]}")},
        {"game file: one text of a megabyte", head() + R"(,"description":")" + std::string(MEGABYTE - 80, 'x') + "\"}"},
    };
    for (const auto& f : files) {
        GameFile::Read r;
        double ms = median_ms([&] { r = GameFile::from_text(f.text); });
        row(f.what, f.text.size(), ms, outcome_of(r));
    }

    // A link whose body is within its limit but inflates to a megabyte.
    {
        std::string text = filled(head() + R"(,"x":[0)", MEGABYTE - 10, [](size_t) { return ",0"; }, "]}");
        std::string link = ShareLink::link_from(ShareLink::compress(text));
        GameFile::Read r;
        double ms = median_ms([&] { r = ShareLink::decode(link); });
        row("share link: inflates to a megabyte", link.size(), ms, outcome_of(r));
    }

    // Saved games: one at the size limit, made of unknown settings, and a
    // listing with a gigabyte file (sparse) among the games.
    {
        GameLibrary::folder_override = dir + "/games";
        fs::create_directories(GameLibrary::folder_override);
        std::string text = "[velloran_resource kind=\"Ruleset\" form=1]\n\n[resource]\ngame_name = \"Slow\"\n"
                           "setup = [\n\tDealBlock {\n";
        text = filled(text, GameFile::MAX_FILE_BYTES, [](size_t i) { return "\t\ts" + std::to_string(i) + " = 0\n"; },
                      "\t},\n]\n");
        std::string path = GameLibrary::folder() + "/game_1" + GameLibrary::extension();
        write_file(path, text);
        GameLibrary::OpenResult o;
        double ms = median_ms([&] { o = GameLibrary::open_game(path, false); });
        row("saved game: old settings up to the 4 MB limit", text.size(), ms, o.rules ? "read" : o.error);

        std::string huge = GameLibrary::folder() + "/game_2" + GameLibrary::extension();
        write_file(huge, "[resource]\n");
        fs::resize_file(huge, 1ull << 30);
        size_t listed = 0;
        ms = median_ms([&] { listed = GameLibrary::games().size(); });
        row("saved games: listing beside a gigabyte file", 1ull << 30, ms,
            std::to_string(listed) + " listed, " + std::to_string(GameLibrary::unreadable.size()) + " unreadable");
        GameLibrary::folder_override.clear();
    }

    // The ledger: a long-time player's (ten thousand games from links, as
    // many won, five thousand saved games paid for), and one whose item
    // counts were made by hand to be slow.
    {
        Collection::path = dir + "/collection.cfg";
        Collection::command_line = {"bench"};
        auto keys = [](const char* name, int n, const std::string& salt) {
            std::string t = std::string(name) + "=[";
            for (int i = 0; i < n; ++i) t += std::string(i ? ", " : "") + "\"" + Collection::sha256_hex(salt + std::to_string(i)) + "\"";
            return t + "]\n";
        };
        std::string counts = "counts={";
        for (size_t i = 0; i < Collection::items().size(); ++i)
            counts += std::string(i ? ", " : "") + "\"" + Collection::items()[i].first + "\": 3";
        counts += "}\n";
        std::string text = "[collection]\npoints=120\n" + keys("from_links", 10000, "l") + keys("link_wins", 10000, "l") +
                           keys("built", 5000, "/home/player/games/game_") + counts;
        write_file(Collection::path, text);
        int64_t points = 0;
        double ms = median_ms([&] { points = Collection::points(); });
        row("ledger: 10,000 link games, as many won, 5,000 built", text.size(), ms, "points " + std::to_string(points));

        std::string slow = "[collection]\npoints=120\ncounts={";
        for (int i = 0; i < 10000; ++i) slow += std::string(i ? ", " : "") + "\"item-" + std::to_string(i) + "\": 1";
        slow += "}\n";
        write_file(Collection::path, slow);
        ms = median_ms([&] { points = Collection::points(); });
        row("ledger: 10,000 item counts made by hand", slow.size(), ms, "points " + std::to_string(points));
        Collection::path.clear();
        Collection::command_line.clear();
    }

    // The config form: n distinct keys in one section, and in one record,
    // read (duplicates refused, as the ledger reads) and written back.
    for (int n : {10000, 40000, 100000}) {
        std::string section = "[velloran]\n";
        std::string record = "[collection]\ncounts={";
        for (int i = 0; i < n; ++i) {
            section += "key_" + std::to_string(i) + "=" + std::to_string(i) + "\n";
            record += std::string(i ? ", " : "") + "\"item-" + std::to_string(i) + "\": 1";
        }
        record += "}\n";
        for (const auto& [what, text] : {std::pair{"keys in a section", section}, std::pair{"keys in a record", record}}) {
            ConfigFile cfg;
            ConfigFile::LoadResult r;
            // A slow reader would take minutes at 100,000 keys: timed once there.
            int runs = n >= 100000 ? 1 : 3;
            double ms = median_ms([&] { r = cfg.parse(text, true); }, runs);
            std::string label = "config form: read " + std::to_string(n) + " " + what;
            row(label.c_str(), text.size(), ms, r.status == ConfigFile::LoadStatus::OK ? "read" : r.message);
            std::string back;
            ms = median_ms([&] { back = cfg.to_text(); }, runs);
            label = "config form: write " + std::to_string(n) + " " + what;
            row(label.c_str(), back.size(), ms, "written");
        }
        // Built a key at a time, as settings and the ledger are before a write.
        int runs = n >= 100000 ? 1 : 3;
        std::string back;
        double ms = median_ms(
            [&] {
                ConfigFile cfg;
                for (int i = 0; i < n; ++i) cfg.set_value("velloran", "key_" + std::to_string(i), i);
                back = cfg.to_text();
            },
            runs);
        std::string label = "config form: set and write " + std::to_string(n) + " keys in a section";
        row(label.c_str(), back.size(), ms, "written");
        ms = median_ms(
            [&] {
                ConfigFile cfg;
                ConfigRecord counts;
                for (int i = 0; i < n; ++i) counts.set("item-" + std::to_string(i), 1);
                cfg.set_value("collection", "counts", std::move(counts));
                back = cfg.to_text();
            },
            runs);
        label = "config form: set and write " + std::to_string(n) + " keys in a record";
        row(label.c_str(), back.size(), ms, "written");
    }

    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
