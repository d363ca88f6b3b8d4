// The fields of the control actions: key-sequence editing helpers, MIDI
// message storage, and the archive rules of each family for absent,
// oversized or odd values.

#include "ModelTestSupport.h"

#include "editor/model/QNLEmulationAction.h"
#include "editor/model/QNLKeySequenceAction.h"
#include "editor/model/QNLMIDIAction.h"
#include "editor/model/QNLMouseAction.h"
#include "editor/model/QNLSpecialAction.h"
#include "editor/model/QNLStandardActionTypes.h"
#include "ipc/ArchiveKeys.h"
#include "tests/support/PlistBuild.h"


namespace editor {
namespace {

using platform::Plist;
using platform::PlistArray;
using platform::PlistData;
using platform::PlistDictionary;
using testing::archiveOf;

// The type code is set last, so it wins over a kType among the given keys. It decides which class
// the archive is read as: 0x302 yields the four-way key sequence, 0x202 the encoder one.
PlistDictionary actionArchive(std::int32_t code, std::initializer_list<std::pair<const char*, Plist>> keys)
{
    PlistDictionary d = tests::dictionaryOf(keys);
    d.set(archive_keys::action::kType, Plist::integer(code));
    return d;
}

// Reads an archive and hands the result over as A, or null if no action was made or it has another
// class. The cast is tried while the first pointer still owns the object, so a mismatch frees it;
// ownership is released just before the typed pointer takes over.
template <class A>
std::unique_ptr<A> readAs(const PlistDictionary& archive)
{
    auto action = QNLStandardActionTypes::createActionFromArchiveAndControl(archive, nullptr);
    auto* typed = dynamic_cast<A*>(action.get());
    if (!typed)
        return nullptr;
    action.release();
    return std::unique_ptr<A>(typed);
}

PlistDictionary keystroke(const char* character, std::int64_t code)
{
    PlistDictionary d;
    if (character)
        d.set("QNLChar", Plist::string(character));
    d.set("QNLKCode", Plist::integer(code));
    return d;
}

TEST(KeySequenceHelpers, IndexesPastTheEndNameTheLastKeystrokeAndEmptySequencesNothing)
{
    using A = QNLKeySequenceAction;
    KeySequence sequence;
    EXPECT_EQ(A::keystrokeAtIndexOfSequence(0, sequence), nullptr);
    A::setKeystrokeWithKeyCodeAndModifiersAtIndexForSequence("x", 1, 0, 0, sequence);
    A::removeKeystrokeAtIndexFromSequence(0, sequence);
    EXPECT_TRUE(sequence.empty()) << "changes to an empty sequence do nothing";

    A::addKeystrokeWithKeyCodeAndModifiersToSequence("a", 0x10031, modifier_flag::kShift, sequence);
    A::addKeystrokeWithKeyCodeAndModifiersToSequence("b", 2, 0, sequence);
    A::addKeystrokeElementToSequence(nullptr, sequence);
    ASSERT_EQ(A::countForSequence(sequence), 2u);
    EXPECT_EQ(sequence[0].keyCode(), 0x31) << "key codes keep their low 16 bits";
    EXPECT_EQ(A::keystrokeAtIndexOfSequence(9, sequence)->character(), "b");

    // With two keystrokes stored, index 9 falls back to index 1: this replaces "b", and the
    // removal at 5 then drops that same entry, leaving "a".
    A::setKeystrokeWithKeyCodeAndModifiersAtIndexForSequence(std::nullopt, 7, modifier_flag::kCommand, 9, sequence);
    EXPECT_EQ(sequence[1], QNLKeystrokeElement(std::nullopt, 7, modifier_flag::kCommand));
    A::removeKeystrokeAtIndexFromSequence(5, sequence);
    ASSERT_EQ(sequence.size(), 1u);
    EXPECT_EQ(sequence[0].character(), "a");
}

TEST(KeySequenceHelpers, SetSequenceForDirectionStoresACopy)
{
    QNL4WayKeySequenceAction action(nullptr, 50, false);
    KeySequence given { QNLKeystrokeElement("u", 1, 0) };
    action.setSequenceForDirection(given, 2);
    // Changing and growing the caller's sequence after the call must not show through, so the
    // action has to keep its own elements.
    given[0].setModifierFlags(modifier_flag::kControl);
    given.emplace_back("v", 2, 0);
    ASSERT_EQ(action.sequenceForDirection(2)->size(), 1u);
    EXPECT_EQ((*action.sequenceForDirection(2))[0].modifierFlags(), 0u);

    KeySequence* stored = action.sequenceForDirection(2);
    // Source and target are the same object here; clearing the target before copying would lose
    // the keystroke.
    action.setSequenceForDirection(*stored, 2);
    EXPECT_EQ(action.sequenceForDirection(2)->size(), 1u) << "its own sequence is left alone";
    // Directions run from 0 to 3, so 4 is ignored when setting, gives null when reading and "none"
    // as a descriptor.
    action.setSequenceForDirection(given, 4);
    EXPECT_EQ(action.sequenceForDirection(4), nullptr);
    EXPECT_EQ(action.descriptorForAxis(4), "none");
    EXPECT_EQ(action.descriptorForAxis(3), "Down");
}

TEST(KeySequenceArchive, MissingAndSurplusDirectionsAndKeystrokeKeys)
{
    // Holds three inner arrays in spite of its name: the four-way read takes the first two and so
    // lacks directions, while the encoder read gets all three and has one too many.
    const PlistArray twoDirections = { PlistArray { keystroke("l", 0x7B) }, PlistArray { keystroke(nullptr, 0x1007C) },
                                       PlistArray {} };
    auto ball = readAs<QNL4WayKeySequenceAction>(
        actionArchive(0x302, { { "QNLSMultSeq", PlistArray(twoDirections.begin(), twoDirections.begin() + 2) },
                               { "QNLRpt", Plist::integer(0x10000) } }));
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ((*ball->sequenceForDirection(0))[0].character(), "l");
    EXPECT_EQ((*ball->sequenceForDirection(1))[0].character(), std::nullopt);
    EXPECT_EQ((*ball->sequenceForDirection(1))[0].keyCode(), 0x7C);
    EXPECT_TRUE(ball->sequenceForDirection(2)->empty());
    EXPECT_TRUE(ball->sequenceForDirection(3)->empty());
    // 0x10000 has no bit set in its low 16, so a flag narrowed before the test against zero would
    // read as false.
    EXPECT_TRUE(ball->repeat()) << "any non-zero value is a yes";
    EXPECT_EQ(ball->delay(), 0.0f);

    const PlistDictionary written = archiveOf(*ball);
    // Writing puts out four inner arrays even though two were read, so the directions missing on
    // input are present in the new archive.
    EXPECT_EQ(written.array("QNLSMultSeq")->size(), 4u);
    EXPECT_FALSE((*(*written.array("QNLSMultSeq"))[1].asArray())[0].asDictionary()->contains("QNLChar"));

    auto encoder = readAs<QNLEncoderKeySequenceAction>(actionArchive(0x202, { { "QNLSMultSeq", twoDirections } }));
    EXPECT_EQ(encoder->sequences().size(), 2u) << "inner arrays past the directions are ignored";

    const QNLButtonKeySequenceAction fresh(nullptr, 50, false);
    EXPECT_EQ(archiveOf(fresh).number<double>("QNLDelay"), 50.0);
    EXPECT_EQ(archiveOf(fresh).number<std::int64_t>("QNLRpt"), 0);
}

TEST(MIDIMessage, StorageIsClampedAndZeroFilled)
{
    const std::uint8_t six[] = { 1, 2, 3, 4, 5, 6 };
    QNLButtonMIDIAction action(midi_mode::kCustom, six, 6, nullptr);
    EXPECT_EQ(action.messageSize(), 4u) << "sizes are clamped to the 4-byte buffer";
    // The previous message filled the buffer with 1, 2, 3, 4. A shorter one has to zero the bytes
    // behind it, or 2, 3 and 4 would linger past the size.
    action.setMidiMessageWithSize(six, 1);
    EXPECT_EQ(action.message().bytes(), (std::array<std::uint8_t, 4> { 1, 0, 0, 0 }));
    action.setMessageSize(100);
    EXPECT_EQ(action.messageSize(), 4u);
    action.setMidiMessageWithSize(nullptr, 3);
    EXPECT_EQ(action.messageSize(), 0u) << "no bytes, no message";

    action.setMidiMessageWithSize(six, 3);
    std::uint8_t buffer[4] = {};
    // size goes in as the capacity of buffer and comes out as the number of bytes copied. A
    // capacity of 2 for a 3-byte message copies nothing instead of a cut message, and size must be
    // set again before the next call.
    std::uint32_t size = 2;
    action.getMidiMessageIoBufferSize(buffer, size);
    EXPECT_EQ(size, 0u) << "a buffer too small gets nothing";
    EXPECT_EQ(buffer[0], 0);
    size = sizeof buffer;
    action.getMidiMessageIoBufferSize(buffer, size);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(buffer[2], 3);
}

TEST(MIDIArchive, MessagesOnlyInCustomModeAndAtMostThreeBytes)
{
    // Five bytes are offered. The archive reader keeps three, one fewer than the four the
    // in-memory buffer accepts, so 0x44 is dropped and the last slot is zero.
    const PlistData five = { 0xB0, 0x07, 0xF1, 0x44, 0x55 };
    auto custom = readAs<QNLJogMIDIAction>(
        actionArchive(0x504, { { "QNLMMode", Plist::integer(2) }, { "QNLMMsg", Plist::data(five) } }));
    EXPECT_EQ(custom->messageSize(), 3u);
    EXPECT_EQ(custom->message().bytes(), (std::array<std::uint8_t, 4> { 0xB0, 0x07, 0xF1, 0 }));

    auto native = readAs<QNLButtonMIDIAction>(
        actionArchive(0x104, { { "QNLMMode", Plist::integer(1) }, { "QNLMMsg", Plist::data(five) } }));
    EXPECT_EQ(native->messageSize(), 0u);
    EXPECT_FALSE(archiveOf(*native).contains("QNLMMsg"));

    // The vertical axis has no bytes, yet its key is written with empty data, so the presence of
    // the key does not mean there is a message.
    const std::uint8_t h[] = { 0x90, 0x40 };
    const QNL4WayMIDIAction ball(midi_mode::kCustom, h, 2, nullptr, 0, nullptr);
    const PlistDictionary written = archiveOf(ball);
    ASSERT_NE(written.data("QNLMMsg2"), nullptr);
    EXPECT_TRUE(written.data("QNLMMsg2")->empty());
}

TEST(MIDIArchive, TrackballAxesSurviveReadAndCopy)
{
    const std::uint8_t v[] = { 0xB0, 0x0B, 0xF1 };
    QNL4WayMIDIAction ball(midi_mode::kCustom, nullptr, 0, nullptr, 0, nullptr);
    ball.setMidiMessageWithSizeForAxis(v, 3, 5);
    EXPECT_EQ(ball.messageSize2(), 3u) << "axes above 0 are the vertical axis";
    EXPECT_EQ(ball.messageSizeForAxis(0), 0u);

    // The read action is destroyed before the clone is queried, so the clone has to own its bytes.
    // The vertical axis is set as 5 and read back as 1, since both name the same axis.
    auto read = readAs<QNL4WayMIDIAction>(archiveOf(ball));
    const auto copy = read->clone();
    read.reset();
    std::uint8_t buffer[4] = {};
    std::uint32_t size = sizeof buffer;
    dynamic_cast<const QNL4WayMIDIAction&>(*copy).getMidiMessageIoBufferSizeForAxis(buffer, size, 1);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 3), std::vector<std::uint8_t>(v, v + 3));
}

