#pragma once
// Share links: one line of text that carries a whole game.
//   "vl" + format version + "." + base64url (no "=") of
//   [4 check bytes = start of SHA-256 of the compressed data][zlib stream
//   (RFC 1950) of the compact game file JSON].
#include <cstddef>
#include <string>
#include <string_view>

#include "records/game_file.h"

namespace velloran {

class ShareLink {
public:
    static constexpr std::string_view PREFIX = "vl";
    static constexpr int VERSION = 1;
    static constexpr size_t MAX_LENGTH = 1900;   // most characters encode hands out
    static constexpr size_t MAX_READ = 16000;    // most characters of a body decode reads
    static constexpr size_t CHECK_BYTES = 4;
    static constexpr size_t MAX_INFLATE = GameFile::MAX_TEXT;  // most bytes a link may inflate to

    static constexpr std::string_view TOO_LONG = "This link is too long to be a game.";
    static constexpr std::string_view NOT_A_LINK = "This isn't a Velloran share link.";
    static constexpr std::string_view BROKEN =
        "This link is broken: part of it is missing or was changed. Copy the whole link again, or ask for a "
        "new one.";
    static constexpr std::string_view NEWER_SUBJECT = "This link was";

    struct Encoded {
        std::string link;    // "" when no link can be given
        size_t length = 0;   // characters the link has or would have
        std::string error;   // "" or the sentence why there is no link
    };
    static Encoded encode(const Ruleset& rules);
    // The game a pasted text carries, or the refusal with its one sentence.
    static GameFile::Read decode(std::string_view text);
    // The link of a ruleset, without encode's tests.
    static std::string pack(const Ruleset& rules);

    // The bytes side of a link (no game file reading).
    static std::string link_from(std::string_view compressed);
    static std::string check_of(std::string_view compressed);
    static std::string to_base64url(std::string_view bytes);
    // The bytes, or "" (no bytes) when the text isn't strict, canonical base64url.
    static std::string from_base64url(std::string_view text);
    // A zlib stream (RFC 1950) of the bytes, at the best compression.
    static std::string compress(std::string_view bytes);
    // Inflates one whole zlib stream. Fails (false) on a broken, truncated or
    // headerless stream, bytes after its end, or output past `cap` bytes; the
    // output never grows (nor reserves) beyond `cap`.
    static bool inflate(std::string_view stream, size_t cap, std::string& out);
    // "1,900" for 1900.
    static std::string group_digits(size_t n);

    // Decoding up to the game file text: the link's tag, body, check bytes,
    // stream and UTF-8 are tested; `error` is the one sentence when they fail.
    struct Unpacked {
        std::string text;
        std::string error;
        bool too_new = false;
        bool ok() const { return error.empty(); }
    };
    static Unpacked unpack(std::string_view input);
};

}  // namespace velloran
