#pragma once
// Errors and warnings of the program's own code: written to the error output
// and handed to an installable hook (the playtest log copies them).
//
//   report_warning("No sound named " + name);
//
// The place of the call (file, line, function) is taken automatically.

#include <source_location>
#include <string>

namespace velloran {

enum class ReportKind { WARNING, ERROR };

// Called for every report, on the thread that reported it. The text is the
// caller's; where is the place of the call.
using ReportHook = void (*)(ReportKind kind, const std::string& text, const std::source_location& where);

void report_error(const std::string& text, std::source_location where = std::source_location::current());
void report_warning(const std::string& text, std::source_location where = std::source_location::current());

// Installs the hook (nullptr removes it); returns the one it replaces.
ReportHook set_report_hook(ReportHook hook);

// "ERROR: text (file.cpp:12, in function)": how a report is written, with the
// file's name without its folders and the bare function name.
std::string report_line(ReportKind kind, const std::string& text, const std::string& file, int line,
                        const std::string& function);
// The bare name of a function from its full signature
// ("bool velloran::Ledger::save(int)" gives "Ledger::save").
std::string bare_function_name(const std::string& signature);

}  // namespace velloran
