/*
 * Tests reading and writing property lists as XML, as binary and as files. XML goes through toXml
 * and parse, and everyKind supplies one document with many awkward values for the round trips.
 * Binary input comes either from libplist by way of toBinary or byte by byte from handMadeBinary,
 * which can express structures a normal writer would not produce. Refused input has to give an
 * error text, and limits on depth and number of values are tested at or near their edges. The file
 * tests cover atomic replacement and the clean-up of temporary files.
 */
#include "platform/plist/PlistIO.h"
#include "tests/support/TestEnvironment.h"

#include <plist/plist.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistDictionary;

// A value with every kind, the awkward texts and numbers among them.
Plist everyKind()
{
    PlistDictionary inner;
    // The keys are deliberately not in alphabetical order, so a writer or reader that sorts them
    // fails KeysKeepInsertionOrder.
    inner.set("zeta", Plist::integer(-1));
    inner.set("alpha", Plist::integer(std::numeric_limits<std::int64_t>::min()));
    inner.set("empty dict", Plist(PlistDictionary {}));
    inner.set("empty array", Plist(PlistArray {}));

    PlistDictionary root;
    root.set("text", Plist::string("a & b < c > d \"q\" 'a' \xC2\xA9 \xC6\x92 \xE2\x82\xAC"));
    root.set("spaces", Plist::string("  leading and trailing\n\tlines  "));
    root.set(" \t", Plist::string("\n\t  ")); // nothing but white space
    root.set("", Plist::string(""));
    root.set("key <&>", Plist::boolean(true));
    root.set("false", Plist::boolean(false));
    // A real without a fraction must come back as a real, since an integer of the same value is
    // not equal to it.
    root.set("integral real", Plist::real(5.0));
    root.set("reals", Plist(PlistArray { Plist::real(0.1), Plist::real(-2.5e-300), Plist::real(1e21), Plist::real(-0.0),
                           Plist::real(std::numeric_limits<double>::max()) }));
    root.set("max", Plist::integer(std::numeric_limits<std::int64_t>::max()));
    // Bytes 0, 0xfe and 0xff show that data is not treated as text; the 200 bytes after it make a
    // long base64 body of 268 characters.
    root.set("data", Plist::data({ 0, 1, 2, 0xfe, 0xff }));
    root.set("long data", Plist::data(platform::PlistData(200, 0xa5)));
    root.set("no data", Plist::data({}));
    root.set("date", Plist::date(599627045));
    // Dates count seconds from the start of 2001, so this one is negative: 365 days earlier, which
    // is 2 January 2000 because 2000 was a leap year.
    root.set("before 2001", Plist::date(-86400 * 365));
    root.set("inner", Plist(std::move(inner)));

    // Sibling dictionaries whose keys agree in some places only.
    PlistArray rows;
    // The first element names its type so that the braces after it can be deduced as the same
    // vector. Each value is its key plus the row number, so row 1 holds a1 and c1, and a value
    // that slips into another row is noticed.
    for (const auto& keys : { std::vector<std::string> { "a", "b" }, { "a", "c" }, { "b" }, { "a", "b", "c" } }) {
        PlistDictionary row;
        for (const std::string& key : keys)
            row.set(key, Plist::string(key + std::to_string(rows.size())));
        rows.push_back(Plist(std::move(row)));
    }
    root.set("rows", Plist(std::move(rows)));
    return Plist(std::move(root));
}

TEST(PlistXml, WrittenXmlReadsBackEqualAndWritesBackByteIdentical)
{
    const Plist original = everyKind();
    const std::string xml = platform::plist::toXml(original);
    auto read = platform::plist::parse(xml);
    ASSERT_TRUE(read) << read.error() << "\n" << xml;
    EXPECT_EQ(*read, original);
    // Equality ignores the order of keys, so comparing the bytes is what catches a changed order
    // or a changed notation.
    EXPECT_EQ(platform::plist::toXml(*read), xml);
}

TEST(PlistXml, KeysKeepInsertionOrder)
{
    const auto read = platform::plist::parse(platform::plist::toXml(everyKind()));
    ASSERT_TRUE(read);
    // Points into the parsed document, so read has to stay alive while inner is used.
    const PlistDictionary* inner = read->asDictionary()->dictionary("inner");
    ASSERT_NE(inner, nullptr);
    std::vector<std::string> keys;
    for (const auto& [key, value] : *inner)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string> { "zeta", "alpha", "empty dict", "empty array" }));
}

