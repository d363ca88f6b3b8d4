// Emulated displays: an LCD line or the timecode display of the console
// that shows what a host writes to the emulated control surface's LCD
// (two lines of 56 characters) and timecode display, while the keyset
// emulates it (mode 1, device byte 0x14, or mode 2, device byte 0x10).
//
// Both are display actions and MIDI responders of the keyset's unmapper
// (registered only while the keyset emulates). Each keeps the host's text,
// on any layer, and sends the changed part to the surface through the
// display builder of the driver constants while its display's layer is the
// selected one; the display asks for the text (GetDisplayText) whenever it
// redraws.
//
//   LCD (0x100003): F0 00 00 66 d 12 p c... F7 writes from position p of
//     the host's LCD (0-55 line 1, 56-111 line 2); the action keeps its
//     line ("QNLDisplaySrc": 0 line 1, 1 line 2) widened to 64 characters,
//     8 cells of 7 characters each followed by a blank. The line shows a
//     window of "Width" characters from the keyset's emulated display
//     scroll amount (CalcScrollParameters). An unchanged stretch sends
//     nothing.
//   Timecode (reports 0x100003 too): F0 00 00 66 d 10 c... F7 writes the
//     digits, rightmost first; B0 4x c (x = 0..9, 0 the rightmost) one
//     digit. A digit character has its point in bit 6 and stands for 0x40
//     plus itself below 0x20. The text is 20 characters once the host wrote
//     (10 digits, each followed by its point or a blank); the surface shows
//     digit indices 1 to 8, one digit message each, also when the keyset
//     activates again (RedrawDigits).
//
// Reads of a host message stay within its length; no answer passes the
// room the unmapper gives.
//
// Driver run-loop thread only.
#pragma once

#include "driver/actions/QNL_DriverDisplayAction.h"
#include "driver/actions/QNL_Driver_MIDIResponder.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {
class PlistDictionary;
}

class QNL_DriverLCDEmulationDisplayAction final : public QNL_DriverLCDDisplayAction, public QNL_Driver_MIDIResponder {
public:
    static constexpr std::uint32_t kTextLength = 64;

    QNL_DriverLCDEmulationDisplayAction(const platform::PlistDictionary& archive, QNL_DriverControl* display);
    std::uint32_t ActionType() const override;
    // The device byte follows the new display's keyset; registered while it
    // emulates.
    void SetOwningControl(QNL_DriverControl* display) override;
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;

    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t MappedMessage(std::span<std::uint8_t>) override { return 0; }
    // The room of the longest message this line sends.
    std::uint32_t UnmappedMessageLength() const override;
    std::uint32_t UnmappedMessage(std::uint8_t, std::span<std::uint8_t>) override { return 0; }
    std::uint32_t UnmapMessage(std::span<const std::uint8_t> message, std::span<std::uint8_t> out) override;

    // The window of the text the line shows: its first character and length.
    void CalcScrollParameters(std::uint32_t& start, std::uint32_t& length) const;

    const std::string& Text() const { return text_; }
    std::uint8_t DeviceByte() const { return deviceByte_; }

private:
    std::string text_;
    std::int32_t source_ = 0;
    std::uint32_t width_ = 0;
    std::uint8_t deviceByte_ = 0;
    std::uint8_t lineOffset_ = 0;
};

class QNL_DriverTimecodeEmulationDisplayAction final : public QNL_DriverDisplayAction, public QNL_Driver_MIDIResponder {
public:
    static constexpr std::uint32_t kTextLength = 20;
    static constexpr const char* kInitialText = " 01:00:00:00 ";

    QNL_DriverTimecodeEmulationDisplayAction(const platform::PlistDictionary& archive, QNL_DriverControl* display);
    ~QNL_DriverTimecodeEmulationDisplayAction() override;
    std::uint32_t ActionType() const override;
    // As for the LCD; the action also becomes its keyset's timecode
    // emulation display.
    void SetOwningControl(QNL_DriverControl* display) override;
    std::uint32_t GetDisplayText(char* buffer, std::uint32_t size) override;

    // Control changes for the digit form, system exclusive for the text.
    std::vector<std::uint8_t> StatusBytes() const override;
    std::uint32_t MappedMessage(std::span<std::uint8_t>) override { return 0; }
    // The room of the longest answer: the eight digits of a text.
    std::uint32_t UnmappedMessageLength() const override;
    std::uint32_t UnmappedMessage(std::uint8_t, std::span<std::uint8_t>) override { return 0; }
    std::uint32_t UnmapMessage(std::span<const std::uint8_t> message, std::span<std::uint8_t> out) override;

    // Sends the host's digits 1 to 8 to the surface while the display is on
    // it; nothing before the host wrote.
    void RedrawDigits();
    void SetSMPTEBeatMode(std::uint32_t mode) { smpteBeatMode_ = mode != 0; }
    bool SMPTEBeatMode() const { return smpteBeatMode_; }

    const std::string& Text() const { return text_; }
    std::uint8_t DeviceByte() const { return deviceByte_; }

private:
    // The digit messages of digit indices first..last (within 1..8) into
    // out; the bytes written, stopping before one that does not fit.
    std::uint32_t digitMessages(std::uint32_t first, std::uint32_t last, std::span<std::uint8_t> out) const;
    // Stores one host digit character at digit index i.
    void storeDigit(std::uint32_t i, std::uint8_t c);

    std::string text_ = kInitialText;
    std::uint8_t deviceByte_ = 0;
    std::uint8_t statusByte_;
    bool smpteBeatMode_ = false;
};
