/*
 * Turns a ruleset into one line of text that can be pasted, and back. Going out, the compact game
 * text is compressed, its check bytes go in front and the whole is written as base64url; encode
 * then reads its own link back before handing it out. Coming in, unpack tests length, tag and
 * version before it decodes a byte, then the check bytes, the stream and the UTF-8, and stops at
 * the first failure with one sentence. The class keeps no state between calls.
 */
#include "records/share_link.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <openssl/evp.h>
#include <zlib.h>

#include "records/game_upgrades.h"
#include "records/utf8.h"

namespace velloran {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of ALPHABET: 'a' gives 26, its index there. The two must change together. Anything
// else, '=' included, gives -1.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::string ShareLink::check_of(std::string_view compressed) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // The result has CHECK_BYTES bytes on both paths, because unpack cuts the payload at that
    // fixed place.
    if (EVP_Digest(compressed.data(), compressed.size(), digest, &len, EVP_sha256(), nullptr) != 1 || len < CHECK_BYTES)
        return std::string(CHECK_BYTES, '\0');
    return std::string(reinterpret_cast<const char*>(digest), CHECK_BYTES);
}

std::string ShareLink::to_base64url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // The step through unsigned char matters where char is signed: 0xFF would otherwise widen to a
    // negative number and spoil the bits above it.
    auto b = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = (b(i) << 16) | (b(i + 1) << 8) | b(i + 2);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    size_t rest = bytes.size() - i;
    // Without '=' padding, one byte left over makes two characters and two bytes make three. The
    // single byte 0xFF becomes "_w": 63, then 48 with its low four bits zero.
    if (rest == 1) {
        unsigned v = b(i) << 16;
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
    } else if (rest == 2) {
        unsigned v = (b(i) << 16) | (b(i + 1) << 8);
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
    }
    return out;
}

std::string ShareLink::from_base64url(std::string_view text) {
    // One character over a multiple of four holds just 6 bits, less than a byte, so no encoder
    // makes that length.
    if (text.empty() || text.size() % 4 == 1) return "";
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = sextet(c);
        if (v < 0) return "";
        acc = (acc << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
        // Drops the bits already written, so at most 6 wait here and the shift can't overflow.
        // "_w" leaves 0 and is read; "_x" would give the same byte but leaves 1 and is refused
        // below.
        acc &= (1u << bits) - 1;
    }
    // Left-over bits of the last character must be zero (canonical form).
    if (acc != 0) return "";
    return out;
}

std::string ShareLink::link_from(std::string_view compressed) {
    std::string payload = check_of(compressed);
    payload.append(compressed);
    return std::string(PREFIX) + std::to_string(VERSION) + "." + to_base64url(payload);
}

std::string ShareLink::compress(std::string_view bytes) {
    // compressBound is the worst case, so the buffer is large enough. compress2 then puts the true
    // length in size, hence the resize.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                       static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK) return "";
    out.resize(size);
    return out;
}

bool ShareLink::inflate(std::string_view stream, size_t cap, std::string& out) {
    out = std::string();
    // avail_in is a uInt, so a larger size would be cut short by the cast.
    if (stream.size() > UINT32_MAX) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;  // zlib header required (no raw, no gzip)
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    zs.avail_in = static_cast<uInt>(stream.size());
    // A vector's reserve takes exactly what is asked, so the output's memory
    // stays within the cap however the stream is made.
    std::vector<char> got;
    unsigned char buf[16384];
    bool ok = false;
    for (;;) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        int rc = ::inflate(&zs, Z_NO_FLUSH);
        size_t n = sizeof buf - zs.avail_out;
        // Tested before the bytes are stored: got never passes cap, so the subtraction can't wrap.
        // With a cap of 10 and 8 bytes held, 2 more fit and 3 end the loop.
        if (n > cap - got.size()) break;  // would pass the cap
        if (got.capacity() < got.size() + n)
            got.reserve(std::min(cap, std::max(got.capacity() * 2, got.size() + n)));
        got.insert(got.end(), reinterpret_cast<const char*>(buf), reinterpret_cast<const char*>(buf) + n);
        if (rc == Z_STREAM_END) {
            ok = zs.avail_in == 0;  // bytes after the stream's end count as broken
            break;
        }
        if (rc != Z_OK) break;  // data error, dictionary wanted, truncated (no progress)
    }
    // Each break above leads here, so zlib's memory is freed on failure too, and out is filled
    // only by a whole stream.
    inflateEnd(&zs);
    if (ok) out.assign(got.begin(), got.end());
    return ok;
}