TEST(PlistXml, WriterLayout)
{
    // The exact text is fixed here: a whole real has no decimal point but keeps its <real> tag,
    // base64 stands on lines of its own at the indentation of its key, empty containers close
    // themselves, and the children of <plist> are not indented.
    PlistDictionary d;
    d.set("n", Plist::real(3));
    d.set("b", Plist::data({ 'a', 'b', 'c', 'd' }));
    d.set("a", Plist(PlistArray { Plist::boolean(true), Plist(PlistDictionary {}) }));
    d.set("t", Plist::date(0));
    EXPECT_EQ(platform::plist::toXml(Plist(std::move(d))),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>n</key>\n"
        "\t<real>3</real>\n"
        "\t<key>b</key>\n"
        "\t<data>\n"
        "\tYWJjZA==\n"
        "\t</data>\n"
        "\t<key>a</key>\n"
        "\t<array>\n"
        "\t\t<true/>\n"
        "\t\t<dict/>\n"
        "\t</array>\n"
        "\t<key>t</key>\n"
        "\t<date>2001-01-01T00:00:00Z</date>\n"
        "</dict>\n"
        "</plist>\n");
}

TEST(PlistXml, ReadsFilesOfOtherWriters)
{
    // Unindented, with comments, entities and a CDATA section.
    const auto read = platform::plist::parse(
        "<?xml version=\"1.0\"?><!-- made by hand --><plist version=\"1.0\"><dict>"
        "<key>i</key><integer>-1</integer><key>s</key><string>&lt;&#65;&amp;</string>"
        "<key>c</key><string><![CDATA[<dict>]]></string></dict></plist>");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->asDictionary()->number<std::int64_t>("i"), -1);
    EXPECT_EQ(read->asDictionary()->number<std::uint32_t>("i"), std::nullopt) << "-1 does not wrap";
    // The numeric reference &#65; is the letter A, and the two named entities supply the
    // characters around it. In the CDATA section below, "<dict>" stays text and opens no element.
    EXPECT_EQ(*read->asDictionary()->string("s"), "<A&");
    EXPECT_EQ(*read->asDictionary()->string("c"), "<dict>");
}

// What XML 1.0 cannot hold is left out of strings and keys, so a document
// reads back as written and a second round trip gives the same bytes.
TEST(PlistXml, CharactersXmlCannotHoldAreLeftOutAndRoundTripsAreStable)
{
    using namespace std::string_literals;
    // The s suffix keeps the NUL in the first text, which a plain literal would cut short. Dropped
    // are control characters other than tab, newline and carriage return, the code points U+FFFE
    // and U+FFFF, stray or cut UTF-8 bytes, encoded surrogates and values above U+10FFFF. What
    // surrounds them stays, so the last case ends up with three spaces in a row.
    const struct {
        std::string text;
        std::string readBack;
    } cases[] = {
        { "M\xC3\xA9\0lange"s, "M\xC3\xA9lange" },
        { "\x01\x08\x0B\x0C\x1F"s, "" },
        { "tab\tnewline\ncarriage return\r\n"s, "tab\tnewline\ncarriage return\r\n" },
        { "non-characters \xEF\xBF\xBE\xEF\xBF\xBF kept \xEF\xBF\xBD\x7F"s, "non-characters  kept \xEF\xBF\xBD\x7F" },
        { "no UTF-8 \xFF\xC3 \xED\xA0\x80\xF4\x90\x80\x80 kept \xF0\x9F\x8E\x9B"s, "no UTF-8   kept \xF0\x9F\x8E\x9B" },
    };
    for (const auto& c : cases) {
        PlistDictionary d;
        d.set("string", Plist::string(c.text));
        // The same text is used in a key, because keys pass through the same filter. The prefix
        // keeps the key from becoming empty in the second case, where every character is dropped.
        d.set("key " + c.text, Plist::boolean(true));
        const std::string first = platform::plist::toXml(Plist(std::move(d)));
        const auto read = platform::plist::parse(first);
        ASSERT_TRUE(read) << c.readBack << ": " << read.error();
        EXPECT_EQ(*read->asDictionary()->string("string"), c.readBack);
        EXPECT_EQ(read->asDictionary()->boolean("key " + c.readBack), true) << c.readBack;
        EXPECT_EQ(platform::plist::toXml(*read), first) << "a second round trip changes " << c.readBack;
    }

    // Keys that differ only in what is left out would read as one: the
    // first is written, and the document still reads back as written.
    PlistDictionary d;
    d.set("key", Plist::integer(1));
    // The literal is split because "\x01e" would take the e as another hexadecimal digit. With the
    // control character left out this key is also "key", so of the values 1 and 2 only the 1 is
    // written, and two entries remain with "other".
    d.set("k\x01" "ey", Plist::integer(2));
    d.set("other", Plist::integer(3));
    const std::string first = platform::plist::toXml(Plist(std::move(d)));
    const auto read = platform::plist::parse(first);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->asDictionary()->size(), 2u);
    EXPECT_EQ(read->asDictionary()->number<int>("key"), 1);
    EXPECT_EQ(platform::plist::toXml(*read), first);
}

