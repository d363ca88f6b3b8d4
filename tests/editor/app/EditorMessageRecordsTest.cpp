// The editor's records, byte for byte, each read back with the driver's own
// reader of that layout so that the two sides cannot disagree.
#include "editor/app/QNL_IncomingMessageSpec.h"
#include "editor/app/QNL_OutgoingMessageSpec.h"

#include "ipc/SIncommingLongArraySpec.h"
#include "ipc/SMessageSpec.h"
#include "ipc/SResetSocketSpec.h"
#include "platform/plist/FourCharCode.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace editor;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The two iterators come from separate data() calls, so this works only while data() hands out the
// same storage each time; a fresh copy per call would mix iterators of two containers.
Bytes bytesOf(const QNL_OutgoingMessageSpec& record) { return Bytes(record.data().begin(), record.data().end()); }

TEST(EditorMessageRecords, ControlStateIsSixteenBytesThatTheDriverReadsBack)
{
    QNL_OutgoingControlStateSpec record(5, 3, 0, 1);
    // Four little-endian 32-bit fields in the order group, control, axis, value. The arguments 5,
    // 3, 0, 1 fill the words at offsets 0, 4, 8 and 12.
    EXPECT_EQ(bytesOf(record), (Bytes { 5, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0 }));
    EXPECT_EQ(record.bufferSize(), 16);

    SControlSpec driver;
    ASSERT_TRUE(driver.Deserialize(record.data()));
    EXPECT_EQ(driver.group(), 5u);
    EXPECT_EQ(driver.control(), 3u);
    EXPECT_EQ(driver.axis(), 0u);
    EXPECT_EQ(driver.value(), 1);

    // The value is signed: -5 travels as FB FF FF FF, and the reader has to give back -5 rather
    // than 4294967291.
    QNL_OutgoingControlStateSpec negative(1, 2, 0, -5);
    ASSERT_TRUE(driver.Deserialize(negative.data()));
    EXPECT_EQ(driver.value(), -5);
}

