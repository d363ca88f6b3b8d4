/*
 * Pins down how property list values convert to C++ types and how dictionaries store and compare
 * them. Integers are range-checked while reals are truncated and clamped, and a value that is no
 * number reads as absent.
 */
#include "platform/plist/Plist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using platform::Plist;
using platform::PlistDictionary;

constexpr auto kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr auto kInt64Max = std::numeric_limits<std::int64_t>::max();

// Columns: stored value, read as int64, uint32, int8, double, bool.
struct NumberCase {
    const char* rule;
    Plist value;
    std::int64_t i64;
    std::optional<std::uint32_t> u32; // absent: out of range
    std::optional<std::int8_t> i8;
    double real;
    bool flag;
};

TEST(PlistNumber, ReadsConvertLikeTheNumberObjects)
{
    // The wide integer is 2^32 + 23 = 4294967319; wrapping would give 23 as uint32, so absent is
    // expected. Reals follow another rule: -2.9 truncates to -2 and is clamped to 0 for uint32,
    // where the integer -1 is absent. NaN gives 0 for the integer types yet true for bool.
    const NumberCase cases[] = {
        { "integer reads as itself", Plist::integer(42), 42, 42, 42, 42.0, true },
        { "a negative integer is absent as unsigned", Plist::integer(-1), -1, std::nullopt, -1, -1.0, true },
        { "an integer too wide for the type is absent, never wrapped", Plist::integer(0x1'0000'0017), 0x1'0000'0017,
          std::nullopt, std::nullopt, 4294967319.0, true },
        { "the ends of a range still read", Plist::integer(4294967295), 4294967295, 4294967295u, std::nullopt,
          4294967295.0, true },
        { "zero is false", Plist::integer(0), 0, 0, 0, 0.0, false },
        { "real truncates toward zero", Plist::real(2.9), 2, 2, 2, 2.9, true },
        { "negative real truncates toward zero", Plist::real(-2.9), -2, 0, -2, -2.9, true },
        { "real saturates high", Plist::real(1e300), kInt64Max, 4294967295u, 127, 1e300, true },
        { "real saturates low", Plist::real(-1e300), kInt64Min, 0, -128, -1e300, true },
        { "NaN reads as 0", Plist::real(std::nan("")), 0, 0, 0, std::nan(""), true },
        { "true reads as 1", Plist::boolean(true), 1, 1, 1, 1.0, true },
        { "false reads as 0", Plist::boolean(false), 0, 0, 0, 0.0, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.number<std::int64_t>(), c.i64) << c.rule;
        EXPECT_EQ(c.value.number<std::uint32_t>(), c.u32) << c.rule;
        EXPECT_EQ(c.value.number<std::int8_t>(), c.i8) << c.rule;
        const double real = *c.value.number<double>();
        // NaN never equals itself, so that pair needs its own test.
        EXPECT_TRUE(real == c.real || (std::isnan(real) && std::isnan(c.real))) << c.rule;
        EXPECT_EQ(c.value.number<bool>(), c.flag) << c.rule;
    }
}

TEST(PlistNumber, WrongKindReadsAsAbsent)
{
    PlistDictionary d;
    d.set("s", Plist::string("12"));
    d.set("d", Plist::date(5));
    d.set("a", Plist(platform::PlistArray {}));
    d.set("i", Plist::integer(1));
    // The string "12" is not parsed as a number, and a wrong kind looks the same to the caller as
    // a missing key.
    for (const char* key : { "s", "d", "a", "missing" }) {
        EXPECT_FALSE(d.number<int>(key)) << key;
        EXPECT_FALSE(d.boolean(key)) << key;
    }
    EXPECT_EQ(d.string("i"), nullptr);
    EXPECT_EQ(d.dictionary("a"), nullptr);
    EXPECT_EQ(d.array("i"), nullptr);
    EXPECT_EQ(d.data("s"), nullptr);
    EXPECT_FALSE(d.find("i")->asDate());
    EXPECT_EQ(d.find("d")->asDate(), 5.0);
}

TEST(PlistDictionary, SetReplacesInPlaceAndEqualityIgnoresOrder)
{
    PlistDictionary a;
    a.set("x", Plist::integer(1));
    a.set("y", Plist::integer(2));
    a.set("x", Plist::integer(3));
    ASSERT_EQ(a.size(), 2u);
    // Setting an existing key again changes its value but not its position, so "x" is still first
    // and the size stays 2.
    EXPECT_EQ(a.begin()->first, "x");
    EXPECT_EQ(a.number<int>("x"), 3);

    PlistDictionary b;
    b.set("y", Plist::integer(2));
    b.set("x", Plist::integer(3));
    EXPECT_EQ(a, b);
    b.set("x", Plist::real(3));
    EXPECT_FALSE(a == b) << "an integer and a real are different values";

    // The result tells whether the key was there, so the second removal gives false.
    EXPECT_TRUE(a.remove("x"));
    EXPECT_FALSE(a.remove("x"));
    EXPECT_FALSE(a.contains("x"));
}

} // namespace