// Forms other writers use that read as they mean.
TEST(PlistXml, FormsOfOtherWritersRead)
{
    // Numbers may be hexadecimal, signed or surrounded by white space. A real too large for a
    // double becomes infinity instead of an error. The year 1970 lies 11323 days before 2001,
    // which gives -978307200 seconds. Base64 may contain white space anywhere and may lack its
    // padding.
    const struct {
        const char* element;
        Plist value;
    } cases[] = {
        { "<integer>0x1F</integer>", Plist::integer(31) },
        { "<integer> -0x10 </integer>", Plist::integer(-16) },
        { "<real>+1.5</real>", Plist::real(1.5) },
        { "<real>-infinity</real>", Plist::real(-std::numeric_limits<double>::infinity()) },
        { "<real>1e400</real>", Plist::real(std::numeric_limits<double>::infinity()) },
        { "<real>-1e-400</real>", Plist::real(-0.0) },
        { "<date>2001-01-01T00:00:01.25Z</date>", Plist::date(1.25) },
        { "<date>1970-01-01T00:00:00Z</date>", Plist::date(-978307200) },
        { "<data>\n\tYW Jj\n\tZA==\n</data>", Plist::data({ 'a', 'b', 'c', 'd' }) },
        { "<data>YWJjZA</data>", Plist::data({ 'a', 'b', 'c', 'd' }) },
        { "<string/>", Plist::string("") },
        { "<string>a<![CDATA[<b>]]>c&#x263A;</string>", Plist::string("a<b>c\xE2\x98\xBA") },
        { "<true></true>", Plist::boolean(true) },
    };
    for (const auto& c : cases) {
        const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">"
            + std::string(c.element) + "</plist>\n";
        const auto read = platform::plist::parse(text);
        ASSERT_TRUE(read) << c.element << ": " << read.error();
        // Compares whole values, so the kind has to match too: <real> must give a real and
        // <integer> an integer.
        EXPECT_EQ(*read, c.value) << c.element;
    }
}

// Where other readers guess, ours refuses, naming the element and where it
// starts; the document is never read in part.
TEST(PlistXml, StrictCasesAreRefusedWithTheElementAndItsOffset)
{
    // The offset is that of the opening "<" of the element named, counted from 0. "<plist>" takes
    // 7 bytes, so its first child starts at byte 7, and a child of an <array> there at byte 14.
    // When a container is at fault, as with the key that has no value, the container's own start
    // is given.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        { "<plist><integer>12abc</integer></plist>", "<integer> \"12abc\" is not an integer (at byte 7)" },
        { "<plist><integer>0x</integer></plist>", "<integer> \"0x\" is not an integer (at byte 7)" },
        { "<plist><real>1.5x</real></plist>", "<real> \"1.5x\" is not a number (at byte 7)" },
        { "<plist><date>2001-02-30 10:00</date></plist>", "<date> \"2001-02-30 10:00\" is not a date (at byte 7)" },
        { "<plist><data>YWJj!</data></plist>", "<data> \"YWJj!\" is not base64 (at byte 7)" },
        { "<plist><array><foo/></array></plist>", "unknown element <foo> (at byte 14)" },
        { "<plist><array>x<true/></array></plist>", "<array> holds text outside its elements (at byte 7)" },
        { "<plist><true>yes</true></plist>", "<true> holds text (at byte 7)" },
        { "<plist><string>a<string/></string></plist>", "<string> inside <string> (at byte 16)" },
        { "<plist><array><key>a</key></array></plist>", "<key> outside a <dict> (at byte 14)" },
        { "<plist><dict><key>a</key><key>b</key></dict></plist>", "<key> where the value of the last key belongs (at byte 25)" },
        { "<plist><dict><string>a</string></dict></plist>", "<string> where a <key> belongs (at byte 13)" },
        { "<plist><dict><key>a</key></dict></plist>", "<dict> ends after a <key> without its value (at byte 7)" },
        { "<plist><true/><false/></plist>", "<false> is a second value in <plist> (at byte 14)" },
        { "<plist/>", "<plist> holds no value (at byte 0)" },
        { "<plist><true/></plist>x", "text outside elements (at byte 22)" },
    };
    for (const auto& c : cases) {
        const auto read = platform::plist::parse(c.text);
        ASSERT_FALSE(read) << c.text;
        // The whole message is compared, prefix included, so a change of wording has to be made
        // here as well.
        EXPECT_EQ(read.error(), std::string("malformed XML property list: ") + c.message) << c.text;
    }
}

