#pragma once
// The bridge to the page's script in the browser build. On the desktop a
// stand-in takes its place: it has no page, remembers what it was asked, and
// lets checks call the game's callbacks as the page would.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velloran {

class PageBridge {
public:
    using Callback = std::function<void(const std::vector<std::string>& args)>;
    virtual ~PageBridge() = default;

    // Whether a page is there to talk to.
    virtual bool has_page() const = 0;
    // Evaluates script in the page; its result as text ("" without a page).
    virtual std::string evaluate(const std::string& script) = 0;
    // Makes fn callable from the page's script under name.
    virtual void expose(const std::string& name, Callback fn) = 0;
    // Offers bytes to the player as a download named file_name.
    virtual bool download(const std::vector<std::uint8_t>& bytes, const std::string& file_name,
                          const std::string& mime_type) = 0;

    // The bridge in use (the desktop stand-in unless another was set).
    static PageBridge& current();
    static void set_current(PageBridge* bridge);
};

class DesktopPageBridge : public PageBridge {
public:
    bool has_page() const override { return false; }
    std::string evaluate(const std::string& script) override;
    void expose(const std::string& name, Callback fn) override;
    bool download(const std::vector<std::uint8_t>& bytes, const std::string& file_name,
                  const std::string& mime_type) override;

    // For checks: what was asked, and a way to play the page's part.
    const std::vector<std::string>& evaluated() const { return _evaluated; }
    // Answers evaluate() with this instead of "".
    void set_answer(std::function<std::string(const std::string&)> answer) { _answer = std::move(answer); }
    // Calls an exposed callback as the page would; false when none has that name.
    bool call(const std::string& name, const std::vector<std::string>& args = {});
    struct Download {
        std::vector<std::uint8_t> bytes;
        std::string file_name, mime_type;
    };
    const std::vector<Download>& downloads() const { return _downloads; }

private:
    std::vector<std::string> _evaluated;
    std::function<std::string(const std::string&)> _answer;
    std::map<std::string, Callback> _callbacks;
    std::vector<Download> _downloads;
};

}  // namespace velloran
