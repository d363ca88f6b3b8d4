// Text messages of the displays, byte for byte: LCD lines, LCD buttons and
// the timecode display, the start-position form, and the reader of host text.
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/VYR7k_Driver_Constants.h"
#include "tests/driver/model/BuiltMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Joins header, text, padding and end byte in the order given, so a table row can show a message
// by its parts.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Takes the characters without a terminator, as the messages carry a count or an end byte instead.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The parentheses matter: with braces, the vector would hold two bytes, n and a space, instead of
// n spaces.
Bytes spaces(std::size_t n)
{
    return Bytes(n, ' ');
}

// The byte that ends a MIDI system exclusive message.
const Bytes kEnd = {0xF7};

// One message to build. In the cases, a status of 1 goes with a unit addressed alone and 2 with
// one reached through the console, which changes the header and its length.
struct TextCase {
    const char* what;
    std::uint32_t irisyne, framora;
    std::uint32_t group, display;
    const char* text;
    // The capacity is the room in bytes for the whole message, header and end byte included. The
    // line matters for LCD buttons, which take one message per line.
    std::uint32_t capacity, line;
    Bytes expected;
    bool result;
};

TEST(DisplayText, MessagesFromTheFirstPosition)
{
    // A console line needs 6 header bytes and the end byte, so a capacity of 8 leaves one
    // character of "Hello". Padding is added in full or left out: "Hi" in 10 bytes stays at 2
    // characters although a third would fit. In the text with the accented letter, its two bytes
    // become one '?', and the three bytes after it one each, so the count is 7.
    const TextCase cases[] = {
        {"console line 2, padded", 0, 0, 0, 1, "Hello", 64, 0,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x40, 0x28}, text("Hello"), spaces(35), kEnd}), true},
        {"no room for padding", 0, 0, 0, 0, "Hi", 10, 0, concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x02}, text("Hi"), kEnd}),
         true},
        {"text cut to the room", 0, 0, 0, 0, "Hello", 8, 0, concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x01}, text("H"), kEnd}),
         true},
        {"no room for the template", 0, 0, 0, 0, "Hello", 6, 0, {}, false},
        {"text cut to the width", 0, 0, 0, 0, "0123456789012345678901234567890123456789+++", 64, 0,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x28}, text("0123456789012345678901234567890123456789"), kEnd}),
         true},
        {"one '?' per character outside 7-bit text", 0, 0, 0, 0, "Caf\xC3\xA9\x01\x7F\xF7", 15, 0,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x07}, text("Caf????"), kEnd}), true},
        {"colour unit line 3 alone", 1, 0, 0, 4, "ab", 64, 0,
         concat({{0xF0, 0x15, 0x28, 0x01, 0x40, 0x18}, text("ab"), spaces(22), kEnd}), true},
        {"colour unit line 4 behind the console", 2, 0, 0, 5, "ab", 11, 0,
         concat({{0xF0, 0x15, 0x25, 0x55, 0x01, 0x60, 0x02}, text("ab"), kEnd}), true},
        {"panel line 2 alone", 0, 1, 0, 7, "x", 9, 0, concat({{0xF0, 0x15, 0x27, 0x01, 0x28, 0x01}, text("x"), kEnd}), true},
        {"panel line 1 behind the console", 0, 2, 0, 6, "x", 10, 0,
         concat({{0xF0, 0x15, 0x25, 0x54, 0x01, 0x00, 0x01}, text("x"), kEnd}), true},
        {"no LCD line 9", 0, 0, 0, 8, "x", 64, 0, {}, false},
        {"no display 400", 0, 0, 0, 400, "x", 64, 0, {}, false},
        {"timecode", 0, 0, 1, 0, "01:02:03:04", 13, 0,
         {0xF0, 0x15, 0x25, 0x49, 0x6A, 0x7D, 0x2F, 0x7D, 0x37, 0x7D, 0x28, 0x7D, 0xF7}, true},
        {"timecode of another length shows zeros", 0, 0, 1, 0, "1:02:03:04", 64, 0,
         {0xF0, 0x15, 0x25, 0x49, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0x7D, 0xF7}, true},
        {"timecode characters outside the patterns are blank", 0, 0, 1, 0, "ab:cd:ef:G_", 64, 0,
         {0xF0, 0x15, 0x25, 0x49, 0x04, 0x5D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}, true},
        {"timecode needs 13 bytes", 0, 0, 1, 0, "01:02:03:04", 12, 0, {}, false},
        {"one timecode display", 0, 0, 1, 1, "01:02:03:04", 64, 0, {}, false},
        {"LCD button 10 of the button unit, line 1", 0, 0, 2, 9, "Mix", 64, 1,
         concat({{0xF0, 0x15, 0x25, 0x51, 0x11, 0x03, 0x01, 0x00}, text("Mix"), kEnd}), true},
        {"LCD button 32, six characters at most", 0, 0, 2, 31, "LongerText", 64, 0,
         concat({{0xF0, 0x15, 0x25, 0x51, 0x37, 0x03, 0x00, 0x00}, text("Longer"), kEnd}), true},
        {"no LCD button 33", 0, 0, 2, 32, "x", 64, 0, {}, false},
        {"panel button 46 alone, line 2", 0, 1, 3, 45, "AB", 64, 2,
         concat({{0xF0, 0x15, 0x27, 0x04, 0x05, 0x03, 0x02, 0x00}, text("AB"), kEnd}), true},
        {"panel button 400 behind the console", 0, 2, 3, 399, "AB", 64, 0,
         concat({{0xF0, 0x15, 0x25, 0x54, 0x04, 0x27, 0x03, 0x00, 0x00}, text("AB"), kEnd}), true},
        {"no display group 4", 0, 0, 4, 0, "x", 64, 0, {}, false},
    };
    for (const TextCase& c : cases) {
        // The builder is not handed this object, yet its result depends on the statuses. The
        // object must therefore exist before the call and live until the message is checked.
        VYR7kPeripheralStatus statuses(c.irisyne, c.framora, 0);
        // The helper supplies the buffer and its length, so each case runs with exactly its own
        // capacity.
        tests::expectBuiltMessage(c.what, c.capacity, c.expected, c.result, [&](auto* out, auto* length) {
            return gDriverConstants.DisplayGroupAndTextToOutgoingMIDIMessage(c.group, c.display, c.text, out, length,
                                                                             c.line, false);
        });
    }
}