// Integers read as decimal whatever their leading zeros, and a value that
// does not fit 64 bits is refused rather than read as another number.
TEST(PlistXml, IntegersReadAsDecimalAndOutOfRangeIsRefused)
{
    // A leading zero does not mean octal: "010" is 10 and "08" is valid. Positive numbers may go
    // up to 2^64 - 1, which has all bits set and reads as -1, while 2^64 is refused. Negative ones
    // end at the int64 minimum. The 100,000 zeros show that the number of digits alone is not a
    // reason to refuse.
    const struct {
        std::string text;
        std::optional<std::int64_t> value; // nothing: refused
    } cases[] = {
        { std::string(100000, '0') + "5", 5 },
        { "010", 10 },
        { "08", 8 },
        { "-010", -10 },
        { "+007", 7 },
        { " \n\t0042\n", 42 },
        { "000", 0 },
        { "9223372036854775807", std::numeric_limits<std::int64_t>::max() },
        { "-9223372036854775808", std::numeric_limits<std::int64_t>::min() },
        { "18446744073709551615", -1 }, // the unsigned 64-bit range reads as its bits
        { "00018446744073709551615", -1 },
        { "18446744073709551616", std::nullopt },
        { "99999999999999999999999999", std::nullopt },
        { "-9223372036854775809", std::nullopt },
        { "-99999999999999999999999999", std::nullopt },
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<plist version=\"1.0\"><array><integer>") + c.text
            + "</integer></array></plist>";
        const auto read = platform::plist::parse(text);
        if (!c.value) {
            // Only the start of the text is printed, as the first case is over 100,000 characters
            // long.
            EXPECT_FALSE(read) << c.text.substr(0, 40);
            continue;
        }
        ASSERT_TRUE(read) << c.text.substr(0, 40) << ": " << read.error();
        EXPECT_EQ(read->asArray()->at(0).number<std::int64_t>(), c.value) << c.text.substr(0, 40);
    }
}

std::string nested(int depth)
{
    // Builds depth containers inside one another, arrays at even levels and dictionaries at odd
    // ones, so the limit is tested across both kinds.
    std::string s = "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        s += i % 2 ? "<dict><key>k</key>" : "<array>";
    // With an even depth the innermost container is a dictionary whose key still needs a value.
    // Depth 2 gives <array><dict><key>k</key><true/></dict></array>; depth 3 ends in an empty
    // array and needs nothing.
    if (depth % 2 == 0)
        s += "<true/>"; // the innermost key's value
    for (int i = depth - 1; i >= 0; --i)
        s += i % 2 ? "</dict>" : "</array>";
    return s + "</plist>";
}

std::string repeated(std::string_view text, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += text;
    return s;
}

TEST(PlistXml, NestingUpToTheLimitReads)
{
    // The limit itself is still allowed; one level more is among the refused cases of the next
    // test.
    EXPECT_TRUE(platform::plist::parse(nested(platform::plist::kMaxDepth)));
}

