// The message records read from payloads of other processes. The first
// byte picks the record, the rest is its payload.
//
// Rules: a record that accepts a payload counts no more bytes than the
// payload holds (a server-data record may count its pad byte); and what a
// sending record serialises reads back into a record that serialises to
// the same bytes.
#include "fuzz/support/FuzzCheck.h"
#include "ipc/SIncommingLongArraySpec.h"
#include "ipc/SResetSocketSpec.h"
#include "ipc/SServerSpec.h"
#include "ipc/STargetWindowRequestSpec.h"
#include "ipc/SWindowRequestSpec.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

struct Record {
    std::unique_ptr<SMessageSpec> (*make)();
    std::size_t pad; // bytes counted beyond what was read
};

template <class T>
std::unique_ptr<SMessageSpec> make()
{
    return std::make_unique<T>();
}

// Every record a process reads; the order is the choice byte's meaning.
const Record kRecords[] = {
    { make<SControlSpec>, 0 },
    { make<SCurrentControlInfoSpec>, 0 },
    { make<SPortConnectDisconnectSpec>, 0 },
    { make<SKeysetIndexSpec>, 0 },
    { make<SLayerIndexSpec>, 0 },
    { make<SBankIndexSpec>, 0 },
    { make<SOneIntSpec>, 0 },
    { make<SThreeIntSpec>, 0 },
    { make<SServerPortSpec>, 0 },
    { make<SPointSpec>, 0 },
    { make<SPointSizeSpec>, 0 },
    { make<STargetPointSizeSpec>, 0 },
    { make<SIncommingLongArraySpec>, 0 },
    { make<SResetSocketSpec>, 0 },
    { make<SServerSpec>, 1 },
    { make<SWindowRequestSpec>, 0 },
    { make<STargetWindowRequestSpec>, 0 },
};

std::vector<std::uint8_t> copy(std::span<const std::uint8_t> bytes)
{
    return { bytes.begin(), bytes.end() };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::InputCursor input(data, size);
    const Record& kind = kRecords[input.takeByte() % std::size(kRecords)];
    const auto payload = input.rest();
    const auto record = kind.make();
    if (!record->Deserialize(payload))
        return 0;
    FUZZ_CHECK(record->SerialBufferSize() <= payload.size() + kind.pad);

    const auto sent = copy(record->Serialize());
    if (sent.empty())
        return 0; // a record that is only ever received
    FUZZ_CHECK(sent.size() == record->SerialBufferSize());
    const auto reread = kind.make();
    FUZZ_CHECK(reread->Deserialize(sent));
    FUZZ_CHECK(copy(reread->Serialize()) == sent);
    return 0;
}
