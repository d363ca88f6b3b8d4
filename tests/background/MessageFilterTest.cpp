// The per-connection filter of surface output that local TCP clients write.
#include "background/CUmbrionMessageFilter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs one chunk through the filter and returns what passed. The output buffer is as large as the
// input, so this relies on the filter never writing more bytes than it was given; the result is
// then cut to the count it returned.
Bytes filtered(CUmbrionMessageFilter& filter, const Bytes& input)
{
    Bytes output(input.size());
    const long written = filter.Filter(input.data(), static_cast<long>(input.size()), output.data());
    output.resize(static_cast<std::size_t>(written));
    return output;
}

// In these messages the fourth byte is the command: 0x49 for digits, 0x4A for decimal points and
// 0x43 for display text. The changed variants differ from their partner in a single data byte, the
// last one before 0xF7, so a filter that compared just the first bytes would fail.
const Bytes kDigits = { 0xF0, 0x15, 0x25, 0x49, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7 };
const Bytes kDigitsOneChanged = { 0xF0, 0x15, 0x25, 0x49, 1, 2, 3, 4, 5, 6, 7, 9, 0xF7 };
const Bytes kDecimalPoints = { 0xF0, 0x15, 0x25, 0x4A, 0x01, 0x02, 0xF7 };
const Bytes kDecimalPointsSecondChanged = { 0xF0, 0x15, 0x25, 0x4A, 0x01, 0x03, 0xF7 };
const Bytes kDisplayText = { 0xF0, 0x15, 0x25, 0x43, 0x00, 0x41, 0xF7 };

struct Step {
    Bytes input;
    Bytes expected;
};

// The steps run in order on one filter, so what a step expects depends on the state left by those
// before it.
struct Sequence {
    const char* rule;
    std::vector<Step> steps;
};

} // namespace

TEST(MessageFilter, SequencesOnOneConnectionPassOnlyWhatChangesTheSurface)
{
    // The lamp rows follow one switch, number 5: 0xBF 0x12 0x05 turns it on and 0xBF 0x13 0x05
    // turns it off. In the shared-state row the lamp is already on, so the system-exclusive "on"
    // (last data byte 0x01) is dropped, while the "off" (0x00) is a change and passes. Switch 0x3D
    // is 61, one past the 61 entries of the lamp table, so no state is kept for it and repeats
    // pass. Switch 8 is inside the table but has no lamp.
    const std::vector<Sequence> sequences = {
        { "leading data bytes are skipped", { { { 0x3C, 0x7F, 0x90, 0x3C, 0x7F }, { 0x90, 0x3C, 0x7F } } } },
        { "a repeated lamp command is dropped",
          { { { 0xBF, 0x12, 0x05 }, { 0xBF, 0x12, 0x05 } }, { { 0xBF, 0x12, 0x05 }, {} } } },
        { "lamp on then off both pass, off again is dropped",
          { { { 0xBF, 0x12, 0x05 }, { 0xBF, 0x12, 0x05 } },
            { { 0xBF, 0x13, 0x05 }, { 0xBF, 0x13, 0x05 } },
            { { 0xBF, 0x13, 0x05 }, {} } } },
        { "a switch without a lamp is always dropped", { { { 0xBF, 0x12, 0x08 }, {} } } },
        { "a switch beyond the table always passes",
          { { { 0xBF, 0x12, 0x3D }, { 0xBF, 0x12, 0x3D } }, { { 0xBF, 0x12, 0x3D }, { 0xBF, 0x12, 0x3D } } } },
        { "the system-exclusive lamp command shares the lamp state",
          { { { 0xBF, 0x12, 0x05 }, { 0xBF, 0x12, 0x05 } },
            { { 0xF0, 0x15, 0x25, 0x42, 0x05, 0x01, 0xF7 }, {} },
            { { 0xF0, 0x15, 0x25, 0x42, 0x05, 0x00, 0xF7 }, { 0xF0, 0x15, 0x25, 0x42, 0x05, 0x00, 0xF7 } } } },
        { "digits pass when one changes", { { kDigits, kDigits }, { kDigits, {} }, { kDigitsOneChanged, kDigitsOneChanged } } },
        { "decimal points pass when the second byte changes",
          { { kDecimalPoints, kDecimalPoints }, { kDecimalPoints, {} },
            { kDecimalPointsSecondChanged, kDecimalPointsSecondChanged } } },
        { "other commands always pass", { { kDisplayText, kDisplayText }, { kDisplayText, kDisplayText } } },
        { "F1 is one byte and the data byte after it is stray", { { { 0xF1, 0x40, 0x41 }, { 0xF1 } } } },
        { "an incomplete system-exclusive message is not copied",
          { { { 0x90, 0x3C, 0x7F, 0xF0, 0x15, 0x25, 0x49, 1, 2 }, { 0x90, 0x3C, 0x7F } } } },
        { "an incomplete channel message is not copied", { { { 0xBF, 0x12 }, {} } } },
        { "a too short command passes unfiltered",
          { { { 0xF0, 0x15, 0x25, 0x49, 0x01, 0xF7 }, { 0xF0, 0x15, 0x25, 0x49, 0x01, 0xF7 } },
            { { 0xF0, 0x15, 0x25, 0x49, 0x01, 0xF7 }, { 0xF0, 0x15, 0x25, 0x49, 0x01, 0xF7 } } } },
    };
    for (const Sequence& sequence : sequences) {
        // A new filter for each sequence, so that lamps and digits set by one row do not hide
        // messages of the next.
        CUmbrionMessageFilter filter;
        for (std::size_t at = 0; at < sequence.steps.size(); ++at)
            EXPECT_EQ(filtered(filter, sequence.steps[at].input), sequence.steps[at].expected)
                << sequence.rule << ", step " << at;
    }
}

