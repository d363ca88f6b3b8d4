/*
 * Builds and reads the messages that put text on the surface's displays. For LCD lines and LCD
 * buttons a table row supplies a template: expandTemplate fills its placeholders and writeText
 * joins the result with the 7-bit characters, while the timecode display has two builders of its
 * own. The builders take their room from *length and clear it before they can fail, so a false
 * answer leaves nothing to send. The reader walks the same templates against a received message,
 * so a new placeholder must be handled both there and in expandTemplate.
 */
#include "driver/model/VYR7kDisplayTextMessages.h"

#include "driver/core/SurfaceFraming.h"
#include "driver/model/VYR7kPeripheralStatus.h"
#include "driver/model/VYR7kSurfaceMessageTables.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::uint32_t kLCDLines = 0;
constexpr std::uint32_t kTimecode = 1;
constexpr std::uint32_t kSpanloButtons = 2;
constexpr std::uint32_t kPanelButtons = 3;
constexpr std::uint32_t kAlone = 1;

// Placeholders of display templates.
constexpr std::uint8_t kPosition = 0xF1;     // character address
constexpr std::uint8_t kLinePosition = 0xF2; // line and offset of the colour-grading unit's LCD
constexpr std::uint8_t kCount = 0xF3;        // number of characters
constexpr std::uint8_t kText = 0xF4;         // the characters
constexpr std::uint8_t kLine = 0xF5;         // LCD-button line
constexpr std::uint8_t kPanelUnit = 0xF8;
constexpr std::uint8_t kIrisyneUnit = 0xF9;

// LCD-button displays show at most 6 characters per line.
constexpr std::uint32_t kButtonLineCharacters = 6;
// What an LCD button holds before a host wrote it: three blank lines.
constexpr char kBlankButtonText[] = "      \n      \n      ";
// Three lines of 6 characters and two newlines: 3 * 6 + 2. It must agree with kBlankButtonText,
// which the reader puts in place of a button text of another length.
constexpr std::uint32_t kButtonTextLength = 20;

constexpr std::uint32_t kTimecodeDigits = 8;
constexpr std::uint32_t kTimecodeTextLength = 11;      // as in "01:00:00:00"
constexpr std::uint32_t kTimecodeSeparators[] = {2, 5, 8};
constexpr std::uint8_t kBlankDigitsPattern = 0x7D;     // the pattern of "0"
// Selecting one digit: BF 67 (8 - digit), then its segments: BF 68 pattern.
constexpr std::uint8_t kDigitSelect[] = {0xBF, 0x67};
constexpr std::uint8_t kDigitSegments[] = {0xBF, 0x68};

// A display template expanded around its text field: the bytes before the
// characters (with the count byte's place) and the bytes after them.
struct TextLayout {
    std::uint8_t prefix[24] = {};
    std::uint32_t prefixLength = 0;
    // Index of the count byte, or -1 without one. writeText fills it in, since the count is known
    // only after cutting and padding; it indexes the whole message, so the placeholder must come
    // before the text.
    int countAt = -1;
    std::uint8_t suffix[16] = {};
    std::uint32_t suffixLength = 0;
};

// Copies the template byte by byte, to prefix until the text placeholder and to suffix after it,
// and stops behind the closing F7. The expanded bytes must fit the arrays of TextLayout, and a
// unit placeholder can take more than one byte.
TextLayout expandTemplate(const DisplayMessageInfo& row, std::uint8_t position, std::uint32_t line,
                          const PeripheralStatuses& statuses)
{
    TextLayout layout;
    bool inSuffix = false;
    bool unitDone = false;
    for (std::uint8_t b : row.message) {
        std::uint8_t* bytes = inSuffix ? layout.suffix : layout.prefix;
        std::uint32_t& n = inSuffix ? layout.suffixLength : layout.prefixLength;
        switch (b) {
        case kText:
            inSuffix = true;
            continue;
        case kPosition:
        case kLinePosition:
            bytes[n++] = position;
            break;
        case kCount:
            layout.countAt = int(n);
            bytes[n++] = 0;
            break;
        case kLine:
            // The mask keeps the top bit clear, so a large line number cannot end the message
            // early: 0xF7 goes out as 0x77.
            bytes[n++] = std::uint8_t(line & 0x7F);
            break;
        case kPanelUnit:
        case kIrisyneUnit:
            // Only the first unit placeholder names the unit.
            if (unitDone) {
                bytes[n++] = b;
            } else {
                unitDone = true;
                n += UnitPlaceholderBytes(b, statuses, bytes + n);
            }
            break;
        default:
            bytes[n++] = b;
            break;
        }
        if (b == kSysexEnd)
            break;
    }
    return layout;
}

