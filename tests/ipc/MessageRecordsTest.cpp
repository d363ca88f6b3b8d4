/*
 * Pins the exact bytes of the message records and the way they treat short or false payloads.
 * Expected payloads are put together from hex, ascii and u32 with operator+. Records that travel
 * both ways go through expectWireForm, which writes, cuts, reads and writes again; receive-only
 * records are fed by hand and must serialise to nothing. Numbers are four bytes, least significant
 * first, and a count or length inside a payload must be covered by the bytes that follow it.
 */
#include "ipc/SIncommingLongArraySpec.h"
#include "ipc/SMessageSpec.h"
#include "ipc/SResetSocketSpec.h"
#include "ipc/SServerSpec.h"
#include "ipc/STargetWindowRequestSpec.h"
#include "ipc/SWindowRequestSpec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Splits at white space and reads each item in base 16. An item above FF would lose its upper bits
// in the cast, so each byte needs an item of its own.
Bytes hex(const std::string& text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string item;
    while (in >> item)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(item, nullptr, 16)));
    return bytes;
}

// Takes `a` by value, so a chain of several + moves the growing vector along instead of copying it
// each time.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Without the NUL it makes the texts that a receiver must refuse as unterminated.
Bytes ascii(const std::string& text, bool withNul = true)
{
    Bytes bytes(text.begin(), text.end());
    if (withNul)
        bytes.push_back(0);
    return bytes;
}

