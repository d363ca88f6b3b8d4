// Text messages of the console's displays: the system-exclusive messages that
// write a text into an LCD line, an LCD button or the timecode display, and
// the reader of the same messages when a host sends them.
//
// Texts are C strings (UTF-8). What goes into a message is 7-bit: every
// character outside 0x20..0x7E becomes one '?', so widths stay aligned and
// the closing F7 can never appear early. Every builder is limited to the room
// that *length gives on entry; when even the template does not fit it answers
// false with length 0. Pure functions of their arguments.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct PeripheralStatuses;

// The text as it goes to the surface: one '?' per character outside 0x20..0x7E.
[[nodiscard]] std::string SevenBitDisplayText(const char* text);

// Shows text on the display from its first position (LCD lines are padded
// with spaces to their width when there is room); line is the line argument
// of the LCD-button displays.
bool DisplayTextMessage(std::uint32_t group, std::uint32_t display, const char* text, std::uint8_t* out,
                        std::uint32_t* length, std::uint32_t line, const PeripheralStatuses& statuses);

// The same from character position start, without padding; for the timecode
// display, start 1..8 selects one digit and text's first character is shown
// there (start 0 or 9 and above writes nothing and answers true).
bool DisplayTextMessageFrom(std::uint32_t group, std::uint32_t display, const char* text, std::uint8_t* out,
                            std::uint32_t start, std::uint32_t* length, std::uint32_t line,
                            const PeripheralStatuses& statuses);

// When msg is a host's text for the display, overwrites the characters it
// carries in text, in place, and answers true; text is unchanged otherwise.
bool ReadDisplayTextFromMessage(std::uint32_t group, std::uint32_t display, std::span<const std::uint8_t> msg,
                                std::string& text, const PeripheralStatuses& statuses);