// Writes layout around the first n characters of chars (cut to maxChars),
// padded with spaces to width when pad is set and the padded message fits.
bool writeText(const TextLayout& layout, const std::string& chars, std::uint32_t maxChars, bool pad,
               std::uint32_t width, std::uint8_t* out, std::uint32_t* length)
{
    const std::uint32_t capacity = *length;
    *length = 0;
    const std::uint32_t fixed = layout.prefixLength + layout.suffixLength;
    if (fixed > capacity)
        return false;
    std::uint32_t n = std::min<std::uint32_t>(std::uint32_t(chars.size()), maxChars);
    std::uint32_t spaces = pad && width > n ? width - n : 0;
    // The padding is given up first, then the characters that do not fit; the template bytes are
    // never cut. With 10 fixed bytes, room for 25 and 20 characters in a width of 40, 15
    // characters go out and no spaces. The subtraction cannot wrap, as fixed <= capacity holds
    // here.
    if (fixed + n + spaces > capacity) {
        spaces = 0;
        n = std::min(n, capacity - fixed);
    }
    std::uint8_t* p = std::copy_n(layout.prefix, layout.prefixLength, out);
    // Padding spaces travel as characters, so they are counted too.
    if (layout.countAt >= 0)
        out[layout.countAt] = std::uint8_t(n + spaces);
    p = std::copy_n(chars.begin(), n, p);
    p = std::fill_n(p, spaces, std::uint8_t(' '));
    p = std::copy_n(layout.suffix, layout.suffixLength, p);
    *length = std::uint32_t(p - out);
    return true;
}

const DisplayMessageInfo* templatedRow(std::uint32_t group, std::uint32_t display)
{
    const DisplayMessageInfo* row = DisplayMessageInfoFor(group, display);
    return row && DisplayMessageInfoHasTemplate(*row) ? row : nullptr;
}

bool buttonText(std::uint32_t group, std::uint32_t display, const char* text, std::uint8_t* out,
                std::uint32_t* length, std::uint32_t line, const PeripheralStatuses& statuses)
{
    const DisplayMessageInfo* row = templatedRow(group, display);
    if (!row) {
        *length = 0;
        return false;
    }
    return writeText(expandTemplate(*row, row->position, line, statuses), SevenBitDisplayText(text),
                     kButtonLineCharacters, false, row->width, out, length);
}

std::uint8_t segmentPattern(char c)
{
    const auto u = std::uint8_t(c);
    // The table starts at the space, so 'A' (0x41) uses entry 0x21. Characters outside it,
    // lower-case letters among them, give 0x00.
    return u >= 0x20 && u <= 0x5F ? kCharToLEDBitmap[u - 0x20] : 0x00;
}

bool timecodeText(std::uint32_t display, const char* text, std::uint8_t* out, std::uint32_t* length)
{
    const std::uint32_t capacity = *length;
    *length = 0;
    constexpr std::uint32_t kMessageLength = std::size(timecodeSysexHeader) + kTimecodeDigits + 1;
    if (display != 0 || capacity < kMessageLength)
        return false;
    std::uint8_t* p = std::copy(std::begin(timecodeSysexHeader), std::end(timecodeSysexHeader), out);
    const std::string digits = text;
    if (digits.size() == kTimecodeTextLength) {
        // Eight digit characters without the separators; the surface's
        // first digit byte is the text's last digit.
        std::uint8_t patterns[kTimecodeDigits];
        std::uint32_t k = 0;
        for (std::uint32_t i = 0; i < kTimecodeTextLength; ++i) {
            // Separators are skipped by index, whatever character stands there, which leaves 11 -
            // 3 = 8 patterns, exactly the size of the array.
            if (std::find(std::begin(kTimecodeSeparators), std::end(kTimecodeSeparators), i) ==
                std::end(kTimecodeSeparators))
                patterns[k++] = segmentPattern(digits[i]);
        }
        // For "01:23:45:67" the digits go out as 7 6 5 4 3 2 1 0.
        p = std::reverse_copy(std::begin(patterns), std::end(patterns), p);
    } else {
        // A text of another length, the empty one included, shows zeros instead of failing.
        p = std::fill_n(p, kTimecodeDigits, kBlankDigitsPattern);
    }
    *p++ = kSysexEnd;
    *length = std::uint32_t(p - out);
    return true;
}

