// Fuzz entry for the records readers: game file text, share links and our
// text resource form. With clang and libFuzzer:
//   clang++ -std=c++20 -fsanitize=fuzzer,address -DVELLORAN_LIBFUZZER ...
// Built plainly (g++), it is a small driver that feeds each file named on the
// command line (or standard input) to the same entry, so a crashing input
// can be replayed anywhere.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "../tool_common/tool_line.h"
#include "base/report.h"
#include "records/game_file.h"
#include "records/game_library.h"
#include "records/resource_text.h"
#include "records/ruleset_resource.h"
#include "records/share_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velloran;
    std::string text(reinterpret_cast<const char*>(data), size);
    GameFile::Read file = GameFile::from_text(text);
    if ((file.rules == nullptr) != !file.errors.empty()) __builtin_trap();
    GameFile::Read link = ShareLink::decode(text);
    if ((link.rules == nullptr) != !link.errors.empty()) __builtin_trap();
    // The same bytes as the data of an intact link, so they reach the stream reader.
    ShareLink::decode(ShareLink::link_from(text));
    auto parsed = ResourceText::read(text);
    if (parsed.ok()) RulesetResource::from_resource(parsed.object);
    GameLibrary::version_in_text(text);
    return 0;
}

#ifndef VELLORAN_LIBFUZZER
int main(int argc, char** argv) {
    velloran::tools::CommandLine line = velloran::tools::command_line(
        argc, argv,
        "Usage: fuzz_records [file...]\n"
        "Feeds each file (or the standard input) to the records readers as a game\n"
        "file, a share link and a text resource; a fault stops it.");
    auto run = [](std::istream& in) {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    if (line.args.empty()) {
        run(std::cin);
        return 0;
    }
    for (const std::string& file : line.args) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return velloran::tools::failed("fuzz_records: can't read " + file + ".");
        run(in);
    }
    std::cout << "fuzz_records: " << line.args.size() << " inputs read without a fault\n";
    return 0;
}
#endif