TEST(PlistXml, MalformedAndHostileInputIsAnErrorNotACrash)
{
    const std::string header = "<?xml version=\"1.0\"?>\n";
    // The cases mix broken syntax with input meant to exhaust or confuse a parser. The quoted "/>"
    // must not end its tag, entity declarations are refused instead of expanded, and the last two
    // begin with the binary signature, so they are not handled as XML.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        { "empty", "" },
        { "garbage", "not a property list" },
        { "unclosed dict", "<plist><dict><key>a</key><string>b</string>" },
        { "unclosed tag", "<plist><dict><key>a</key><string>b</string></dict" },
        { "mismatched close", "<plist><array><string>x</string></dict></plist>" },
        { "stray close", "<plist></array></array><array><array></plist>" },
        { "one level too deep", nested(platform::plist::kMaxDepth + 1) },
        { "10,000 levels", nested(10000) },
        { "10,000 unclosed arrays", "<plist>" + repeated("<array>", 10000) },
        { "entity declaration", header + "<!ENTITY x \"y\"><plist><string>&x;</string></plist>" },
        { "internal DTD subset", header + "<!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>" },
        { "attribute hiding a close", "<plist><dict x='/>'><key>a</key></dict></plist>" },
        { "unterminated comment", "<plist><!-- <array></plist>" },
        { "two keys in a row", "<plist><dict><key>a</key><key>b</key><string>x</string></dict></plist>" },
        { "truncated binary", "bplist00\xd1\x01\x02" },
        { "binary with bad trailer", std::string("bplist00") + std::string(40, '\xff') },
    };
    for (const auto& c : cases) {
        const auto result = platform::plist::parse(c.text);
        EXPECT_FALSE(result) << c.name;
        // The error may be read only when parsing failed. Checking with EXPECT and this condition
        // lets the remaining cases run after a failure.
        if (!result) {
            EXPECT_FALSE(result.error().empty()) << c.name;
        }
    }
}

std::string toBinary(plist_t root)
{
    // Takes over the tree: root is freed here and must not be used by the caller afterwards. The
    // bytes are copied with their length, since binary output contains NULs, and the buffer from
    // libplist is then released.
    char* bin = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    plist_free(root);
    std::string bytes(bin, length);
    std::free(bin);
    return bytes;
}

plist_t nestedArrays(int depth)
{
    plist_t root = plist_new_array();
    plist_t at = root;
    // Starts at 1 because the root is already the first level, so nestedArrays(1) is a single
    // empty array. Each child is attached before the loop moves into it, so freeing the root frees
    // the whole chain. Building it in a loop keeps even 100,000 levels from using up the stack
    // here.
    for (int i = 1; i < depth; ++i) {
        plist_t child = plist_new_array();
        plist_array_append_item(at, child);
        at = child;
    }
    return root;
}

// A binary file by hand: objects, then the offset table (two bytes an
// offset) and the trailer; references are one byte.
std::string handMadeBinary(const std::vector<std::string>& objects, std::uint8_t top = 0)
{
    std::string out = "bplist00";
    std::string table;
    for (const std::string& o : objects) {
        // The offset is taken before the object is appended and stored high byte first. With two
        // bytes, each object must start below 65536; the size of the last one is not bound by
        // that.
        table += static_cast<char>(out.size() >> 8);
        table += static_cast<char>(out.size() & 0xff);
        out += o;
    }
    const std::size_t tableAt = out.size();
    out += table;
    std::string trailer(32, '\0');
    // In the 32-byte trailer, byte 6 is the width of an offset and byte 7 the width of a
    // reference. The object count, the root's index and the table's position follow as 8-byte
    // big-endian numbers. Only the lowest byte of the first two is filled in, so at most 255
    // objects can be described.
    trailer[6] = 2;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[23] = static_cast<char>(top);
    for (int i = 0; i < 8; ++i)
        trailer[24 + i] = static_cast<char>(tableAt >> (56 - 8 * i));
    return out + trailer;
}

TEST(PlistBinary, ReadsWhatLibplistWrites)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "name", plist_new_string("VYR \xC2\xA9"));
    // libplist receives the two's complement bits as an unsigned number, and the reader has to
    // give back -42.
    plist_dict_set_item(root, "negative", plist_new_uint(static_cast<std::uint64_t>(-42)));
    plist_dict_set_item(root, "real", plist_new_real(2.5));
    plist_dict_set_item(root, "flag", plist_new_bool(1));
    plist_dict_set_item(root, "bytes", plist_new_data("\x01\x02\x03", 3));
    // The arguments are seconds and microseconds from 2001: 1000 and 500000 read as 1000.5. In the
    // next date both parts are negative and add up to -3600.75.
    plist_dict_set_item(root, "date", plist_new_date(1000, 500000));
    plist_dict_set_item(root, "date before 2001", plist_new_date(-3600, -750000));
    // A UID has no kind of its own in Plist, so it is read as a dictionary with the single key
    // CF$UID.
    plist_dict_set_item(root, "ref", plist_new_uid(7));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_uint(1));
    plist_array_append_item(list, plist_new_dict());
    // The dictionary owns the list from here on, so freeing the root inside toBinary is enough.
    plist_dict_set_item(root, "list", list);
    const std::string bytes = toBinary(root);

    const auto read = platform::plist::parse(bytes);
    ASSERT_TRUE(read) << read.error();
    const PlistDictionary& d = *read->asDictionary();
    EXPECT_EQ(*d.string("name"), "VYR \xC2\xA9");
    EXPECT_EQ(d.number<std::int64_t>("negative"), -42);
    EXPECT_EQ(d.number<double>("real"), 2.5);
    EXPECT_EQ(d.boolean("flag"), true);
    EXPECT_EQ(*d.data("bytes"), (platform::PlistData { 1, 2, 3 }));
    EXPECT_EQ(d.find("date")->asDate(), 1000.5);
    EXPECT_EQ(d.find("date before 2001")->asDate(), -3600.75);
    EXPECT_EQ(d.dictionary("ref")->number<int>("CF$UID"), 7);
    ASSERT_EQ(d.array("list")->size(), 2u);
    EXPECT_TRUE((*d.array("list"))[1].isDictionary());

    // Every truncation of a valid file is refused or read, never a crash.
    for (std::size_t n = 1; n < bytes.size(); ++n)
        (void)platform::plist::parse(std::string_view(bytes).substr(0, n));
}