// Shifting makes the result independent of the machine's own byte order: 0x01020304 gives 04 03 02
// 01.
Bytes u32(std::uint32_t v)
{
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

// Checks the announced size on every use, so SerialBufferSize and Serialize cannot drift apart
// unnoticed.
Bytes serialized(SMessageSpec& record)
{
    const auto bytes = record.Serialize();
    EXPECT_EQ(bytes.size(), record.SerialBufferSize());
    return Bytes(bytes.begin(), bytes.end());
}

// Serialises `sent`, checks the exact bytes, reads them into `received` and
// checks that it reads every short prefix as incomplete.
void expectWireForm(SMessageSpec& sent, SMessageSpec& received, const Bytes& wire, const char* what)
{
    EXPECT_EQ(serialized(sent), wire) << what;
    // The cuts come before the whole payload, so `received` ends up filled and callers can look at
    // its fields afterwards.
    for (std::size_t cut = 0; cut < wire.size(); ++cut)
        EXPECT_FALSE(received.Deserialize(std::span(wire.data(), cut))) << what << " cut to " << cut << " bytes";
    ASSERT_TRUE(received.Deserialize(wire)) << what;
    EXPECT_EQ(serialized(received), wire) << what << " reads back to the same fields";
}

TEST(FixedRecords, SerialiseLeastSignificantByteFirstAndRoundTrip)
{
    {
        // The constructor takes the value before the axis, but the wire has the axis first: 1,
        // then -1 as FF FF FF FF.
        SControlSpec sent(3, 5, -1, 1), received;
        expectWireForm(sent, received, hex("03 00 00 00 05 00 00 00 01 00 00 00 FF FF FF FF"), "control");
        EXPECT_EQ(received.group(), 3u);
        EXPECT_EQ(received.control(), 5u);
        EXPECT_EQ(received.axis(), 1u);
        EXPECT_EQ(received.value(), -1);
    }
    {
        SCurrentControlInfoSpec sent(1, 2, 0x30, 0x01020304), received;
        expectWireForm(sent, received, u32(1) + u32(2) + u32(0x30) + hex("04 03 02 01"), "current control");
        EXPECT_EQ(received.control(), 0x01020304u);
    }
    {
        SThreeIntSpec sent(2, 1, 3), received;
        expectWireForm(sent, received, u32(2) + u32(1) + u32(3), "three ints");
        EXPECT_EQ(received.third(), 3u);
    }
    {
        // The closing mark is sent as FF FF FF FF and has to read back as -1, so the port is a
        // signed number.
        SServerPortSpec sent(0x50546C21, SServerPortSpec::kClosePort), received;
        expectWireForm(sent, received, hex("21 6C 54 50 FF FF FF FF"), "server port");
        EXPECT_EQ(received.port(), -1);
    }
    {
        SPointSpec sent(-20, 700), received;
        // -20 is FFFFFFEC in two's complement and 700 is 2BC.
        expectWireForm(sent, received, hex("EC FF FF FF BC 02 00 00"), "point");
        EXPECT_EQ(received.x(), -20);
    }
    {
        SOneIntSpec sent(0xDEADBEEF), received;
        expectWireForm(sent, received, hex("EF BE AD DE"), "one int");
    }
    {
        // Fractions are cut toward zero, neither rounded nor floored: 10.9 becomes 10 and -3.7
        // becomes -3, which is FD FF FF FF on the wire.
        SPointSizeSpec sent({10.9, -3.7}, {800.5, 600}), received;
        expectWireForm(sent, received, u32(10) + hex("FD FF FF FF") + u32(800) + u32(600), "point and size");
        EXPECT_EQ(received.y(), -3);
    }
    {
        STargetPointSizeSpec sent(2, {1, 2}, {3, 4}), received;
        expectWireForm(sent, received, u32(2) + u32(1) + u32(2) + u32(3) + u32(4), "target point and size");
        EXPECT_EQ(received.index(), 2u);
    }
}

TEST(FixedRecords, ReceiveOnlyRecordsReadTheirFieldAndIgnoreExtraBytes)
{
    // The first four bytes make 0x56376B45. The two 99 bytes after them must neither change the
    // field nor get the payload refused.
    const Bytes payload = hex("45 6B 37 56 99 99");
    SPortConnectDisconnectSpec port;
    SKeysetIndexSpec keyset;
    SLayerIndexSpec layer;
    SBankIndexSpec bank;
    ASSERT_TRUE(port.Deserialize(payload));
    ASSERT_TRUE(keyset.Deserialize(payload));
    ASSERT_TRUE(layer.Deserialize(payload));
    ASSERT_TRUE(bank.Deserialize(payload));
    EXPECT_EQ(port.signature(), 0x56376B45u);
    EXPECT_EQ(keyset.keysetIndex(), 0x56376B45u);
    EXPECT_EQ(layer.layerIndex(), 0x56376B45u);
    EXPECT_EQ(bank.bankIndex(), 0x56376B45u);
    EXPECT_TRUE(port.Serialize().empty()) << "receive-only records produce no payload";

    // A fresh record, so the 0 expected below shows that the two bytes were not taken in part.
    SKeysetIndexSpec shortPayload;
    EXPECT_FALSE(shortPayload.Deserialize(hex("01 00"))) << "a 2-byte payload for a 4-byte record is ignored";
    EXPECT_EQ(shortPayload.keysetIndex(), 0u);
}

TEST(FixedRecords, CoordinatesSaturateInsteadOfOverflowing)
{
    struct Case {
        double in;
        std::int32_t out;
    };
    // Converting a double outside the range of int32 is undefined in C++, so the value has to be
    // limited before the cast. NaN is neither above nor below a limit and needs a case of its own,
    // giving 0. 2147483646.9 lies just inside and is only truncated.
    const Case cases[] = {
        {1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::max()},
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 0},
        {-0.99, 0},
        {2147483646.9, 2147483646},
        {-2147483648.5, std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatingTruncateToInt32(c.in), c.out) << c.in;
        // Puts the value once into the point and once into the size, as both must be limited.
        SPointSizeSpec record({c.in, 0}, {0, c.in});
        EXPECT_EQ(record.x(), c.out) << c.in;
        EXPECT_EQ(record.height(), c.out) << c.in;
    }
}

TEST(SServerSpec, PadsOddCountsToAnEvenPayload)
{
    {
        // Eight bytes of header and three of data make 11, padded to 12. The count on the wire
        // stays 3, which is how the receiver knows that the last byte is no data.
        const Bytes data = hex("90 3C 40");
        SServerSpec sent(0x41424344, data), received;
        EXPECT_EQ(sent.SerialBufferSize(), 12u);
        EXPECT_EQ(serialized(sent), u32(0x41424344) + u32(3) + data + hex("00"));
        ASSERT_TRUE(received.Deserialize(serialized(sent)));
        EXPECT_EQ(received.target(), 0x41424344u);
        EXPECT_EQ(Bytes(received.bytes().begin(), received.bytes().end()), data);
    }
    {
        SServerSpec empty(7, {});
        // A count of 0 is even, so the header goes out alone without a pad byte.
        EXPECT_EQ(serialized(empty), u32(7) + u32(0));
    }
    SServerSpec withoutPad;
    ASSERT_TRUE(withoutPad.Deserialize(u32(1) + u32(3) + hex("01 02 03"))) << "receivers ignore the pad byte";
    EXPECT_EQ(withoutPad.bytes().size(), 3u);
}

