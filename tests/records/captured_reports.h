#pragma once
// Catches the program's own warnings and errors (the hook the playtest log
// uses) for as long as it lives.
#include <string>
#include <vector>

#include "base/report.h"

namespace velloran::testing {

class CapturedReports {
public:
    CapturedReports() {
        lines().clear();
        _before = set_report_hook(&CapturedReports::take);
    }
    ~CapturedReports() { set_report_hook(_before); }
    CapturedReports(const CapturedReports&) = delete;
    CapturedReports& operator=(const CapturedReports&) = delete;

    // Each report as "ERROR: text" or "WARNING: text", in order.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> caught;
        return caught;
    }
    bool has(const std::string& line) const {
        for (const auto& l : lines())
            if (l == line) return true;
        return false;
    }

private:
    ReportHook _before = nullptr;
    static void take(ReportKind kind, const std::string& text, const std::source_location&) {
        lines().push_back((kind == ReportKind::ERROR ? "ERROR: " : "WARNING: ") + text);
    }
};

}  // namespace velloran::testing
