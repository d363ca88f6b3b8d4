#include "driver/core/UMIDI.h"

namespace {

// Message bytes after each Code Index Number 0x0-0xF (USB MIDI device class
// 1.0, Code Index Number classifications).
constexpr std::uint8_t kLengthForCodeIndex[16] = {
    0, 0, // 0 reserved, 1 cable event
    2,    // 2 two-byte system common
    3,    // 3 three-byte system common
    3,    // 4 system exclusive starts or continues
    1,    // 5 single-byte system common, or system exclusive ends with one byte
    2,    // 6 system exclusive ends with two bytes
    3,    // 7 system exclusive ends with three bytes
    3,    // 8 note off
    3,    // 9 note on
    3,    // A poly key pressure
    3,    // B control change
    2,    // C program change
    2,    // D channel pressure
    3,    // E pitch bend
    1,    // F single byte
};

} // namespace

std::uint32_t UMIDI::GetLengthForFlag(std::uint8_t flag)
{
    return flag < 16 ? kLengthForCodeIndex[flag] : 0;
}

std::uint32_t MIDIDataBytesAfter(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    case 0xF0:
        return status == 0xF1 || status == 0xF3 ? 1 : status == 0xF2 ? 2 : 0;
    default:
        return 2;
    }
}
