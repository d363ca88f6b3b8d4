/*
 * Checks how a MIDI byte stream is cut into messages, with fragments kept and with fragments
 * dropped. split() feeds chunks to a splitter and collects what its callback reports, and a table
 * of streams gives the expected result for both Keep settings. A second test takes system
 * exclusive messages up to the size cap and one byte past it.
 */
#include "platform/midi/MidiMessageSplitter.h"

#include <gtest/gtest.h>

using platform::midi::MidiMessageSplitter;
using Bytes = std::vector<std::uint8_t>;
using Keep = MidiMessageSplitter::Keep;

namespace {

// The two results differ only where a stream holds something incomplete or stray. For 90 3C 80 3C
// 00, everything has {90 3C} and {80 3C 00}, while whole has only the second.
struct Case {
    const char* rule;
    std::vector<Bytes> chunks; // fed one after another
    std::vector<Bytes> everything;
    std::vector<Bytes> whole;
};

// Uses a new splitter for each call, so no running status leaks from one case into the next, while
// the chunks of one call share it.
std::vector<Bytes> split(const std::vector<Bytes>& chunks, Keep keep)
{
    std::vector<Bytes> out;
    MidiMessageSplitter splitter([&](const MidiMessageSplitter::Message& m) { out.push_back(m); }, keep);
    for (const Bytes& chunk : chunks)
        splitter.feed(chunk);
    return out;
}

const Bytes kNoteOn { 0x90, 0x3C, 0x7F };
// A note-on with velocity 0, which MIDI treats as a note-off. Sharing the status 0x90 with kNoteOn
// lets it follow under running status.
const Bytes kNoteOff { 0x90, 0x3C, 0x00 };

} // namespace

TEST(MidiMessageSplitter, CutsStreamsIntoMessagesAndDropsWhatIsNotWholeWhenAsked)
{
    const Case cases[] = {
        { "one message", { kNoteOn }, { kNoteOn }, { kNoteOn } },
        { "running status is expanded, also across chunks", { { 0x90, 0x3C, 0x7F }, { 0x3C, 0x00 } },
          { kNoteOn, kNoteOff }, { kNoteOn, kNoteOff } },
        { "a message split byte by byte", { { 0x90 }, { 0x3C }, { 0x7F } }, { kNoteOn }, { kNoteOn } },
        { "two-byte channel messages", { { 0xC0, 0x05, 0x06 } }, { { 0xC0, 0x05 }, { 0xC0, 0x06 } },
          { { 0xC0, 0x05 }, { 0xC0, 0x06 } } },
        { "real time inside a channel message stands alone", { { 0x90, 0x3C, 0xF8, 0x7F } }, { { 0xF8 }, kNoteOn },
          { { 0xF8 }, kNoteOn } },
        { "real time inside system exclusive", { { 0xF0, 0x01, 0xFE, 0x02, 0xF7 } }, { { 0xFE }, { 0xF0, 0x01, 0x02, 0xF7 } },
          { { 0xFE }, { 0xF0, 0x01, 0x02, 0xF7 } } },
        { "system exclusive over several chunks", { { 0xF0, 0x7D }, { 0x01, 0x02 }, { 0x03, 0xF7 } },
          { { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7 } }, { { 0xF0, 0x7D, 0x01, 0x02, 0x03, 0xF7 } } },
        { "data bytes without a status", { { 0x3C, 0x7F }, kNoteOn }, { { 0x3C }, { 0x7F }, kNoteOn }, { kNoteOn } },
        { "system common cancels running status", { { 0x90, 0x3C, 0x7F, 0xF6, 0x3C, 0x00 } },
          { kNoteOn, { 0xF6 }, { 0x3C }, { 0x00 } }, { kNoteOn, { 0xF6 } } },
        { "a channel message cut short by a status", { { 0x90, 0x3C, 0x80, 0x3C, 0x00 } },
          { { 0x90, 0x3C }, { 0x80, 0x3C, 0x00 } }, { { 0x80, 0x3C, 0x00 } } },
        { "system exclusive cut short by a status", { { 0xF0, 0x01, 0x02, 0x90, 0x3C, 0x7F } },
          { { 0xF0, 0x01, 0x02 }, kNoteOn }, { kNoteOn } },
        { "a stray end of exclusive", { { 0xF7, 0xF2, 0x01, 0x02 } }, { { 0xF7 }, { 0xF2, 0x01, 0x02 } },
          { { 0xF2, 0x01, 0x02 } } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.chunks, Keep::Everything), c.everything) << c.rule;
        EXPECT_EQ(split(c.chunks, Keep::WholeMessages), c.whole) << c.rule;
    }
}

TEST(MidiMessageSplitter, SystemExclusiveLongerThanOnePacketIsCutAndNeverWhole)
{
    // The filler 0x11 is a data byte, below 0x80, so nothing ends the message before the final
    // 0xF7.
    Bytes longest(MidiMessageSplitter::kMaxSysexBytes, 0x11);
    longest.front() = 0xF0;
    longest.back() = 0xF7;
    EXPECT_EQ(split({ longest }, Keep::WholeMessages), std::vector<Bytes> { longest }) << "the most a packet holds passes";

    Bytes tooLong(MidiMessageSplitter::kMaxSysexBytes + 1, 0x11);
    tooLong.front() = 0xF0;
    tooLong.back() = 0xF7;
    EXPECT_TRUE(split({ tooLong, kNoteOn }, Keep::WholeMessages) == std::vector<Bytes> { kNoteOn })
        << "a longer one is dropped whole, and what follows it still passes";
    // The first piece takes everything up to the cap, which leaves the one byte beyond it for the
    // second.
    const auto everything = split({ tooLong }, Keep::Everything);
    ASSERT_EQ(everything.size(), 2u);
    EXPECT_EQ(everything[0].size(), MidiMessageSplitter::kMaxSysexBytes) << "cut at the cap";
}