TEST(SServerSpec, RejectsCountsBeyondThePayload)
{
    // The large counts aim at sums done in 32 bits: 8 + 0xFFFFFFFF gives 7 and 8 + 0xFFFFFFF8
    // gives 0, and both would seem to fit the payload.
    const Bytes hostile[] = {
        hex("01 00 00"),
        u32(1) + u32(4) + hex("01 02 03"),
        u32(1) + u32(0xFFFFFFFF) + hex("01 02 03 04"),
        u32(1) + u32(0xFFFFFFF8) + hex("01 02 03 04 05 06 07 08"),
    };
    for (const auto& payload : hostile) {
        SServerSpec record;
        EXPECT_FALSE(record.Deserialize(payload)) << payload.size() << "-byte payload";
        EXPECT_TRUE(record.bytes().empty());
    }
}

TEST(SIncommingLongArraySpec, ReadsIndicesAndRejectsOversizedCounts)
{
    SIncommingLongArraySpec record;
    // The count comes first, then the extra value, then four bytes for each index: 8 + 4 * 3 = 20
    // bytes.
    ASSERT_TRUE(record.Deserialize(u32(3) + u32(9) + u32(4) + u32(5) + u32(40)));
    EXPECT_EQ(record.count(), 3u);
    EXPECT_EQ(record.extraValue(), 9u);
    EXPECT_EQ(std::vector(record.indices().begin(), record.indices().end()), (std::vector<std::uint32_t>{4, 5, 40}));
    EXPECT_TRUE(record.Serialize().empty());

    struct Case {
        const char* name;
        Bytes payload;
    };
    // 4 * 0x40000000 is 2^32, which is 0 in 32 bits, so the size would come out as 8, exactly the
    // length of that payload. One index more gives 12 and again matches. The count must be
    // compared without such a wrap.
    const Case hostile[] = {
        {"short header", hex("01 00 00 00 00 00 00")},
        {"announces more than it holds", u32(3) + u32(0) + u32(1) + u32(2)},
        {"8 + 4n wraps to 8 in 32 bits", u32(0x40000000) + u32(0)},
        {"8 + 4n wraps to 12 in 32 bits", u32(0x40000001) + u32(0) + u32(1)},
        {"largest count", u32(0xFFFFFFFF) + u32(0) + u32(1)},
    };
    for (const auto& c : hostile) {
        SIncommingLongArraySpec unchanged;
        // Filled beforehand, so that a refused payload which had already stored its count, such as
        // 3, would show.
        ASSERT_TRUE(unchanged.Deserialize(u32(1) + u32(2) + u32(3)));
        EXPECT_FALSE(unchanged.Deserialize(c.payload)) << c.name;
        EXPECT_EQ(unchanged.count(), 1u) << c.name << ": a rejected payload leaves the record as it was";
    }
}

TEST(SResetSocketSpec, ReadsAddressAndPort)
{
    const Bytes example = ascii("192.168.001.250") + hex("17 00 00 00");
    ASSERT_EQ(example.size(), 20u);
    SResetSocketSpec record;
    ASSERT_TRUE(record.Deserialize(example));
    EXPECT_EQ(record.address(), "192.168.001.250");
    EXPECT_EQ(record.port(), 23u);
    EXPECT_EQ(record.SerialBufferSize(), 20u);
    EXPECT_TRUE(record.Serialize().empty());

    SResetSocketSpec longest;
    // 31 characters and the NUL fill the 32 bytes in which the end of the address is looked for.
    // One character more, as in the first payload below, puts the NUL too late.
    EXPECT_TRUE(longest.Deserialize(ascii(std::string(31, '1')) + u32(1)));
    EXPECT_EQ(longest.address().size(), 31u);

    // The last payload is 17 00 00 00, which reads as a text of one character, its NUL and two
    // bytes, too few for a port.
    const Bytes hostile[] = {
        ascii(std::string(32, '1')) + u32(1),            // no NUL within the first 32 bytes
        ascii("10.0.0.1", false),                        // no NUL at all
        ascii("10.0.0.1") + hex("17 00 00"),             // fewer than 4 bytes after the NUL
        u32(23),                                         // the port alone (address too long for the editor)
    };
    for (const auto& payload : hostile) {
        SResetSocketSpec rejected;
        EXPECT_FALSE(rejected.Deserialize(payload)) << payload.size() << "-byte payload";
    }
}