// Documents from other writers read as libplist reads them (through its
// binary form, which our reader takes from libplist as it stands).
TEST(PlistXml, FilesOfLibplistAndPlistlibReadAsLibplistReadsThem)
{
    // Holds the result of the previous file. In the first pass value_or compares the document with
    // itself; in the second it compares the two writers' files with each other.
    std::optional<Plist> first;
    for (const char* name : { "libplist.plist", "plistlib.plist" }) {
        const std::string path = tests::sourceDir() + "/tests/fixtures/plist/" + name;
        const auto ours = platform::plist::readFile(path);
        ASSERT_TRUE(ours) << ours.error();
        const std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        plist_t root = nullptr;
        plist_from_xml(text.str().data(), static_cast<std::uint32_t>(text.str().size()), &root);
        ASSERT_NE(root, nullptr) << name;
        // The tree goes through libplist's binary form, so the XML reader under test has no part
        // in the expected value. toBinary also frees the tree.
        const auto theirs = platform::plist::parse(toBinary(root));
        ASSERT_TRUE(theirs) << theirs.error();
        EXPECT_EQ(*ours, *theirs) << name;
        EXPECT_EQ(first.value_or(*ours), *ours) << name << " reads as the other writer's file of the same document";
        first = *ours;
    }
    EXPECT_EQ(*first->asDictionary()->dictionary("nested")->array("rows")->at(1).asDictionary()->string("a"), "a1");
}

TEST(PlistBinary, HostileStructureIsRefusedBeforeParsing)
{
    // A tree exactly at the limit must pass, so the refusal of one level more below is due to the
    // limit and not to the shape.
    EXPECT_TRUE(platform::plist::parse(toBinary(nestedArrays(platform::plist::kMaxDepth))));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        // The parser underneath would overflow its stack on this one.
        { "100,000 levels", toBinary(nestedArrays(100000)) },
        { "one level too deep", toBinary(nestedArrays(platform::plist::kMaxDepth + 1)) },
        { "array holding itself", handMadeBinary({ "\xA1\x00" }) },
        { "two arrays holding each other", handMadeBinary({ "\xA1\x01", "\xA1\x00" }) },
        { "reference past the objects", handMadeBinary({ "\xA1\x05" }) },
        { "count past the end", handMadeBinary({ "\xAF\x10\x7F\x00" }) },
        // The parser underneath aborts on a key with a NUL inside.
        { "key with a NUL", handMadeBinary({ "\xD1\x01\x02", std::string("\x53" "a\0b", 4), "\x08" }) },
        { "UTF-16 key with a NUL", handMadeBinary({ "\xD1\x01\x02", std::string("\x62\0a\0\0", 5), "\x08" }) },
        { "key that is a number", handMadeBinary({ "\xD1\x01\x02", "\x10\x05", "\x08" }) },
        // 10 arrays, each holding the next one four times: a million nodes
        // from 80 bytes, far under the value cap but out of all proportion.
        { "a million values from 80 bytes", [] {
             // Each array refers four times to the object after it, so the levels multiply: 4^10 =
             // 1,048,576 leaves from eleven small objects.
             std::vector<std::string> objects;
             for (int i = 0; i < 10; ++i)
                 objects.push_back(std::string("\xA4") + std::string(4, char(i + 1)));
             objects.push_back("\x09"); // true
             return handMadeBinary(objects);
         }() },
        // 40 arrays, each holding the next one twice: 2^40 nodes once expanded.
        { "exponential sharing", [] {
             // The file stays tiny because each array names its successor twice instead of
             // containing it. A reader that expands references before counting would never finish.
             std::vector<std::string> objects;
             for (int i = 0; i < 40; ++i)
                 objects.push_back(std::string("\xA2") + char(i + 1) + char(i + 1));
             objects.push_back("\x08"); // false
             return handMadeBinary(objects);
         }() },
    };
    for (const auto& c : cases) {
        const auto result = platform::plist::parse(c.bytes);
        EXPECT_FALSE(result) << c.name;
        if (!result) {
            EXPECT_FALSE(result.error().empty()) << c.name;
        }
    }
    // A well-formed counterpart built by the same helper: object 0 is a dictionary whose key is
    // object 1 and whose value is object 2. It shows that the refusals above come from the
    // content, not from the way the files are made.
    const auto dictionary = platform::plist::parse(handMadeBinary({ "\xD1\x01\x02", "\x52" "ab", "\x09" }));
    ASSERT_TRUE(dictionary) << dictionary.error();
    EXPECT_EQ(dictionary->asDictionary()->boolean("ab"), true);
    // Shared references that stay in proportion read normally.
    const auto shared = platform::plist::parse(handMadeBinary({ "\xA3\x01\x01\x01", "\x09" }));
    ASSERT_TRUE(shared) << shared.error();
    EXPECT_EQ(shared->asArray()->size(), 3u);
}

