// The cutting of the surface's byte stream into messages. Each input byte
// pair is a chunk length and then that many bytes arrive; messages are
// taken after every chunk.
//
// Rules: the parser always makes room; every message starts with a status
// byte other than an end byte; a channel or system message carries exactly
// its data bytes, none of them a status byte; a system-exclusive message
// fits the longest the surface sends, ends with its end byte and holds no
// other status byte than real-time ones.
#include "driver/core/QNL_SurfaceInputParser.h"
#include "fuzz/support/FuzzCheck.h"

#include <algorithm>
#include <array>

namespace {

void check(std::span<const std::uint8_t> m)
{
    FUZZ_CHECK(!m.empty() && m.size() <= kMaxSysexLength);
    FUZZ_CHECK(m[0] >= 0x80 && m[0] != kSysexEnd);
    if (m[0] == kSysexStart) {
        FUZZ_CHECK(m.size() >= 2 && m.back() == kSysexEnd);
        FUZZ_CHECK(std::all_of(m.begin() + 1, m.end() - 1, [](std::uint8_t b) { return b < 0x80 || b >= 0xF8; }));
        return;
    }
    FUZZ_CHECK(m.size() == 1 + MIDIDataBytesAfter(m[0]));
    FUZZ_CHECK(std::all_of(m.begin() + 1, m.end(), [](std::uint8_t b) { return b < 0x80; }));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QNL_SurfaceInputParser parser;
    fuzz::InputCursor input(data, size);
    std::array<std::uint8_t, kMaxSysexLength> out;
    while (!input.empty()) {
        std::span<const std::uint8_t> chunk = input.take(std::size_t(input.takeByte()) + 1);
        while (!chunk.empty()) {
            const std::uint32_t taken = parser.Append(chunk);
            FUZZ_CHECK(taken > 0);
            chunk = chunk.subspan(taken);
            while (const std::uint32_t n = parser.Next(out))
                check(std::span(out.data(), n));
        }
    }
    return 0;
}
