// QNL_Driver_Constants: the surface's hardware constants behind one interface.
//
// Controls, displays, actions and keysets never build surface messages from
// bytes of their own: they ask the one implementation, reached through
// DriverConstants(), for the message that lights a control, shows a text or
// sets a trackball ring, and for the limits of the surface. The surface model
// supplies that implementation as a static object made when the driver is
// loaded; its constructor registers it, so DriverConstants() answers it for
// the whole life of the driver.
//
// Conventions of every operation: a group and an index name a control or
// display as in the layout tables (control groups 0..40 of up to 400 controls,
// display groups 0..3 of up to 400 displays). Output buffers belong to the
// caller. A length marked in/out carries the room of the buffer in and the
// number of bytes written out; a length marked out is only written. A bool
// result says whether there is a message to send; a lookup outside the tables
// answers false with length 0.
//
// Threading: the driver's run-loop thread only; implementations read the
// expander units' peripheral statuses when they build a message, so every
// message follows the current statuses.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class QNL_Driver_Constants {
public:
    virtual ~QNL_Driver_Constants();

    // The message that shows value on the control's lamp or ring; on selects
    // the lamp-on form of the template's flag bytes. length is out only (at
    // most 9 bytes are written). False when the control has no feedback (the
    // bytes written are then not to be sent) or group or control is out of
    // range.
    virtual bool ControlAndGroupToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t control, int value,
                                                      std::uint8_t* out, std::uint32_t* length, bool on) = 0;

    // The message the surface itself sends when the control takes value,
    // written after one code-index byte (the status byte's high nibble) so that
    // it forms one host MIDI record; length (out only, at most 4) counts that
    // byte. The result as for ControlAndGroupToOutgoingMIDIMessage.
    virtual bool ControlAndGroupToIncomingMIDIMessage(std::uint32_t group, std::uint32_t control, int value,
                                                      std::uint8_t* out, std::uint32_t* length) = 0;

    // The system-exclusive message that shows text on the display from its
    // first position; line is the parameter byte of the LCD-button displays.
    // length is in/out. The last argument is not used.
    virtual bool DisplayGroupAndTextToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t display, const char* text,
                                                          std::uint8_t* out, std::uint32_t* length, std::uint32_t line,
                                                          bool) = 0;

    // The same from character position start; false when start is not on the
    // display.
    virtual bool DisplayGroupAndTextToOutgoingMIDIMessage(std::uint32_t group, std::uint32_t display, const char* text,
                                                          std::uint8_t* out, std::uint32_t start,
                                                          std::uint32_t* length, std::uint32_t line, bool) = 0;

    // Trackball ring colour (bit 0 and bit 1 of colour; 0 is off) and
    // brightness messages of trackballs 0..3, and their readers. length of the
    // builders is in/out.
    virtual bool GetTrackballColorMessage(std::uint32_t trackball, std::uint32_t colour, std::uint8_t* out,
                                          std::uint32_t* length) = 0;
    virtual bool TrackballColorMessageToColorAndTrackball(const std::uint8_t* message, std::uint32_t length,
                                                          std::uint32_t* colour, bool* on,
                                                          std::uint32_t* trackball) = 0;
    virtual bool GetTrackballBrightnessMessage(std::uint32_t trackball, std::uint32_t brightness, std::uint8_t* out,
                                               std::uint32_t* length) = 0;
    virtual bool TrackballBrightnessMessageToBrightnessAndTrackball(const std::uint8_t* message,
                                                                    std::uint32_t length,
                                                                    std::uint32_t* brightness,
                                                                    std::uint32_t* trackball) = 0;

    // When message is a host's text for the display, writes the characters it
    // carries into text (in place, keeping the rest) and answers true; text is
    // left alone otherwise.
    virtual bool GetTextForDisplayFromMIDIMessage(std::uint32_t group, std::uint32_t display,
                                                  const std::uint8_t* message, std::uint32_t length,
                                                  std::string& text) = 0;

    virtual std::uint32_t MaxControlsPerGroup() = 0;
    virtual std::uint32_t MaxDisplaysPerGroup() = 0;
    virtual std::uint32_t MaxChannels() = 0;

    // Touch state (non-zero = touched) of the fader of a channel.
    virtual std::uint8_t TouchSenseStateForChannel(std::uint32_t channel) = 0;
    virtual void SetTouchSenseStateForChannel(std::uint32_t channel, std::uint8_t state) = 0;

    virtual std::uint32_t MainDisplayGroupID() = 0;

    // The registered implementation, or null while none exists: the
    // implementation's constructor registers it, the destructor releases it.
    static QNL_Driver_Constants* DriverConstants();

    // ControlAndGroupToOutgoingMIDIMessage (on) of the registered
    // implementation into out: its length, 0 without an implementation, when
    // the control has no message, or when it does not fit.
    static std::uint32_t FeedbackMessage(std::uint32_t group, std::uint32_t control, int value,
                                         std::span<std::uint8_t> out);
};