TEST(MessageFilter, ANewFilterForgetsWhatTheLastConnectionSent)
{
    // The same command goes to both filters. The first one drops it the second time, while the
    // other still passes it, so the state belongs to the object and is not shared between
    // connections.
    CUmbrionMessageFilter first;
    EXPECT_EQ(filtered(first, { 0xBF, 0x12, 0x05 }).size(), 3u);
    EXPECT_TRUE(filtered(first, { 0xBF, 0x12, 0x05 }).empty());
    CUmbrionMessageFilter second;
    EXPECT_EQ(filtered(second, { 0xBF, 0x12, 0x05 }).size(), 3u) << "each connection starts with all state unknown";
}

TEST(MessageFilter, LampTableListsTheSwitchesWithALamp)
{
    const auto table = CUmbrionMessageFilter::MiscSwitchRespondsToMIDI();
    // Collects the switch numbers marked in the table, so a mismatch prints as a list of numbers
    // and not as 61 flags.
    std::vector<int> lit;
    for (std::size_t number = 0; number < table.size(); ++number) {
        if (table[number])
            lit.push_back(static_cast<int>(number));
    }
    // The gaps are 8 to 14, 21 to 24, 30 to 31 and 40 to 55: inside the table but without a lamp,
    // so their lamp commands are dropped.
    const std::vector<int> expected = { 0,  1,  2,  3,  4,  5,  6,  7,  15, 16, 17, 18, 19, 20, 25, 26, 27,
                                        28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 56, 57, 58, 59, 60 };
    // The size matters as well as the marks, because it sets where unfiltered switch numbers
    // begin: 60 is the last one with an entry.
    EXPECT_EQ(table.size(), 61u);
    EXPECT_EQ(lit, expected);
}

TEST(MessageFilter, IncompleteTailStartsAtTheStatusOfTheUnfinishedMessage)
{
    struct Case {
        Bytes input;
        long expected;
    };
    // The result is the index of the unfinished message's status byte, or the input's length when
    // nothing is unfinished. In the third row a whole message fills 0 to 2, stray data bytes stand
    // at 3 and 4, and 0xBF at 5 still lacks a byte, so the answer is 5. Stray bytes alone count as
    // finished: two of them give 2, and there is no tail to keep.
    const std::vector<Case> cases = {
        { { 0x90, 0x3C, 0x7F }, 3 },
        { { 0x90, 0x3C, 0x7F, 0xF0, 0x15 }, 3 },
        { { 0x90, 0x3C, 0x7F, 0x01, 0x02, 0xBF, 0x12 }, 5 },
        { { 0x01, 0x02 }, 2 },
        { { 0xF0, 0x15, 0x25, 0xF7, 0x7F }, 5 },
        { {}, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMessageFilter::IncompleteTailStart(c.input.data(), static_cast<long>(c.input.size())), c.expected)
            << "input of " << c.input.size() << " bytes";
}
