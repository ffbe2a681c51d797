#pragma once
// Catches what the code under test reports (report_error, report_warning)
// while it lives, through the report hook the playtest log uses, so a test
// sees what reaches the log and not merely what was printed.
#include <string>
#include <utility>
#include <vector>

#include "base/report.h"

namespace velloran::testing {

class CaughtReports {
public:
    CaughtReports() : _before(set_report_hook(&CaughtReports::keep)) { _active = this; }
    ~CaughtReports() {
        set_report_hook(_before);
        _active = nullptr;
    }
    CaughtReports(const CaughtReports&) = delete;
    CaughtReports& operator=(const CaughtReports&) = delete;

    // Every report's text of that kind, one per line.
    std::string of(ReportKind kind) const {
        std::string out;
        for (const auto& [k, text] : list)
            if (k == kind) out += text + "\n";
        return out;
    }
    std::string errors() const { return of(ReportKind::ERROR); }
    std::string warnings() const { return of(ReportKind::WARNING); }
    void clear() { list.clear(); }

    std::vector<std::pair<ReportKind, std::string>> list;

private:
    static void keep(ReportKind kind, const std::string& text, const std::source_location&) {
        if (_active) _active->list.emplace_back(kind, text);
    }
    static inline CaughtReports* _active = nullptr;
    ReportHook _before;
};

}  // namespace velloran::testing