// One message that starts inside a display. Text in this form is not padded, so the characters
// around it stay as they are on the surface.
struct StartCase {
    const char* what;
    std::uint32_t irisyne;
    std::uint32_t group, display;
    const char* text;
    // The meaning depends on the group: a character offset from 0 on LCD lines, a digit from 1 to
    // 8 on the timecode display, and without effect on LCD buttons.
    std::uint32_t start, capacity;
    Bytes expected;
    bool result;
};

TEST(DisplayText, MessagesFromAStartPosition)
{
    const StartCase cases[] = {
        {"console line 2 from 5", 0, 0, 1, "abc", 5, 64, concat({{0xF0, 0x15, 0x25, 0x43, 0x45, 0x03}, text("abc"), kEnd}),
         true},
        {"cut to the width minus the start", 0, 0, 0, "abcdef", 38, 64,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x26, 0x02}, text("ab"), kEnd}), true},
        {"cut to the room", 0, 0, 0, "abcdef", 0, 9, concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x02}, text("ab"), kEnd}),
         true},
        {"start past the line", 0, 0, 0, "abc", 40, 64, {}, false},
        {"colour unit line 1 alone from 3", 1, 0, 2, "ab", 3, 64,
         concat({{0xF0, 0x15, 0x28, 0x01, 0x03, 0x02}, text("ab"), kEnd}), true},
        {"timecode digit 1", 0, 1, 0, "5", 1, 6, {0xBF, 0x67, 0x07, 0xBF, 0x68, 0x4F}, true},
        {"timecode digit 8", 0, 1, 0, "0", 8, 6, {0xBF, 0x67, 0x00, 0xBF, 0x68, 0x7D}, true},
        {"timecode digit of a blank character", 0, 1, 0, "x", 4, 6, {0xBF, 0x67, 0x04, 0xBF, 0x68, 0x00}, true},
        {"timecode start 0 writes nothing", 0, 1, 0, "5", 0, 6, {}, true},
        {"timecode start 9 writes nothing", 0, 1, 0, "5", 9, 6, {}, true},
        {"timecode digit needs 6 bytes", 0, 1, 0, "5", 1, 5, {}, false},
        {"one timecode display", 0, 1, 1, "5", 1, 6, {}, false},
        {"LCD buttons ignore the start", 0, 2, 0, "Mix", 7, 64,
         concat({{0xF0, 0x15, 0x25, 0x51, 0x00, 0x03, 0x00, 0x00}, text("Mix"), kEnd}), true},
        {"no display group 4", 0, 4, 0, "x", 0, 64, {}, false},
    };
    for (const StartCase& c : cases) {
        VYR7kPeripheralStatus statuses(c.irisyne, 0, 0);
        tests::expectBuiltMessage(c.what, c.capacity, c.expected, c.result, [&](auto* out, auto* length) {
            // The start comes before the length pointer here, while the form without a start has
            // the pointer first. The order of these two arguments selects the overload.
            return gDriverConstants.DisplayGroupAndTextToOutgoingMIDIMessage(c.group, c.display, c.text, out, c.start,
                                                                             length, 0, false);
        });
    }
}

