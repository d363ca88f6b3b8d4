// CMessageFilter: splits the surface bytes that a local TCP client writes
// into whole MIDI messages and decides, per message, whether it goes on to
// the driver. The input comes from another program and may be anything:
// stray data bytes are skipped and an incomplete message at the end is left
// for the caller to keep.
//
// A filter belongs to one client connection and remembers what it let
// through on that connection. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CMessageFilter {
public:
    virtual ~CMessageFilter() = default;

    // Sets the remembered state to "nothing sent yet".
    virtual void Initialize() = 0;
    // Copies the messages of `input` (`length` bytes) that pass into
    // `output`, which holds at least `length` bytes; returns the number of
    // bytes copied.
    virtual long Filter(const std::uint8_t* input, long length, std::uint8_t* output) = 0;

    // Finds the next complete message in `buffer`: data bytes and F7 before
    // it are skipped; a system-exclusive message runs to its F7. False when
    // no complete message is left.
    static bool NextMessage(const std::uint8_t* buffer, long length, const std::uint8_t*& messageStart,
                            long& messageLength);
    // Where the bytes after the last complete message of `buffer` that may
    // still become a message begin (its status byte), or `length` when none
    // are left: what a reader keeps for its next read.
    static long IncompleteTailStart(const std::uint8_t* buffer, long length);
};