bool timecodeDigit(std::uint32_t display, const char* text, std::uint8_t* out, std::uint32_t start,
                   std::uint32_t* length)
{
    const std::uint32_t capacity = *length;
    *length = 0;
    if (display != 0)
        return false;
    if (start == 0 || start > kTimecodeDigits)
        return true;
    constexpr std::uint32_t kMessageLength = 6;
    if (capacity < kMessageLength)
        return false;
    // Start 1 sends 7 and start 8 sends 0, the same reversal as in timecodeText. An empty text is
    // allowed: its terminator is read as the character and gives pattern 0x00.
    std::uint8_t* p = std::copy(std::begin(kDigitSelect), std::end(kDigitSelect), out);
    *p++ = std::uint8_t(kTimecodeDigits - start);
    p = std::copy(std::begin(kDigitSegments), std::end(kDigitSegments), p);
    *p++ = segmentPattern(text[0]);
    *length = kMessageLength;
    return true;
}

bool unitAlone(std::uint8_t placeholder, const PeripheralStatuses& statuses)
{
    return (placeholder == kPanelUnit ? statuses.framora : statuses.irisyne) == kAlone;
}

// The data bytes from at up to the closing F7, or any other byte with the
// top bit set (which no text holds), or the end of msg.
std::uint32_t dataBytesFrom(std::span<const std::uint8_t> msg, std::uint32_t at)
{
    // The caller must keep at within msg.size(), or the search would begin beyond the end.
    const auto end = std::find_if(msg.begin() + at, msg.end(), [](std::uint8_t b) { return b >= 0x80; });
    return std::uint32_t(end - (msg.begin() + at));
}

} // namespace

std::string SevenBitDisplayText(const char* text)
{
    std::string result;
    if (!text)
        return result;
    for (const char* p = text; *p;) {
        const auto b = std::uint8_t(*p++);
        if (b < 0x80) {
            result += b >= 0x20 && b <= 0x7E ? char(b) : '?';
            continue;
        }
        // One '?' for a whole multi-byte character: skip the continuation
        // bytes that its lead byte announces (a stray byte counts alone).
        const int continuation = b >= 0xF0 && b <= 0xF7 ? 3 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xC0 && b <= 0xDF ? 1 : 0;
        // The test for a continuation byte also fails on the terminating zero, so a character cut
        // off at the end of the text cannot carry p past it. C3 A9 becomes one '?', but C3 41
        // becomes "?A".
        for (int i = 0; i < continuation && (std::uint8_t(*p) & 0xC0) == 0x80; ++i)
            ++p;
        result += '?';
    }
    return result;
}

bool DisplayTextMessage(std::uint32_t group, std::uint32_t display, const char* text, std::uint8_t* out,
                        std::uint32_t* length, std::uint32_t line, const PeripheralStatuses& statuses)
{
    if (!text)
        text = "";
    switch (group) {
    case kLCDLines: {
        const DisplayMessageInfo* row = templatedRow(group, display);
        if (!row)
            break;
        return writeText(expandTemplate(*row, row->position, line, statuses), SevenBitDisplayText(text),
                         row->width, true, row->width, out, length);
    }
    case kTimecode:
        return timecodeText(display, text, out, length);
    case kSpanloButtons:
    case kPanelButtons:
        return buttonText(group, display, text, out, length, line, statuses);
    }
    *length = 0;
    return false;
}