// One message read against one display. The message may be meant for another display, and then the
// reader has to refuse it.
struct ReadCase {
    const char* what;
    std::uint32_t irisyne, framora;
    std::uint32_t group, display;
    Bytes msg;
    // The text the display held earlier. It is also the expected text after a refusal, so the
    // field for the text after a match is ignored then.
    std::string before;
    bool result;
    std::string after; // the text after a match
};

const std::string kBlankButton = "      \n      \n      ";

TEST(DisplayText, ReadsTheTextAHostWritesToADisplay)
{
    const ReadCase cases[] = {
        {"console line 2 at offset 5", 0, 0, 0, 1, concat({{0xF0, 0x15, 0x25, 0x43, 0x45, 0x03}, text("abc"), kEnd}), "",
         true, "     abc"},
        {"not console line 1", 0, 0, 0, 0, concat({{0xF0, 0x15, 0x25, 0x43, 0x45, 0x03}, text("abc"), kEnd}), "keep",
         false, ""},
        {"overwrites in place and keeps the rest", 0, 0, 0, 0,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x02, 0x03}, text("xyz"), kEnd}), "0123456789", true, "01xyz56789"},
        {"counts only the bytes before F7", 0, 0, 0, 0, concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x10}, text("ab"), kEnd}),
         "0123", true, "ab23"},
        {"a status byte ends the text as F7 does", 0, 0, 0, 0,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x04}, text("ab"), {0x90}, text("c"), kEnd}), "0123", true, "ab23"},
        {"a count past the line's end is cut", 0, 0, 0, 0,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x26, 0x05}, text("abcde"), kEnd}), "", true,
         std::string(38, ' ') + "ab"},
        {"addresses between the lines are line 2's start", 0, 0, 0, 1,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x32, 0x01}, text("q"), kEnd}), "12", true, "q2"},
        {"address past line 2", 0, 0, 0, 1, concat({{0xF0, 0x15, 0x25, 0x43, 0x68, 0x01}, text("q"), kEnd}), "", false, ""},
        {"colour unit line 2 behind the console", 2, 0, 0, 3,
         concat({{0xF0, 0x15, 0x25, 0x55, 0x01, 0x24, 0x02}, text("hi"), kEnd}), "", true, "    hi"},
        {"colour unit line 2 alone", 1, 0, 0, 3, concat({{0xF0, 0x15, 0x28, 0x01, 0x24, 0x02}, text("hi"), kEnd}), "", true,
         "    hi"},
        {"colour unit line byte for another line", 1, 0, 0, 3,
         concat({{0xF0, 0x15, 0x28, 0x01, 0x44, 0x02}, text("hi"), kEnd}), "", false, ""},
        {"colour unit alone does not read the through-console form", 1, 0, 0, 3,
         concat({{0xF0, 0x15, 0x25, 0x55, 0x01, 0x24, 0x02}, text("hi"), kEnd}), "", false, ""},
        {"panel line 1 alone", 0, 1, 0, 6, concat({{0xF0, 0x15, 0x27, 0x01, 0x28, 0x03}, text("abc"), kEnd}), "", true,
         "abc"},
        {"LCD button of the button unit, line 1", 0, 0, 2, 9,
         concat({{0xF0, 0x15, 0x25, 0x51, 0x11, 0x03, 0x01, 0x00}, text("Mix"), kEnd}), "", true,
         "      \nMix   \n      "},
        {"LCD button text of the right length is kept", 0, 0, 2, 9,
         concat({{0xF0, 0x15, 0x25, 0x51, 0x11, 0x03, 0x00, 0x00}, text("ABCDEFGH"), kEnd}), "0123456789abcdefghij",
         true, "ABCDEF6789abcdefghij"},
        {"LCD button line past the width", 0, 0, 2, 9,
         concat({{0xF0, 0x15, 0x25, 0x51, 0x11, 0x03, 0x03, 0x00}, text("Mix"), kEnd}), "", false, ""},
        {"another LCD button", 0, 0, 2, 8, concat({{0xF0, 0x15, 0x25, 0x51, 0x11, 0x03, 0x01, 0x00}, text("Mix"), kEnd}),
         "", false, ""},
        {"panel button of any bank behind the console", 0, 2, 3, 445,
         concat({{0xF0, 0x15, 0x25, 0x54, 0x04, 0x05, 0x03, 0x02, 0x00}, text("AB"), kEnd}), "", true,
         "      \n      \nAB    "},
        {"panel button alone", 0, 1, 3, 5, concat({{0xF0, 0x15, 0x27, 0x04, 0x05, 0x03, 0x00, 0x00}, text("AB"), kEnd}),
         "", true, "AB    \n      \n      "},
        {"message ending before its text", 0, 2, 3, 5, {0xF0, 0x15, 0x25, 0x54, 0x04, 0x05, 0x03, 0x02}, "", false, ""},
        {"shorter than 8 bytes", 0, 0, 0, 1, {0xF0, 0x15, 0x25, 0x43, 0x45, 0x00, 0xF7}, "", false, ""},
        {"timecode is never a text target", 0, 0, 1, 0,
         concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x03}, text("abc"), kEnd}), "", false, ""},
        {"no display group 4", 0, 0, 4, 0, concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x03}, text("abc"), kEnd}), "", false,
         ""},
        {"no LCD line 9", 0, 0, 0, 8, concat({{0xF0, 0x15, 0x25, 0x43, 0x00, 0x03}, text("abc"), kEnd}), "", false, ""},
    };
    for (const ReadCase& c : cases) {
        VYR7kPeripheralStatus statuses(c.irisyne, c.framora, 0);
        // The reader changes the string in place, so each case starts from its own copy.
        std::string text = c.before;
        const bool result = gDriverConstants.GetTextForDisplayFromMIDIMessage(c.group, c.display, c.msg.data(),
                                                                              std::uint32_t(c.msg.size()), text);
        EXPECT_EQ(result, c.result) << c.what;
        // A refused message must leave the string untouched, not just return false.
        EXPECT_EQ(text, c.result ? c.after : c.before) << c.what;
    }
}