TEST(MouseArchive, PointWindowNameAndPartialMatch)
{
    auto bare = readAs<QNLButtonMouseAction>(actionArchive(0x103, { { "QNLMOp", Plist::integer(1) } }));
    EXPECT_EQ(bare->location(), (platform::PlistPoint { 0, 0 }));
    EXPECT_EQ(bare->windowName(), std::nullopt);
    EXPECT_FALSE(archiveOf(*bare).contains("QNLWName"));

    // A component that is not a number becomes 0 without spoiling the other, so "{nan, 3}" keeps y
    // = 3; text that is no point at all gives the origin.
    const std::pair<const char*, platform::PlistPoint> points[] = {
        { "{12.5, 7}", { 12.5, 7 } },
        { "{nan, 3}", { 0, 3 } },
        { "nonsense", { 0, 0 } },
    };
    for (const auto& [text, expected] : points) {
        auto read = readAs<QNLShuttleMouseAction>(actionArchive(0x403, { { "QNLLoc", Plist::string(text) } }));
        EXPECT_EQ(read->location(), expected) << text;
    }

    QNLEncoderMouseAction named(5, nullptr);
    named.setWindowName("Viewer");
    named.setUsePartialWindowName(true);
    const PlistDictionary written = archiveOf(named);
    EXPECT_EQ(written.number<std::int64_t>("QNLPartial"), 1);
    auto back = readAs<QNLEncoderMouseAction>(written);
    EXPECT_EQ(back->windowName(), "Viewer");
    EXPECT_TRUE(back->usePartialWindowName());
    auto wide = readAs<QNLEncoderMouseAction>(actionArchive(0x203, { { "QNLPartial", Plist::integer(0x10000) } }));
    EXPECT_TRUE(wide->usePartialWindowName()) << "any non-zero value is a yes";
}