std::string ShareLink::group_digits(size_t n) {
    std::string d = std::to_string(n);
    std::string out;
    for (size_t i = 0; i < d.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 16000 gets one
        // before its third digit, giving "16,000".
        if (i > 0 && (d.size() - i) % 3 == 0) out += ',';
        out += d[i];
    }
    return out;
}

ShareLink::Unpacked ShareLink::unpack(std::string_view input) {
    Unpacked u;
    auto refuse = [&](std::string_view sentence) {
        u.error = std::string(sentence);
        u.text.clear();
        return u;
    };
    const size_t most = 2 * MAX_READ;
    // A text never has more characters than bytes, so the slower count runs only when the byte
    // size is already over.
    if (input.size() > most && utf8_length(input) > most) return refuse(TOO_LONG);

    // Keeps what follows the last '#', so a link may sit at the end of a web address. Line breaks
    // and blanks put in by wrapping are dropped next.
    size_t hash = input.rfind('#');
    std::string_view part = hash == std::string_view::npos ? input : input.substr(hash + 1);
    std::string s;
    s.reserve(part.size());
    for (char c : part)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') s += c;

    size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0) return refuse(NOT_A_LINK);
    std::string_view tag(s.data(), dot);
    if (tag.substr(0, PREFIX.size()) != PREFIX) return refuse(NOT_A_LINK);
    std::string_view num = tag.substr(PREFIX.size());
    // Four characters at most keep the number far inside an int. A sign is read too: "+1" is
    // version 1, while "-1" ends as not a link.
    if (num.empty() || num.size() > 4) return refuse(NOT_A_LINK);
    std::string_view digits = num;
    bool negative = false;
    if (digits[0] == '+' || digits[0] == '-') {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return refuse(NOT_A_LINK);
    int version = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), version);
    if (negative) version = -version;
    if (version < 1) return refuse(NOT_A_LINK);
    if (version > VERSION) {
        // refuse returns a copy made before too_new is set, so its result is ignored here and u
        // itself is returned.
        refuse(GameUpgrades::newer_message(std::string(NEWER_SUBJECT)));
        u.too_new = true;
        return u;
    }

    std::string_view body = std::string_view(s).substr(dot + 1);
    if (body.size() > MAX_READ && utf8_length(body) > MAX_READ) return refuse(TOO_LONG);
    std::string payload = from_base64url(body);
    // Also catches a body that from_base64url refused, since that comes back with no bytes.
    if (payload.size() <= CHECK_BYTES) return refuse(BROKEN);
    std::string_view compressed = std::string_view(payload).substr(CHECK_BYTES);
    if (payload.compare(0, CHECK_BYTES, check_of(compressed)) != 0) return refuse(BROKEN);
    std::string text;
    if (!inflate(compressed, MAX_INFLATE, text) || text.empty()) return refuse(BROKEN);
    if (!is_valid_utf8(text)) return refuse(BROKEN);
    u.text = std::move(text);
    return u;
}

std::string ShareLink::pack(const Ruleset& rules) {
    return link_from(compress(GameFile::to_compact_text(rules)));
}

ShareLink::Encoded ShareLink::encode(const Ruleset& rules) {
    Encoded e;
    std::string link = pack(rules);
    e.length = link.size();
    // The length is set before this test, so a caller can show it even when the link is refused.
    if (link.size() > MAX_LENGTH) {
        e.error = "This game is too big for a share link: its link would be " + group_digits(link.size()) +
                  " characters, and a link holds " + group_digits(MAX_LENGTH) +
                  " at most. A shorter description or fewer rules would make it fit.";
        return e;
    }
    // Reading the link back makes a ruleset the game file would refuse fail here, with its
    // reasons, and not at the person who receives it.
    GameFile::Read back = decode(link);
    if (!back.rules) {
        std::string why;
        for (size_t i = 0; i < back.errors.size(); ++i) why += (i ? " " : "") + back.errors[i];
        e.error = "This game can't go in a share link: " + why;
        return e;
    }
    e.link = std::move(link);
    return e;
}

GameFile::Read ShareLink::decode(std::string_view text) {
    Unpacked u = unpack(text);
    if (!u.ok()) {
        GameFile::Read r = GameFile::Read::refused(u.error);
        r.too_new = u.too_new;
        return r;
    }
    return GameFile::from_text(u.text);
}

}  // namespace velloran
