// The driver's messages to the editor, through the editor's messenger. The
// first byte picks the message id, the rest is its payload.
//
// Rules: a message reaches the controller only when its payload holds the
// whole record, then exactly once and with the values its bytes carry;
// anything else reaches nothing.
#include "editor/app/QNL_PrivateMessenger.h"
#include "fuzz/support/FuzzCheck.h"
#include "ipc/MessagePortProtocol.h"
#include "platform/plist/FourCharCode.h"

#include <iterator>
#include <memory>

namespace {

struct CountingDelegate final : editor::QNL_MessengerDelegate {
    int calls = 0;
    std::uint32_t first = 0;
    std::int32_t last = 0;

    void hardwareControlChangeForGroupControlAndAxisWithValue(std::uint32_t group, std::uint32_t, std::uint32_t,
                                                              std::int32_t value) override
    {
        ++calls;
        first = group;
        last = value;
    }
    void handleCurrentControlInfoForKeysetLayerGroupAndControl(std::uint32_t keyset, std::uint32_t, std::uint32_t,
                                                               std::uint32_t control) override
    {
        ++calls;
        first = keyset;
        last = std::int32_t(control);
    }
    void handleConnectionStateChange(bool connected) override
    {
        ++calls;
        last = connected;
    }
    editor::QNLModelData* modelData() const override { return nullptr; }
};

std::uint32_t field(std::span<const std::uint8_t> bytes, std::size_t i)
{
    return std::uint32_t(bytes[4 * i]) | std::uint32_t(bytes[4 * i + 1]) << 8 | std::uint32_t(bytes[4 * i + 2]) << 16
        | std::uint32_t(bytes[4 * i + 3]) << 24;
}

const MessageID kIds[] = { MessageID::CnSt, MessageID::CurC, MessageID::QCtl, MessageID::QRMd };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A messenger of its own name that links to no driver.
    static CountingDelegate delegate;
    static editor::QNL_PrivateMessenger messenger(platform::fourCC("Fuzz"), "fuzz-no-driver", &delegate);

    fuzz::InputCursor input(data, size);
    const MessageID id = kIds[input.takeByte() % std::size(kIds)];
    const auto payload = input.rest();
    delegate.calls = 0;
    messenger.MessageCallbackForPortMessageDataInfo(wireID(id), payload);

    const std::size_t whole = id == MessageID::CnSt ? 4 : id == MessageID::QRMd ? SIZE_MAX : 16;
    FUZZ_CHECK(delegate.calls == (payload.size() >= whole ? 1 : 0));
    if (delegate.calls == 0)
        return 0;
    if (id == MessageID::CnSt)
        FUZZ_CHECK(delegate.last == (field(payload, 0) != 0));
    else // CurC and QCtl: the first and the last of their four fields
        FUZZ_CHECK(delegate.first == field(payload, 0) && delegate.last == std::int32_t(field(payload, 3)));
    return 0;
}