TEST(SpecialAndEmulationArchive, AbsentKeysReadAsDefaults)
{
    // An archive with nothing but its type code is still readable: the mode becomes kUndefined
    // instead of the read failing.
    auto special = readAs<QNLSpecialJogAction>(actionArchive(0x505, {}));
    EXPECT_EQ(special->mode(), special_mode::kUndefined);
    EXPECT_EQ(QNLButtonSpecialAction().owningControl(), nullptr);

    auto emulation = readAs<QNLFaderEmulationAction>(actionArchive(0x606, {}));
    EXPECT_EQ(emulation->emulatedGroup(), 0);
    EXPECT_EQ(emulation->emulatedControl(), 0);
    EXPECT_FALSE(emulation->displayControlAsName());
    EXPECT_FALSE(emulation->onlyControlInGroup());

    // The plist types are checked as well as the values, because the flag has to be stored as a
    // true Boolean and the group index as an Integer.
    const QNLButtonEmulationAction full(nullptr, 12, 4, true, true);
    const PlistDictionary written = archiveOf(full);
    EXPECT_EQ(written.find("QNLEmuNamedCtl")->type(), Plist::Type::Boolean);
    EXPECT_EQ(written.find("QNLEmuGrpIdx")->type(), Plist::Type::Integer);
    EXPECT_EQ(full.emulatedGroupIndex(), 12);
}

} // namespace
} // namespace editor