TEST(PlistBinary, RepeatedKeysKeepTheirFirstPlaceAndTakeTheLastValue)
{
    // Small and large dictionaries take different paths; both must agree.
    for (const int keys : { 3, 100 }) {
        // Object 0 the dictionary, 1..keys the keys "k0".., then integers 0..keys.
        std::vector<std::string> objects(1);
        std::string& dictionary = objects[0];
        // With 3 keys there are 4 entries: the key references are 1, 2, 3, 1 and the values are
        // the integers 0, 1, 2, 3. So k0 first gets 0 and then 3, which equals keys, while k2
        // keeps 2, which is keys - 1.
        const int entries = keys + 1; // the last entry repeats key 0
        // Up to 14 entries fit in the low half of the marker byte, so 4 entries give 0xD4. From 15
        // on that half is filled with ones and the count follows as an integer of its own, here
        // one byte.
        dictionary = entries < 15 ? std::string(1, char(0xD0 | entries)) : std::string("\xDF\x10") + char(entries);
        for (int i = 0; i < entries; ++i)
            dictionary += char(1 + i % keys);
        for (int i = 0; i < entries; ++i)
            dictionary += char(1 + keys + i);
        for (int i = 0; i < keys; ++i) {
            const std::string name = "k" + std::to_string(i);
            objects.push_back(char(0x50 | name.size()) + name);
        }
        for (int i = 0; i < entries; ++i)
            objects.push_back(std::string("\x10") + char(i));
        const auto read = platform::plist::parse(handMadeBinary(objects));
        ASSERT_TRUE(read) << read.error();
        const PlistDictionary& d = *read->asDictionary();
        ASSERT_EQ(d.size(), std::size_t(keys)) << keys;
        // The repeated key must not move to the end, although its value is that of the last entry.
        EXPECT_EQ(d.begin()->first, "k0") << keys;
        EXPECT_EQ(d.number<int>("k0"), keys) << keys;
        EXPECT_EQ(d.number<int>("k" + std::to_string(keys - 1)), keys - 1) << keys;
    }
}