bool DisplayTextMessageFrom(std::uint32_t group, std::uint32_t display, const char* text, std::uint8_t* out,
                            std::uint32_t start, std::uint32_t* length, std::uint32_t line,
                            const PeripheralStatuses& statuses)
{
    if (!text)
        text = "";
    switch (group) {
    case kLCDLines: {
        const DisplayMessageInfo* row = templatedRow(group, display);
        // Refusing a start at or beyond the width also keeps width - start below from wrapping.
        if (!row || start >= row->width)
            break;
        // The address moves up by start and the character limit shrinks by the same amount, so the
        // text stays inside its line: with width 40 and start 35, at most 5 characters are sent.
        const auto position = std::uint8_t(row->position + start);
        return writeText(expandTemplate(*row, position, line, statuses), SevenBitDisplayText(text),
                         row->width - start, false, row->width, out, length);
    }
    case kTimecode:
        return timecodeDigit(display, text, out, start, length);
    case kSpanloButtons:
    case kPanelButtons:
        // Buttons ignore start: the line is written from its beginning, as in DisplayTextMessage.
        return buttonText(group, display, text, out, length, line, statuses);
    }
    *length = 0;
    return false;
}

bool ReadDisplayTextFromMessage(std::uint32_t group, std::uint32_t display, std::span<const std::uint8_t> msg,
                                std::string& text, const PeripheralStatuses& statuses)
{
    constexpr std::uint32_t kShortestTextMessage = 8;
    if (msg.size() < kShortestTextMessage || group >= kDisplayGroupCount)
        return false;
    const bool buttons = group == kSpanloButtons || group == kPanelButtons;
    // Panel displays repeat in banks of 40 that share the rows of the first bank: display 85 uses
    // row 5.
    const std::uint32_t index = group == kPanelButtons ? display % 40 : display;
    const DisplayMessageInfo* row = templatedRow(group, index);
    if (!row)
        return false;
    // The work is done on a copy that is moved into text only at the text placeholder, so a
    // message rejected halfway changes nothing.
    std::string result = buttons && text.size() != kButtonTextLength ? std::string(kBlankButtonText) : text;
    std::uint32_t offset = 0;
    // A button line is 6 characters unless a count byte says otherwise; for other groups the count
    // stays 0 until the message supplies one.
    std::uint32_t count = buttons ? kButtonLineCharacters : 0;
    bool unitSeen = false;
    std::uint32_t m = 0;
    for (std::uint8_t t : row->message) {
        // This also catches a message that ends inside a two-byte unit, where the previous round
        // moved m on by two.
        if (m >= msg.size())
            return false;
        const std::uint8_t b = msg[m++];
        // A byte that differs is accepted only where the template holds a placeholder; a differing
        // fixed byte ends in the default case.
        if (t == b)
            continue;
        switch (t) {
        case kPosition:
            if (group == kLCDLines && index < 2) {
                // The console's two lines; addresses between them count as
                // the start of line 2.
                const std::uint32_t address = b >= 40 && b <= 63 ? 64 : b;
                // A message for another line is refused here. For a row at position 64, address 50
                // counts as 64 and gives offset 0, while 70 gives 6.
                if (address < row->position || address >= row->position + row->width)
                    return false;
                offset = address - row->position;
            } else {
                offset = 0;
            }
            break;
        case kLinePosition:
            // Bits 5 and 6 hold the line, counted from display 2, and the low five bits the
            // offset: 0x45 is display 4, offset 5.
            if (std::uint32_t((b >> 5) & 3) + 2 != index)
                return false;
            offset = b & 0x1F;
            break;
        case kCount:
            count = b;
            break;
        case kLine:
            offset = b * 7u;
            break;
        case kPanelUnit:
        case kIrisyneUnit:
            // Behind the main unit the unit takes two bytes.
            if (!unitSeen && !unitAlone(t, statuses))
                ++m;
            unitSeen = true;
            break;
        case kText: {
            // The offset comes from the message and must be checked before width - offset is
            // formed, which would wrap.
            if (offset >= row->width)
                return false;
            --m; // the first character
            // The announced count is limited by the width left and by the characters really
            // present, so it cannot lead past the end of msg. Count 10 at offset 36 of a 40-wide
            // row takes 4 characters.
            count = std::min({count, row->width - offset, dataBytesFrom(msg, m)});
            // A text too short for the write is filled with spaces: "AB" receiving 3 characters at
            // offset 5 grows to 8, with spaces at 2 to 4.
            if (result.size() < offset + count)
                result.resize(offset + count, ' ');
            std::copy_n(msg.begin() + m, count, result.begin() + offset);
            text = std::move(result);
            return true;
        }
        default:
            return false;
        }
    }
    return false;
}
