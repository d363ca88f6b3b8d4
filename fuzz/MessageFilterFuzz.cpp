// The bytes a local TCP client writes, through the surface-output filter of
// its connection. The first byte says where the input is cut in two reads;
// the rest is the client's bytes.
//
// Rules: the output is never longer than the input and is made of whole
// messages, each found in the input; what a reader keeps for its next read
// lies inside the input and starts with a status byte.
#include "background/CUmbrionMessageFilter.h"
#include "fuzz/support/FuzzCheck.h"

#include <algorithm>
#include <vector>

namespace {

void filterRead(CUmbrionMessageFilter& filter, const std::vector<std::uint8_t>& input)
{
    const long length = static_cast<long>(input.size());
    std::vector<std::uint8_t> output(input.size());
    const long written = filter.Filter(input.data(), length, output.data());
    FUZZ_CHECK(written >= 0 && written <= length);
    const std::uint8_t* message = nullptr;
    long size = 0;
    long at = 0;
    while (CMessageFilter::NextMessage(output.data() + at, written - at, message, size)) {
        FUZZ_CHECK(message == output.data() + at);
        FUZZ_CHECK(std::search(input.begin(), input.end(), message, message + size) != input.end());
        at += size;
    }
    FUZZ_CHECK(at == written);
    const long tail = CMessageFilter::IncompleteTailStart(input.data(), length);
    FUZZ_CHECK(tail >= 0 && tail <= length);
    FUZZ_CHECK(tail == length || input[static_cast<std::size_t>(tail)] >= 0x80);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputCursor cursor(data, size);
    const std::size_t cut = cursor.takeByte();
    const auto rest = cursor.rest();
    const std::size_t first = std::min(cut, rest.size());
    CUmbrionMessageFilter filter;
    filterRead(filter, std::vector<std::uint8_t>(rest.begin(), rest.begin() + static_cast<long>(first)));
    filterRead(filter, std::vector<std::uint8_t>(rest.begin() + static_cast<long>(first), rest.end()));
    return 0;
}