// More values than the cap is refused by the scan, before anything is
// built: a few bytes a value, or one byte a reference to a shared object.
TEST(PlistValues, DocumentsOfMoreValuesThanTheCapAreRefusedBeforeParsing)
{
    // The array itself counts as a value too, so this many elements put the document just over the
    // cap.
    const auto values = static_cast<std::size_t>(platform::plist::kMaxValues);
    std::string xml = "<plist version=\"1.0\"><array>";
    // Each "<true/>" takes 7 bytes; reserving the room at once avoids repeated copying of a very
    // large string.
    xml.reserve(xml.size() + 7 * values + 32);
    for (std::size_t i = 0; i < values; ++i)
        xml += "<true/>";
    xml += "</array></plist>";

    // Object 0 is true; object 1 an array referring to it again and again.
    std::string array = "\xAF\x12";
    // Writes the element count as four bytes, highest first, after the array marker.
    for (int shift = 24; shift >= 0; shift -= 8)
        array += static_cast<char>(values >> shift);
    // Every reference is the byte 0, which names object 0, so one byte stands for one value.
    array.append(values, '\0');
    // The root is object 1. The long array comes last because the start of each object has to fit
    // a two-byte offset, while nothing limits where the table after it begins.
    const std::string binary = handMadeBinary({ "\x09", array }, 1);

    // Pointers avoid copying the two large documents. The cast gives both list elements the same
    // type, as one string is const and the other is not.
    for (const std::string* document : { static_cast<const std::string*>(&xml), &binary }) {
        const auto read = platform::plist::parse(*document);
        ASSERT_FALSE(read);
        // Checking the text makes sure the cap caused the refusal and not some other fault in the
        // built document.
        EXPECT_NE(read.error().find("more than 16 million values"), std::string::npos) << read.error();
    }
    // The same shapes a little smaller read.
    EXPECT_TRUE(platform::plist::parse(repeated("<true/>", 1000).insert(0, "<plist><array>") + "</array></plist>"));
    const auto shared = platform::plist::parse(handMadeBinary({ "\x09", std::string("\xA3\0\0\0", 4) }, 1));
    ASSERT_TRUE(shared) << shared.error();
    EXPECT_EQ(shared->asArray()->size(), 3u);
}

TEST(PlistFile, WriteAtomicThenReadFile)
{
    // HOME must be set in the test environment, because a null result from getenv cannot be turned
    // into a std::string.
    const std::string path = std::string(std::getenv("HOME")) + "/atomic.plist";
    ASSERT_TRUE(platform::plist::writeFileAtomic(path, everyKind(), 0600));
    const auto read = platform::plist::readFile(path);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, everyKind());
    EXPECT_FALSE(platform::plist::readFile(path + ".missing"));
    ASSERT_EQ(mkfifo((path + ".fifo").c_str(), 0600), 0);
    EXPECT_FALSE(platform::plist::readFile(path + ".fifo")) << "a FIFO is refused without waiting for a writer";
    // The parent folder does not exist, and the writer reports failure instead of creating it.
    EXPECT_FALSE(platform::plist::writeFileAtomic(path + ".missing/x.plist", everyKind()));
}

// A writer killed midway leaves its temporary file behind; the next write of
// the same file removes those whose writer is gone or that are old, and
// leaves a live writer's and other files' alone.
TEST(PlistFile, AtomicWriteRemovesAbandonedTemporaryFiles)
{
    const std::string folder = std::string(std::getenv("HOME")) + "/temporaries";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The child exits at once and waitpid collects it, which yields the id of a process that no
    // longer exists. _exit leaves without running the exit handlers or flushing the buffers
    // inherited from the test program.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    waitpid(gone, nullptr, 0);
    // The parent of the test process serves as a live writer that is not this process itself.
    const std::string live = std::to_string(getppid());
    // The names have the form dot, target name, process id, six characters. A dead writer's file
    // goes even when new, and a live writer's file only when old. Without a process id age alone
    // decides. The entry with ".bak." belongs to a target named t.plist.bak, so writing t.plist
    // must leave it, however old and abandoned it is.
    const struct {
        std::string name;
        bool old;
        bool removed;
    } cases[] = {
        { ".t.plist." + std::to_string(gone) + ".aB3dE9", false, true },
        { ".t.plist." + live + ".aB3dE9", false, false },
        { ".t.plist." + live + ".xY7zQ1", true, true },
        { ".t.plist.aB3dE9", true, true },
        { ".t.plist.xY7zQ1", false, false },
        { ".t.plist.bak." + std::to_string(gone) + ".aB3dE9", true, false },
        { ".other.plist." + std::to_string(gone) + ".aB3dE9", true, false },
    };
    for (const auto& c : cases) {
        const std::string path = folder + "/" + c.name;
        std::fclose(std::fopen(path.c_str(), "w"));
        if (c.old) {
            // Sets access and modification time two minutes back, which is enough to count as old.
            const timespec times[2] = { { std::time(nullptr) - 120, 0 }, { std::time(nullptr) - 120, 0 } };
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
    }
    // The clean-up is a side effect of this write, so the files above have to exist and carry
    // their times before it runs.
    ASSERT_TRUE(platform::plist::writeFileAtomic(folder + "/t.plist", everyKind()));
    for (const auto& c : cases) {
        struct stat st {};
        // stat fails once the file is gone, so a non-zero result means it was removed.
        EXPECT_EQ(stat((folder + "/" + c.name).c_str(), &st) != 0, c.removed) << c.name;
    }
}

} // namespace