TEST(SWindowRequestSpec, WritesFlagThenName)
{
    // The constructor takes the name first, but the flag leads on the wire: 4 bytes, 6 characters
    // and the NUL make 11.
    SWindowRequestSpec sent("Canvas", true), received;
    const Bytes wire = hex("01 00 00 00") + ascii("Canvas");
    ASSERT_EQ(wire.size(), 11u);
    expectWireForm(sent, received, wire, "window request");
    EXPECT_EQ(received.windowName(), "Canvas");
    EXPECT_TRUE(received.partialMatch());

    SWindowRequestSpec exact("Viewer", false);
    EXPECT_EQ(serialized(exact), u32(0) + ascii("Viewer"));
    // The string holds eight characters with a NUL in the middle. The name must end at that NUL,
    // since a receiver would stop there too.
    SWindowRequestSpec embeddedNul(std::string("Log\0tail", 8), false);
    EXPECT_EQ(serialized(embeddedNul), u32(0) + ascii("Log"));
    // A record without a request gives no payload at all, not a flag with an empty name.
    EXPECT_TRUE(SWindowRequestSpec().Serialize().empty());

    SWindowRequestSpec rejected;
    EXPECT_FALSE(rejected.Deserialize(u32(1) + ascii("Canvas", false))) << "the name must end inside the payload";
}

QNL_Driver_TargetWindowInfo target(const char* name, const char* alternate, bool hasAlternate)
{
    QNL_Driver_TargetWindowInfo info;
    // strncpy stops one short of the array, so the last byte keeps the value it had when `info`
    // was created.
    std::strncpy(info.name, name, sizeof info.name - 1);
    std::strncpy(info.alternateName, alternate, sizeof info.alternateName - 1);
    info.bottomOffset = 43;
    info.locationType = QNL_Driver_TargetWindowInfo::kFromRightEdge;
    info.hasAlternate = hasAlternate;
    return info;
}

TEST(STargetWindowRequestSpec, LaysOutEntriesExactly)
{
    auto withTitle = target("Viewer:", "", false);
    // The length counts UTF-16 units, not bytes: two units travel as the four bytes 56 00 3A 26.
    withTitle.titleLength = 2;
    withTitle.title[0] = u'V';
    withTitle.title[1] = 0x263A;
    withTitle.horizontalOffset = -400.8;
    withTitle.flag = true;
    const QNL_Driver_TargetWindowInfo entries[] = {target("Timeline", "Canvas", true), withTitle};

    STargetWindowRequestSpec sent(entries), received;
    // An entry is its name, title length, title, horizontal offset, bottom offset, location type,
    // flag and alternate mark. Only when that mark is 1 do an alternate name and the alternate
    // title with its length follow. -400.8 is cut to -400, which is FFFFFE70.
    const Bytes wire = u32(2)
        + ascii("Timeline") + u32(0) + u32(0) + u32(43) + u32(5) + u32(0) + u32(1) + ascii("Canvas") + u32(0)
        + ascii("Viewer:") + u32(2) + hex("56 00 3A 26") + hex("70 FE FF FF") + u32(43) + u32(5) + u32(1) + u32(0);
    // Each 25 is the NUL of the name and six numbers of four bytes. "Canvas" adds 6 characters, a
    // NUL and a title length, and the second title adds 4 bytes, so the sum is 84.
    EXPECT_EQ(sent.SerialBufferSize(), 4 + (8 + 25) + (6 + 5) + (7 + 25 + 4)) << "no bytes follow the last entry";
    expectWireForm(sent, received, wire, "target window request");

    ASSERT_EQ(received.count(), 2u);
    const auto& first = received.entries()[0];
    EXPECT_STREQ(first.name, "Timeline");
    EXPECT_STREQ(first.alternateName, "Canvas");
    EXPECT_TRUE(first.hasAlternate);
    EXPECT_EQ(first.bottomOffset, 43);
    EXPECT_EQ(first.locationType, 5);
    const auto& second = received.entries()[1];
    EXPECT_EQ(second.titleLength, 2u);
    EXPECT_EQ(second.title[1], 0x263A);
    EXPECT_EQ(second.horizontalOffset, -400);
    EXPECT_TRUE(second.flag);
    EXPECT_FALSE(second.hasAlternate);
}

