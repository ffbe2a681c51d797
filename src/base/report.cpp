/*
 * Formats each report as one line, writes it to stderr, then passes the raw pieces to the hook if
 * one is installed.
 */
#include "base/report.h"

#include <atomic>
#include <cstdio>

namespace velloran {

namespace {
std::atomic<ReportHook> g_hook{nullptr};

void report(ReportKind kind, const std::string& text, const std::source_location& where) {
    std::string line = report_line(kind, text, where.file_name(), int(where.line()),
                                   bare_function_name(where.function_name()));
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // Loaded once, so the pointer tested is the one called even if another thread swaps the hook
    // in between.
    if (ReportHook hook = g_hook.load()) hook(kind, text, where);
}
}  // namespace

void report_error(const std::string& text, std::source_location where) { report(ReportKind::ERROR, text, where); }

void report_warning(const std::string& text, std::source_location where) {
    report(ReportKind::WARNING, text, where);
}

ReportHook set_report_hook(ReportHook hook) { return g_hook.exchange(hook); }

// "std::map<int, long> velloran::load(int)" is cut at the parenthesis; the blank inside the
// brackets is skipped at depth 1, the one after them sets start to 20, and removing the namespace
// leaves "load". Without a blank, start stays 0 and the whole name is kept.
std::string bare_function_name(const std::string& signature) {
    std::string s = signature;
    auto paren = s.find('(');
    if (paren != std::string::npos) s.erase(paren);
    // The return type ends at the last blank outside template brackets.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == ' ' && depth == 0) start = i + 1;
    }
    s = s.substr(start);
    const std::string ns = "velloran::";
    while (s.rfind(ns, 0) == 0) s.erase(0, ns.size());
    return s;
}

std::string report_line(ReportKind kind, const std::string& text, const std::string& file, int line,
                        const std::string& function) {
    std::string out = kind == ReportKind::WARNING ? "WARNING: " : "ERROR: ";
    out += text;
    // An empty file name drops the whole bracketed place, line and function included. Both slash
    // kinds are cut, so Windows paths shorten too.
    if (!file.empty()) {
        auto slash = file.find_last_of("/\\");
        out += " (" + (slash == std::string::npos ? file : file.substr(slash + 1)) + ":" + std::to_string(line) +
               ", in " + function + ")";
    }
    return out;
}

}  // namespace velloran