TEST(DisplayText, WhatALineShowsReadsBackAsTheSameText)
{
    // With both units behind the console, each of the eight lines is written and read in its
    // through-console form.
    VYR7kPeripheralStatus statuses(2, 2, 0);
    for (std::uint32_t display = 0; display < 8; ++display) {
        std::array<std::uint8_t, 64> out{};
        // Holds the capacity before the call and the length of the message after it. That length
        // is what the reader is given below.
        std::uint32_t length = out.size();
        ASSERT_TRUE(gDriverConstants.DisplayGroupAndTextToOutgoingMIDIMessage(0, display, "Round trip", out.data(),
                                                                              &length, 0, false));
        std::string text;
        ASSERT_TRUE(gDriverConstants.GetTextForDisplayFromMIDIMessage(0, display, out.data(), length, text))
            << "display " << display;
        // The line comes back with its padding, so just the ten characters written are compared.
        EXPECT_EQ(text.substr(0, 10), "Round trip") << "display " << display;
    }
}

// Cuts each message at every length short of the whole, so the end byte is missing in all of them
// and the given size alone must stop the reader. Each letter that arrived has to appear, and
// nothing else.
TEST(DisplayText, CutHostMessagesGiveOnlyTheCharactersTheyCarry)
{
    VYR7kPeripheralStatus statuses(2, 2, 0);
    const struct {
        std::uint32_t group, display;
        Bytes msg;
        // Equals the length of the header, which differs by form: 6 bytes for a console line, 7
        // for a colour unit line and 9 for a panel button, both of these behind the console.
        std::size_t textStart; // where its characters begin
    } messages[] = {
        {0, 1, concat({{0xF0, 0x15, 0x25, 0x43, 0x45, 0x03}, text("abc"), kEnd}), 6},
        {0, 3, concat({{0xF0, 0x15, 0x25, 0x55, 0x01, 0x24, 0x02}, text("hi"), kEnd}), 7},
        {3, 5, concat({{0xF0, 0x15, 0x25, 0x54, 0x04, 0x05, 0x03, 0x02, 0x00}, text("ABCDEF"), kEnd}), 9},
    };
    for (const auto& m : messages) {
        for (std::size_t cut = 0; cut < m.msg.size(); ++cut) {
            // An exactly sized copy, so that a read past the end is a read
            // past the allocation.
            const std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[cut ? cut : 1]);
            // For a cut of 0 nothing is copied, but the pointer handed over is still valid.
            std::copy_n(m.msg.begin(), cut, bytes.get());
            // Twenty characters is the length of a button's text, so the reader keeps the string
            // instead of blanking it. Dots fall outside the range counted below.
            std::string text = std::string(20, '.');
            const bool read = gDriverConstants.GetTextForDisplayFromMIDIMessage(m.group, m.display, bytes.get(),
                                                                                std::uint32_t(cut), text);
            // Cutting the first message to 9 bytes leaves 9 - 6 = 3 letters, and a cut within the
            // header leaves none.
            const std::size_t carried = cut > m.textStart ? cut - m.textStart : 0;
            // Counts the message's letters. The dots, spaces and line breaks the string may also
            // hold are all below 'A'.
            const auto written = std::count_if(text.begin(), text.end(), [](char ch) { return ch >= 'A' && ch <= 'z'; });
            // A refused message must add no letters even if it carries some: the first message cut
            // to 7 bytes holds one, but is under the minimum of 8.
            EXPECT_EQ(std::size_t(written), read ? carried : 0) << "message for " << m.group << ", " << m.display
                                                                << " cut to " << cut;
        }
    }
}

} // namespace