TEST(STargetWindowRequestSpec, SenderNeverReadsPastAField)
{
    QNL_Driver_TargetWindowInfo info;
    // The last byte is filled too, so a search for the NUL must stop at the end of the array. The
    // sender then writes 255 characters and a NUL of its own.
    std::memset(info.name, 'N', sizeof info.name);                   // no NUL at all
    // Doubling this length to get bytes would wrap, so it has to be limited to 1024 units first.
    info.titleLength = std::numeric_limits<std::uint64_t>::max();    // far past the title
    for (auto& unit : info.title)
        unit = 'T';
    info.horizontalOffset = std::nan("");
    info.bottomOffset = 1e300;

    STargetWindowRequestSpec sent(std::span(&info, 1)), received;
    // The parts are the count, the name with its NUL, the title length, 1024 units of two bytes
    // and the five numbers that follow the title.
    EXPECT_EQ(sent.SerialBufferSize(), 4 + 255 + 1 + 4 + 2 * 1024 + 20);
    const auto wire = serialized(sent);
    ASSERT_TRUE(received.Deserialize(wire)) << "what the sender writes, a receiver accepts";
    const auto& back = received.entries()[0];
    EXPECT_EQ(std::strlen(back.name), 255u);
    EXPECT_EQ(back.titleLength, 1024u);
    EXPECT_EQ(back.horizontalOffset, 0) << "NaN travels as 0";
    EXPECT_EQ(back.bottomOffset, std::numeric_limits<std::int32_t>::max());
}

TEST(STargetWindowRequestSpec, RejectsHostilePayloads)
{
    // The smallest kind of entry, with no title and no alternate: 4 bytes of name and six numbers,
    // 28 bytes in all.
    const Bytes entry = ascii("Log") + u32(0) + u32(400) + u32(70) + u32(4) + u32(0) + u32(0);
    STargetWindowRequestSpec valid;
    ASSERT_TRUE(valid.Deserialize(u32(1) + entry));
    EXPECT_EQ(valid.count(), 1u);

    struct Case {
        const char* name;
        Bytes payload;
    };
    // Several cases are complete but for one fault, so that only the rule in question can refuse
    // them. The 1025 units do have their 2050 bytes, so only the limit of 1024 is broken. 2 *
    // 0x80000000 is 0 in 32 bits and would seem to fit. 0x104 cut to 8 bits would be 4, the type
    // that the valid entry uses, so the whole number has to be checked.
    const Case hostile[] = {
        {"no count", hex("01 00")},
        {"more entries than bytes", u32(2) + entry},
        {"huge count", u32(0xFFFFFFFF) + entry},
        {"name without NUL", u32(1) + ascii("Log", false)},
        {"name of 256 characters", u32(1) + ascii(std::string(256, 'x')) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0)},
        {"title longer than 1024", u32(1) + ascii("Log") + u32(1025) + Bytes(2050, 0) + Bytes(20, 0)},
        {"title past the payload", u32(1) + ascii("Log") + u32(100) + Bytes(40, 0)},
        {"2n wraps in 32 bits", u32(1) + ascii("Log") + u32(0x80000000) + Bytes(40, 0)},
        {"entry cut short", u32(1) + Bytes(entry.begin(), entry.end() - 1)},
        {"location type past 8 bits", u32(1) + ascii("Log") + u32(0) + u32(400) + u32(70) + u32(0x104) + u32(0) + u32(0)},
        {"alternate missing", u32(1) + ascii("Log") + u32(0) + u32(0) + u32(0) + u32(4) + u32(0) + u32(1)},
        {"alternate title past the payload", u32(1) + ascii("Log") + u32(0) + Bytes(16, 0) + u32(1) + ascii("A") + u32(3) + hex("41 00")},
    };
    for (const auto& c : hostile) {
        // Each case starts from a copy of the accepted record, so no case depends on the one
        // before it.
        STargetWindowRequestSpec record = valid;
        EXPECT_FALSE(record.Deserialize(c.payload)) << c.name;
        EXPECT_EQ(record.count(), 1u) << c.name << ": a rejected payload leaves the record as it was";
    }
}

} // namespace
