// UMIDI: MIDI helpers of the driver.
//
// A flagged record is the form in which MIDI for host applications travels
// inside the driver: one flag byte, a Code Index Number of the USB MIDI
// device class, followed by the message bytes it announces. Records follow
// each other with no gap; a system-exclusive message travels as records of
// flag 4 with three bytes each, ended by one record of flag 5, 6 or 7 with
// one, two or three bytes. A record whose flag announces no bytes ends a
// stream.
#pragma once

#include <cstdint>

class UMIDI {
public:
    // Number of message bytes after `flag`; 0 for flags 0, 1 and 16 or more.
    // A reader of a record stream passes the flag's low four bits.
    static std::uint32_t GetLengthForFlag(std::uint8_t flag);
};

// Data bytes that follow a status byte (other than F0 and F7): two for note
// off and on, key pressure, control change and pitch bend, one for program
// change, channel pressure, F1 and F3, two for F2, none for the others.
std::uint32_t MIDIDataBytesAfter(std::uint8_t status);
