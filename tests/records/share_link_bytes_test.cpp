/*
 * Checks the share-link code from the bottom layer up: base64url text, then zlib streams with a
 * size cap, then whole links through unpack and decode. Most bad inputs are a valid stream or link
 * with one thing altered, so a table row points at one check, and its why text names that row on
 * failure. For damaged streams the link tests compute fresh check bytes over the damage, which
 * carries the input past the check and on to the later stages.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "base/play_only.h"
#include "records/share_link.h"

namespace velloran {
namespace {

// Deflate with a chosen wrapper: 15 zlib, -15 raw, 31 gzip.
std::string deflate_with(std::string_view data, int window_bits) {
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound depends on the wrapper and level, so it is asked after deflateInit2. The single
    // Z_FINISH call below has no loop to supply more room, so the buffer must hold the whole
    // stream from the start.
    std::string out(deflateBound(&zs, data.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Cut to the bytes really written: zero bytes left at the end would count as trailing data and
    // change what the stream tests.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(ShareLinkBytes, Base64urlIsStrictAndCanonical) {
    // Lengths 1, 2 and 3 cover each possible last group. The explicit count of 3 keeps the zero
    // byte, at which a plain literal would end.
    for (std::string bytes : {std::string("a"), std::string("ab"), std::string("abc"), std::string("\xfb\xff\x00", 3),
                              std::string(1000, '\xff')}) {
        std::string t = ShareLink::to_base64url(bytes);
        EXPECT_EQ(t.find_first_of("+/="), std::string::npos);
        EXPECT_EQ(ShareLink::from_base64url(t), bytes);
    }
    // The bits 111110 111111 1111 give the values 62, 63 and, padded with two zero bits, 60: the
    // two characters that differ from plain base64, then 8, with no padding sign.
    EXPECT_EQ(ShareLink::to_base64url("\xfb\xff"), "-_8");
    struct Case {
        const char* text;
        const char* why;
    } bad[] = {
        {"", "empty"},          {"QUJDR", "length 1 mod 4"}, {"QUJD=", "padding"},
        {"QU+D", "plus sign"},  {"QU/D", "slash"},           {"QU D", "blank"},
        {"QR", "tail bits set"}, {"QUK", "tail bits set"},   {"QUJD\xc3\xa9", "foreign character"},
    };
    // Refusal is an empty string, the same as for empty input. In "QR" the R is 010001, but only
    // its top two bits belong to the single byte; the low four must be zero and are not.
    for (const auto& c : bad) EXPECT_EQ(ShareLink::from_base64url(c.text), "") << c.why;
    EXPECT_EQ(ShareLink::from_base64url("QQ"), "A");
}

TEST(ShareLinkBytes, InflatesOnlyWholeZlibStreamsWithinTheCap) {
    std::string text = "{\"format\":\"velloran-game\"} and some more words to squeeze";
    std::string z = ShareLink::compress(text);
    ASSERT_EQ(static_cast<unsigned char>(z[0]) & 0x0F, 8);  // zlib header: deflate
    std::string out;
    EXPECT_TRUE(ShareLink::inflate(z, 1000, out));
    EXPECT_EQ(out, text);
    EXPECT_TRUE(ShareLink::inflate(z, text.size(), out));  // exactly at the cap
    EXPECT_FALSE(ShareLink::inflate(z, text.size() - 1, out));
    // out still held the whole text from the call before, so this shows that a failed inflate
    // clears it.
    EXPECT_TRUE(out.empty());

    // zlib itself stops happily at the end of the first stream, so "a trailing byte" and "two
    // streams" need inflate to compare the input used with the input given. In the last row 78 9c
    // is a valid header, and the next byte, ff, asks for the reserved block type 3.
    struct Case {
        std::string stream;
        const char* why;
    } bad[] = {
        {deflate_with(text, -15), "raw deflate without a header"},
        {deflate_with(text, 31), "gzip"},
        {z.substr(0, z.size() - 1), "truncated trailer"},
        {z.substr(0, z.size() / 2), "truncated data"},
        {z + "x", "a trailing byte"},
        {z + z, "two streams"},
        {"", "nothing"},
        {std::string("\x78\x9c\xff\xff\xff", 5), "garbage after a header"},
    };
    // The cap is far above the text's length, so size can't be the reason for a refusal.
    for (const auto& c : bad) EXPECT_FALSE(ShareLink::inflate(c.stream, 1000000, out)) << c.why;
    // A corrupted Adler-32 trailer.
    std::string flipped = z;
    flipped.back() = static_cast<char>(flipped.back() ^ 1);
    EXPECT_FALSE(ShareLink::inflate(flipped, 1000000, out));
}

TEST(ShareLinkBytes, ACompressionBombStopsAtTheCap) {
    // Deflate shrinks at best about 1032 to 1, so 50,000,000 equal letters become roughly 50 KB,
    // under the bound asserted next.
    std::string bomb = ShareLink::compress(std::string(50'000'000, 'a'));
    ASSERT_LT(bomb.size(), 100000u);
    std::string out = "left over";
    EXPECT_FALSE(ShareLink::inflate(bomb, ShareLink::MAX_INFLATE, out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(ShareLink::inflate(bomb, 10, out));
}

TEST(ShareLinkBytes, GroupsDigitsInThrees) {
    EXPECT_EQ(ShareLink::group_digits(0), "0");
    EXPECT_EQ(ShareLink::group_digits(999), "999");
    EXPECT_EQ(ShareLink::group_digits(1900), "1,900");
    EXPECT_EQ(ShareLink::group_digits(1234567), "1,234,567");
}

std::string link_of_bytes(std::string_view payload_text) {
    return ShareLink::link_from(ShareLink::compress(payload_text));
}

TEST(ShareLink, DecodeTestsTagBodyCheckStreamAndText) {
    PlayOnly::ForChecks desktop(PlayOnly::Flags{});
    const std::string text = "{\"format\":\"velloran-game\",\"version\":1}";
    const std::string good = link_of_bytes(text);
    // rfind from position 0 matches only at the very start. The assertion also guards the
    // substr(4) that takes the tag off.
    ASSERT_EQ(good.rfind("vl1.", 0), 0u);
    const std::string body = good.substr(4);
    const std::string broken(ShareLink::BROKEN), not_link(ShareLink::NOT_A_LINK), too_long(ShareLink::TOO_LONG);

    auto check_bytes_then = [&](std::string stream) {
        // The check is taken over the stream as given, damaged or not, and put in front of it.
        return std::string("vl1.") + ShareLink::to_base64url(ShareLink::check_of(stream) + stream);
    };
    std::string changed = good;
    // Index 10 is the seventh character of the body. The four check bytes fill 32 bits, which end
    // inside the sixth, so the change falls in the stream. Swapping A and B keeps the text valid
    // base64url.
    changed[10] = changed[10] == 'A' ? 'B' : 'A';
    // This stream is whole, whatever the name suggests; only the check bytes put before it on the
    // next line are wrong.
    std::string bad_check = ShareLink::compress(text);
    std::string wrong_check = "vl1." + ShareLink::to_base64url(std::string(4, '\0') + bad_check);
    std::string tail_bits = good;
    // Make the last character carry bits that canonical base64url zeroes.
    while (ShareLink::from_base64url(tail_bits.substr(4)) != "") tail_bits.back() = static_cast<char>(tail_bits.back() + 1);

    // The rows follow the stages: total length, tag, body, check, stream, text. 32,001 blanks must
    // give the length error although they hold no link either, and "vl9999.x" must be called newer
    // although its body is nonsense, because the version is judged before the body.
    struct Case {
        std::string input;
        std::string error;
        const char* why;
    } cases[] = {
        {std::string(32001, ' '), too_long, "32,001 blanks"},
        {"vl1." + std::string(16001, 'A'), too_long, "body over 16,000"},
        {"hello", not_link, "no dot"},
        {".abc", not_link, "dot first"},
        {"see " + good, not_link, "words before and no #"},
        {"VL1." + body, not_link, "upper-case prefix"},
        {"vl0." + body, not_link, "version 0"},
        {"vl-1." + body, not_link, "negative version"},
        {"vl." + body, not_link, "no number"},
        {"vl+." + body, not_link, "sign alone"},
        {"vl00001." + body, not_link, "five digits"},
        {"vl1a." + body, not_link, "letter in number"},
        {"vl1.", broken, "empty body"},
        {"vl1.QUJD", broken, "three bytes"},
        {"vl1." + body.substr(0, body.size() - 3), broken, "lost characters"},
        {changed, broken, "one character changed"},
        {tail_bits, broken, "non-zero tail bits"},
        {"vl1." + body + "*", broken, "foreign character"},
        {wrong_check, broken, "wrong check bytes"},
        {check_bytes_then(deflate_with(text, -15)), broken, "raw stream"},
        {check_bytes_then(deflate_with(text, 31)), broken, "gzip stream"},
        {check_bytes_then(ShareLink::compress(text).substr(0, 12)), broken, "truncated stream"},
        {check_bytes_then(ShareLink::compress(text) + "zz"), broken, "trailing bytes"},
        {check_bytes_then(ShareLink::compress(std::string(1000001, ' '))), broken, "bomb"},
        {check_bytes_then(ShareLink::compress("")), broken, "empty output"},
        {check_bytes_then(ShareLink::compress("\"caf\xc3\"")), broken, "cut UTF-8"},
        {check_bytes_then(ShareLink::compress("\xc0\xaf")), broken, "overlong UTF-8"},
        {check_bytes_then(ShareLink::compress("\xed\xa0\x80")), broken, "surrogate"},
        {"vl2." + body, "This link was made with a newer Velloran. Update Velloran to open it.", "newer format"},
        {"vl9999.x", "This link was made with a newer Velloran. Update Velloran to open it.", "newest tag"},
    };
    for (const auto& c : cases) {
        auto u = ShareLink::unpack(c.input);
        EXPECT_EQ(u.error, c.error) << c.why;
        EXPECT_EQ(u.text, "") << c.why;
        // The whole decoding gives that one sentence and nothing else.
        auto r = ShareLink::decode(c.input);
        EXPECT_EQ(r.errors, std::vector<std::string>{c.error}) << c.why;
        EXPECT_TRUE(r.warnings.empty()) << c.why;
        EXPECT_FALSE(r.rules) << c.why;
        // Only the sentence for newer versions contains "newer", so the flag is expected for the
        // vl2 and vl9999 rows alone.
        EXPECT_EQ(r.too_new, c.error.find("newer") != std::string::npos) << c.why;
    }

    // The tag number is read as a number, so 01 and +1 both mean 1, while blanks and line breaks
    // inside the body are dropped. The last row is one blank shorter than the "bomb" row above,
    // which puts the cap at exactly 1,000,000 bytes.
    struct Good {
        std::string input;
        const char* why;
    } goods[] = {
        {good, "plain"},
        {"vl01." + body, "leading zero"},
        {"vl+1." + body, "plus sign"},
        {"  vl1." + body.substr(0, 7) + "\r\n\t " + body.substr(7) + "\n", "wrapped by a mail program"},
        {"https://velloran.example/play#" + good, "page address"},
        {"junk # more # " + good, "last #"},
        {check_bytes_then(ShareLink::compress(std::string(1000000, ' '))), "exactly at the cap"},
    };
    for (const auto& g : goods) {
        auto u = ShareLink::unpack(g.input);
        EXPECT_EQ(u.error, "") << g.why;
        EXPECT_FALSE(u.too_new) << g.why;
    }
    // goods[3] is the wrapped link; a row inserted before it would change which input is decoded
    // here.
    EXPECT_TRUE(ShareLink::decode(goods[3].input).rules);
    EXPECT_EQ(ShareLink::unpack(good).text, text);
}

}  // namespace
}  // namespace velloran
