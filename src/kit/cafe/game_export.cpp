/*
 * Saves a game's rules to a file and reads a picked file back as text, by whichever way the
 * platform offers. way() makes that choice, and both export_game() and pick() branch on it. In a
 * browser the page does the work: it takes the bytes as a download, or sends a picked file back
 * through a stored callback. Elsewhere a file window is opened, and its chosen signal leads to the
 * writing or to read_file(). Results arrive through the caller's callback, usually after the call
 * has returned.
 */
#include "kit/cafe/game_export.h"

#include <QDir>
#include <QStandardPaths>

#include <memory>

#include "base/play_only.h"
#include "base/report.h"
#include "platform/file_window.h"
#include "platform/page_bridge.h"
#include "base/file_write.h"

namespace velloran {

namespace {

// The page's answer to the last pick: kept until the next one.
GameExport::Picked& page_answer() {
    // Static because the page answers after pick() has returned, when that call's own variables
    // are gone.
    static GameExport::Picked answer;
    return answer;
}

std::vector<FileWindow::Filter> window_filters() {
    std::vector<FileWindow::Filter> out;
    for (const std::string& f : GameExport::FILTERS()) {
        // Splits at the first semicolon only: "a;b;c" gives "a" and "b;c". Without a semicolon the
        // whole text is the first part and the second is empty.
        size_t semi = f.find(';');
        out.push_back({f.substr(0, semi), semi == std::string::npos ? "" : f.substr(semi + 1)});
    }
    return out;
}

FileWindow* open_window(Control* parent, FileWindow::Mode mode, const std::string& proposed,
                        const std::string& folder) {
    auto* window = new FileWindow(mode);
    window->set_name(GameExport::WINDOW_NAME);
    window->set_native(GameExport::native_windows);
    if (!GameExport::on_a_phone()) {
        window->set_filters(window_filters());
        window->set_folder(folder);
    }
    window->set_proposed_name(proposed);
    parent->add_child(window);
    // Returned without being opened, so that the caller can connect to chosen before calling
    // popup().
    return window;
}

}  // namespace

// The typeof test lets the script be evaluated on every pick while the function is defined once
// per page. The size is compared before reading, so a file over the limit is never loaded.
// Choosing and cancelling both remove the input and give the canvas the focus back, but cancelling
// sends no answer.
const char* const GameExport::PICK_SCRIPT = R"js(
if (typeof window.vlPickFile !== "function") {
  window.vlPickFile = function (answer, endings, limit) {
    var input = document.createElement("input");
    input.type = "file";
    input.accept = endings.join(",");
    input.style.display = "none";
    var done = function () {
      if (input.parentNode) input.parentNode.removeChild(input);
      var canvas = document.querySelector("canvas");
      if (canvas) canvas.focus();
    };
    input.addEventListener("cancel", done);
    input.addEventListener("change", function () {
      var file = input.files && input.files[0];
      done();
      if (!file) return;
      if (file.size > limit) { answer(file.name, "", "big"); return; }
      var reader = new FileReader();
      reader.onload = function () { answer(file.name, String(reader.result), ""); };
      reader.onerror = function () { answer(file.name, "", "unread"); };
      reader.readAsText(file);
    });
    document.body.appendChild(input);
    input.click();
  };
}
)js";

bool GameExport::on_a_phone() { return PlayOnly::in_the_app(); }

GameExport::Way GameExport::way() {
    // The order decides: works_here overrules the rest, and the browser is asked about before the
    // phone, so where both hold the page is used.
    if (!works_here) return Way::NONE;
    if (PlayOnly::in_a_browser()) return Way::BROWSER;
    if (on_a_phone()) return Way::PHONE;
    return Way::COMPUTER;
}

std::string GameExport::_start_folder() {
    if (!start_folder.empty()) return start_folder;
    // Without a documents folder the window would open wherever the program
    // was started from: the home folder is the player's own instead.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents.toStdString();
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
}

// The callback may be empty. It is not called at all when there is no way to export or, outside a
// browser, when the parent is null.
void GameExport::export_game(Control* parent, const Ruleset& rules, Exported done) {
    Way how = way();
    if (how == Way::NONE) return;
    GameFile::Encoded file = GameFile::encode(rules);
    if (file.text.empty()) {
        if (done) done("", file.error);
        return;
    }
    std::string name = file_name(rules.game_name);
    if (how == Way::BROWSER) {
        std::vector<std::uint8_t> bytes(file.text.begin(), file.text.end());
        if (!PageBridge::current().download(bytes, name, MIME)) {
            report_warning("The page refused to download " + name);
            if (done) done("", CANT_SAVE);
            return;
        }
        if (done) done(name, "");
        return;
    }
    if (!parent) return;
    FileWindow* window = open_window(parent, FileWindow::Mode::SAVE, name, _start_folder());
    // The handler below runs after this function has returned, so it keeps its own copies of the
    // text and the callback.
    std::string text = std::move(file.text);
    QObject::connect(window, &FileWindow::chosen, [text, done](const QString& chosen) {
        std::string path = save_path(chosen.toStdString());
        // What an export cut short by a crash left beside this file.
        remove_stale_temporaries(path);
        // An empty result means the file was written. Otherwise the reason goes into the report,
        // and the caller gets only CANT_SAVE.
        if (std::string why = write_file_replacing(path, text); !why.empty()) {
            report_warning("Couldn't export to " + path + ": " + why);
            if (done) done("", CANT_SAVE);
            return;
        }
        if (done) done(path, "");
    });
    window->popup();
}

void GameExport::pick(Control* parent, Picked done) {
    Way how = way();
    if (how == Way::NONE) return;
    if (how == Way::BROWSER) {
        PageBridge& page = PageBridge::current();
        // Stored before the script runs, since the exposed function finds the callback here and
        // not in a capture.
        page_answer() = std::move(done);
        page.expose(PICK_ANSWER, [](const std::vector<std::string>& args) {
            // An argument the page left out reads as empty text, so the callback still gets its
            // three values.
            auto arg = [&](size_t i) { return i < args.size() ? args[i] : std::string(); };
            if (page_answer()) page_answer()(arg(0), arg(1), arg(2));
        });
        page.evaluate(PICK_SCRIPT);
        // The small wrapper looks up the exposed name on window only when the answer comes. The
        // endings and the limit are handed over here because the script holds neither.
        page.evaluate("vlPickFile(function (n, t, p) { window." + std::string(PICK_ANSWER) +
                      "(n, t, p); }, [\".vlgame\", \".json\"], " + std::to_string(MAX_BYTES) + ");");
        return;
    }
    if (!parent) return;
    FileWindow* window = open_window(parent, FileWindow::Mode::OPEN, "", _start_folder());
    QObject::connect(window, &FileWindow::chosen,
                     [done](const QString& chosen) { read_file(chosen.toStdString(), done); });
    window->popup();
}

void GameExport::read_file(const std::string& path, const Picked& done) {
    if (!done) return;
    std::string text, why;
    std::string shown = shown_name(path);
    // The limit is the one given to the page, so both ways accept the same size. The callback gets
    // the shown name, while the full path and the reason for a failure go to the report.
    switch (read_regular_file(path, MAX_BYTES, text, &why)) {
    case ReadStatus::OK: done(shown, text, ""); return;
    case ReadStatus::TOO_BIG: done(shown, "", BIG); return;
    default:
        report_warning("Couldn't read " + path + ": " + why);
        done(shown, "", UNREAD);
        return;
    }
}

}  // namespace velloran
