/*
 * Runs text and value pairs through the free functions that convert four-byte codes, Mac Roman
 * bytes and points, and checks the copy into a fixed buffer. Bad input shows in the returned
 * value: 0 for a code, -1 for a byte, no value for a point, false for a copy.
 */
#include "platform/plist/FourCharCode.h"
#include "platform/plist/PlistText.h"

#include <gtest/gtest.h>

namespace {

using platform::fourCC;
using platform::PlistPoint;

TEST(FourCharCode, ConvertsThroughMacRoman)
{
    // Columns: string, code; each row converts both ways.
    const struct {
        // UTF-8, with the first character in the highest byte: Q (0x51) in QNL_ gives 0x514E4C5F.
        // Literals are split after a hex escape because a following a, b or c would be read as
        // more hex digits.
        const char* text;
        std::uint32_t code;
    } roundTrips[] = {
        { "V7kE", fourCC("V7kE") },
        { "????", 0x3F3F3F3F },
        { "QNL_", 0x514E4C5F },
        { "\xC2\xA9" "abc", 0xA9616263 },       // © is Mac Roman 0xA9
        { "ab\xC6\x92" "c", 0x6162C463 },       // ƒ is 0xC4
        { "\xE2\x82\xAC\xEF\xA3\xBF  ", 0xDBF02020 }, // €, the private-use glyph at 0xF0
        { "", 0 },
    };
    for (const auto& r : roundTrips) {
        EXPECT_EQ(platform::fourCharCodeFromString(r.text), r.code) << r.text;
        EXPECT_EQ(platform::fourCharCodeToString(r.code), r.text) << r.text;
    }
    // Length counts characters, not bytes: © with abc is five bytes and converts, © with abcd is
    // five characters and gives 0.
    const char* notCodes[] = {
        "abc", "abcde", "\xC2\xA9" "abcd", "ab\xE4\xB8\xAD" "c", // a character without a Mac Roman byte
        "ab\xC2", "ab\xFF" "cd", "\xC0\x80" "abc",             // broken and overlong UTF-8
    };
    for (const char* text : notCodes)
        EXPECT_EQ(platform::fourCharCodeFromString(text), 0u) << text;
}

TEST(FourCharCode, MacRomanTableIsABijection)
{
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(platform::unicodeToMacRoman(platform::macRomanToUnicode(std::uint8_t(byte))), byte) << byte;
    EXPECT_EQ(platform::unicodeToMacRoman(U'\u4E2D'), -1);
}

TEST(PlistPoint, ParsesAndFormats)
{
    const struct {
        const char* text;
        // Empty for wrong syntax only; a number that is infinite, NaN or too large, such as 1e999,
        // becomes 0 and the other coordinate is kept.
        std::optional<PlistPoint> point;
    } cases[] = {
        { "{100, 200.5}", PlistPoint { 100, 200.5 } },
        { "  { -3 ,4e2 }  ", PlistPoint { -3, 400 } },
        { "{+1,2}", PlistPoint { 1, 2 } },
        { "{inf, nan}", PlistPoint { 0, 0 } },
        { "{1e999, 2}", PlistPoint { 0, 2 } },
        { "{1 2}", std::nullopt },
        { "{1, }", std::nullopt },
        { "1, 2", std::nullopt },
        { "{1, 2", std::nullopt },
        { "{1x, 2}", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::parsePoint(c.text), c.point) << c.text;
    EXPECT_EQ(platform::formatPoint({ 100, 200.5 }), "{100, 200.5}");
    EXPECT_EQ(platform::formatPoint({ -0.1, 3 }), "{-0.1, 3}");
    // Equality is exact, so the formatter must print enough digits; 0.333333 would read back as
    // another double.
    EXPECT_EQ(platform::parsePoint(platform::formatPoint({ 1.0 / 3, -2e-9 })), (PlistPoint { 1.0 / 3, -2e-9 }));
}

TEST(PlistText, CopyToBufferNeedsRoomForTheNul)
{
    char buf[4] = { 'x', 'x', 'x', 'x' };
    EXPECT_TRUE(platform::copyToBuffer("abc", buf, sizeof buf));
    EXPECT_STREQ(buf, "abc");
    // On failure the buffer becomes an empty string, not a cut-off abc.
    EXPECT_FALSE(platform::copyToBuffer("abcd", buf, sizeof buf));
    EXPECT_EQ(buf[0], 0);
    EXPECT_TRUE(platform::copyToBuffer("", buf, 1));
    EXPECT_FALSE(platform::copyToBuffer("", buf, 0));
}

} // namespace
