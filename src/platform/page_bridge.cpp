#include "platform/page_bridge.h"

namespace velloran {

namespace {
PageBridge*& chosen() {
    static PageBridge* bridge = nullptr;
    return bridge;
}
}  // namespace

PageBridge& PageBridge::current() {
    // Made on first use and kept, so set_current(nullptr) brings back the same records.
    static DesktopPageBridge stand_in;
    return chosen() ? *chosen() : stand_in;
}

// Only the pointer is stored: the bridge must outlive its use here or be unset first.
void PageBridge::set_current(PageBridge* bridge) { chosen() = bridge; }

std::string DesktopPageBridge::evaluate(const std::string& script) {
    _evaluated.push_back(script);
    return _answer ? _answer(script) : std::string();
}

void DesktopPageBridge::expose(const std::string& name, Callback fn) { _callbacks[name] = std::move(fn); }

bool DesktopPageBridge::download(const std::vector<std::uint8_t>& bytes, const std::string& file_name,
                                 const std::string& mime_type) {
    _downloads.push_back({bytes, file_name, mime_type});
    return true;
}

bool DesktopPageBridge::call(const std::string& name, const std::vector<std::string>& args) {
    auto it = _callbacks.find(name);
    if (it == _callbacks.end() || !it->second) return false;
    auto fn = it->second;  // the callback may expose again
    fn(args);
    return true;
}

}  // namespace velloran