TEST(EditorMessageRecords, LongArraysCarryCountExtraAndEntries)
{
    // The header is two words, the count and then the extra value, so an empty list still takes 8
    // bytes. Three entries take 8 + 3 * 4 = 20 bytes.
    struct Case {
        std::vector<std::uint32_t> entries;
        std::uint32_t extra;
        Bytes bytes;
    } const cases[] = {
        { {}, 7, { 0, 0, 0, 0, 7, 0, 0, 0 } },
        { { 4, 7, 9 }, 2, { 3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        QNL_OutgoingLongArraySpec record(c.entries, c.extra);
        EXPECT_EQ(bytesOf(record), c.bytes);
        SIncommingLongArraySpec driver;
        ASSERT_TRUE(driver.Deserialize(record.data()));
        EXPECT_EQ(driver.extraValue(), c.extra);
        EXPECT_EQ(std::vector<std::uint32_t>(driver.indices().begin(), driver.indices().end()), c.entries);
    }
}

TEST(EditorMessageRecords, ResetSocketIsTheAddressWithItsNulThenThePort)
{
    auto record = QNL_ResetSocketSpec::withIPAddressAndPort("192.168.1.250", 23);
    ASSERT_TRUE(record);
    // Thirteen characters and the NUL put the port at offset 14, with no padding up to a multiple
    // of four. Port 23 is 0x17 in a four-byte field, which makes 14 + 4 = 18 bytes.
    Bytes expected { '1', '9', '2', '.', '1', '6', '8', '.', '1', '.', '2', '5', '0', 0, 0x17, 0, 0, 0 };
    EXPECT_EQ(bytesOf(*record), expected);
    EXPECT_EQ(record->bufferSize(), 18);

    SResetSocketSpec driver;
    ASSERT_TRUE(driver.Deserialize(record->data()));
    EXPECT_EQ(driver.address(), "192.168.1.250");
    EXPECT_EQ(driver.port(), 23u);
}

TEST(EditorMessageRecords, ResetSocketRefusesWhatIsNotADottedDecimalAddress)
{
    // The refusals cover nothing at all, a host name, three parts, a part above 255, a trailing
    // space, parts padded to four digits, and stray bytes after an otherwise good address.
    for (const char* address : { "", "surface.local", "192.168.1", "192.168.1.256", "1.2.3.4 ", "0001.0002.0003.0004",
                                 "192.168.1.250\xC3\xA9" })
        EXPECT_FALSE(QNL_ResetSocketSpec::withIPAddressAndPort(address, 23)) << "'" << address << "'";
    // The upper ends of both ranges are still accepted.
    EXPECT_TRUE(QNL_ResetSocketSpec::withIPAddressAndPort("255.255.255.255", 65535));
}

TEST(EditorMessageRecords, SingleAndThreeIntRecordsMatchTheDriversReaders)
{
    QNL_PortConnectDisconnectSpec connect(platform::fourCC("V7kE"));
    // The code is the number 0x56376B45, with 'V' (0x56) in its highest byte. Written low byte
    // first it becomes 45 6B 37 56.
    EXPECT_EQ(bytesOf(connect), (Bytes { 0x45, 0x6B, 0x37, 0x56 })) << "the code's characters last first";
    SPortConnectDisconnectSpec port;
    ASSERT_TRUE(port.Deserialize(connect.data()));
    EXPECT_EQ(port.signature(), platform::fourCC("V7kE"));

    SKeysetIndexSpec keyset;
    // The record is a temporary that lives until the end of the whole expression, so its bytes are
    // still there while Deserialize reads them.
    ASSERT_TRUE(keyset.Deserialize(QNL_EditKeysetSpec(4).data()));
    EXPECT_EQ(keyset.keysetIndex(), 4u);
    SLayerIndexSpec layer;
    ASSERT_TRUE(layer.Deserialize(QNL_EditLayerSpec(3).data()));
    EXPECT_EQ(layer.layerIndex(), 3u);
    SOneIntSpec one;
    ASSERT_TRUE(one.Deserialize(QNL_OneIntSpec(0xDEADBEEF).data()));
    EXPECT_EQ(one.value(), 0xDEADBEEFu);
    SThreeIntSpec three;
    QNL_ThreeIntSpec statuses(1, 2, 3);
    EXPECT_EQ(statuses.bufferSize(), 12);
    ASSERT_TRUE(three.Deserialize(statuses.data()));
    EXPECT_EQ(three.first(), 1u);
    EXPECT_EQ(three.second(), 2u);
}

TEST(EditorMessageRecords, IncomingRecordsNeedTheirWholeLayout)
{
    // The driver's constructor takes the value before the axis, unlike the editor's outgoing
    // record: -2 is the value here and 1 the axis, as the checks below show.
    SControlSpec fromDriver(9, 4, -2, 1);
    auto control = QNL_IncomingControlStateSpec::withData(fromDriver.Serialize());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->groupIndex(), 9u);
    EXPECT_EQ(control->controlNumOrChannel(), 4u);
    EXPECT_EQ(control->axis(), 1u);
    EXPECT_EQ(control->value(), -2) << "a negative value reads back negative";

    SCurrentControlInfoSpec info(2, 1, 16, 11);
    Bytes longer(info.Serialize().begin(), info.Serialize().end());
    longer.push_back(0xFF);
    auto current = QNL_IncomingCurrentControlInfoSpec::withData(longer);
    ASSERT_TRUE(current) << "a longer record is read from its start";
    EXPECT_EQ(current->keysetIndex(), 2u);
    EXPECT_EQ(current->layerIndex(), 1u);
    EXPECT_EQ(current->groupIndex(), 16u);
    EXPECT_EQ(current->controlNumOrChannel(), 11u);

    // One byte short of the 16-byte layout. Such a record is refused outright, not filled up with
    // zeros.
    const Bytes shorter(15, 0);
    EXPECT_FALSE(QNL_IncomingControlStateSpec::withData(shorter));
    EXPECT_FALSE(QNL_IncomingCurrentControlInfoSpec::withData(shorter));
    EXPECT_FALSE(firstFieldOf(Bytes { 1, 0, 0 }));
    // A field that holds 0 is a result, distinct from the empty optional that three bytes give.
    EXPECT_EQ(firstFieldOf(Bytes { 0, 0, 0, 0 }), 0u);
}

} // namespace
