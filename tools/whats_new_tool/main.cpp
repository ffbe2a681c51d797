// whats_new_tool [path...]
// The packaged changelog as plain text, builds of one minor version merged:
// printed, or written to each path given.
#include <fstream>
#include <string>
#include <vector>

#include "../tool_common/tool_args.h"
#include "base/file_write.h"
#include "records/changelog.h"
#include "records/utf8.h"

using namespace velloran;
using tools::say;

namespace {

const char* USAGE =
    "Usage: whats_new_tool [path...]\n"
    "Prints the changelog as plain text (heads underlined, part titles in\n"
    "capitals, lines wrapped at 76 characters), or writes it to each path given.";

constexpr size_t WIDTH = 76;

// Runs of blanks count as one gap and blanks at either end vanish, so indentation in the source
// line does not survive.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// The text's words on lines of at most WIDTH characters, the first line after
// `first`, the others after `rest`; a word longer than that stands alone.
std::vector<std::string> wrapped(const std::string& text, const std::string& first, const std::string& rest) {
    std::vector<std::string> lines;
    std::string line = first;
    // The prefix brings its own spacing, so the first word is joined without a space. That word is
    // also never moved down, which keeps an overlong one from leaving a bare prefix behind.
    bool has_word = false;
    for (const std::string& word : words_of(text)) {
        std::string longer = line + (has_word ? " " : "") + word;
        // A line of 70 characters takes a word of 5, as 70 + 1 + 5 = 76, but a word of 6 starts a
        // new line.
        if (has_word && utf8_length(longer) > WIDTH) {
            lines.push_back(line);
            line = rest + word;
        } else {
            line = longer;
        }
        has_word = true;
    }
    // Text without words still yields one line, the bare prefix; this is how blank lines are kept.
    lines.push_back(line);
    return lines;
}

std::string upper(std::string s) {
    // Only a to z change; the bytes of multi-byte UTF-8 letters pass through untouched.
    for (char& c : s) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

bool starts(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

std::string plain_text(const std::string& markdown) {
    std::vector<std::string> out;
    size_t at = 0;
    // The bound includes size() so that a last line without a newline is read too; the step to
    // size() + 1 then ends the loop.
    while (at <= markdown.size()) {
        size_t nl = markdown.find('\n', at);
        std::string line = markdown.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        at = nl == std::string::npos ? markdown.size() + 1 : nl + 1;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        if (starts(line, "### ")) {
            out.push_back(upper(line.substr(4)));
        } else if (starts(line, "## ") || starts(line, "# ")) {
            // The match guarantees at least two characters, so line[1] is there to read.
            bool version = line[1] == '#';
            std::string rest = line.substr(version ? 3 : 2);
            out.push_back(rest);
            // Counted with utf8_length and not in bytes, so accented letters do not lengthen the
            // underline.
            out.push_back(std::string(utf8_length(rest), version ? '-' : '='));
        } else if (starts(line, "- ")) {
            for (const std::string& l : wrapped(line.substr(2), "- ", "  ")) out.push_back(l);
        } else {
            // Each source line is wrapped by itself and never joined to the next.
            for (const std::string& l : wrapped(line, "", "")) out.push_back(l);
        }
    }
    std::string text;
    for (size_t i = 0; i < out.size(); ++i) text += (i ? "\n" : "") + out[i];
    size_t a = text.find_first_not_of(" \t\r\n");
    // With nothing but blanks there is no first or last character to cut between.
    if (a == std::string::npos) return "\n";
    return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    tools::CommandLine a = tools::read_args(argc, argv, USAGE);
    keep_writes_reportable();
    std::string why;
    std::string markdown = Changelog::text(&why);
    // Failure is told by the message, not by empty text.
    if (!why.empty()) return tools::failed(why);
    std::string text = plain_text(Changelog::merged_markdown(markdown));
    if (a.args.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    int code = 0;
    for (const std::string& path : a.args) {
        if (std::string failed = write_file_replacing(path, text); !failed.empty()) {
            say("Couldn't write " + path + ": " + failed);
            // The remaining paths are still tried; one failure is enough for exit status 1.
            code = 1;
        } else {
            say("Wrote " + path);
        }
    }
    return code;
}
