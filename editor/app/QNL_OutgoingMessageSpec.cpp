/*
 * Builds the driver's records by appending to one byte buffer. A constructor reserves the final
 * size and then writes its fields; the order of the serialize calls is the wire order, so moving
 * one changes the layout the driver reads. Only the socket record can be refused, which is why it
 * is made through a function that may return none.
 */
#include "editor/app/QNL_OutgoingMessageSpec.h"

#include "platform/net/Ipv4Address.h"

namespace editor {

QNL_OutgoingMessageSpec::~QNL_OutgoingMessageSpec() = default;

void QNL_OutgoingMessageSpec::serializeField(std::uint32_t value)
{
    // 300 is 0x12C and goes out as 2C 01 00 00, whatever the byte order of the machine.
    for (int b = 0; b < 4; ++b)
        buffer_.push_back(std::uint8_t(value >> (8 * b)));
}

void QNL_OutgoingMessageSpec::serializeBytes(std::span<const std::uint8_t> bytes)
{
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

QNL_OutgoingControlStateSpec::QNL_OutgoingControlStateSpec(std::uint32_t group, std::uint32_t controlOrChannel,
                                                           std::uint32_t axis, std::int32_t value)
    : QNL_OutgoingMessageSpec(16)
{
    serializeField(group);
    serializeField(controlOrChannel);
    serializeField(axis);
    // The cast keeps the bits: -1 goes out as FF FF FF FF.
    serializeField(static_cast<std::uint32_t>(value));
}

QNL_OutgoingLongArraySpec::QNL_OutgoingLongArraySpec(std::span<const std::uint32_t> array, std::uint32_t optionalData)
    : QNL_OutgoingMessageSpec(8 + 4 * array.size())
{
    // The count covers the entries alone, not the optional number: entries 7 and 9 with optional 1
    // give 2, 1, 7, 9 in 16 bytes.
    serializeField(std::uint32_t(array.size()));
    serializeField(optionalData);
    for (std::uint32_t entry : array)
        serializeField(entry);
}

QNL_PortConnectDisconnectSpec::QNL_PortConnectDisconnectSpec(std::uint32_t portID) : QNL_OutgoingMessageSpec(4)
{
    serializeField(portID);
}

QNL_EditKeysetSpec::QNL_EditKeysetSpec(std::uint32_t keysetIndex) : QNL_OutgoingMessageSpec(4)
{
    serializeField(keysetIndex);
}

QNL_EditLayerSpec::QNL_EditLayerSpec(std::uint32_t layerIndex) : QNL_OutgoingMessageSpec(4)
{
    serializeField(layerIndex);
}

QNL_OneIntSpec::QNL_OneIntSpec(std::uint32_t oneInt) : QNL_OutgoingMessageSpec(4) { serializeField(oneInt); }

QNL_ThreeIntSpec::QNL_ThreeIntSpec(std::uint32_t intOne, std::uint32_t intTwo, std::uint32_t intThree)
    : QNL_OutgoingMessageSpec(12)
{
    serializeField(intOne);
    serializeField(intTwo);
    serializeField(intThree);
}

std::optional<QNL_ResetSocketSpec> QNL_ResetSocketSpec::withIPAddressAndPort(std::string_view ipAddress,
                                                                             std::uint32_t port)
{
    constexpr std::size_t kLongestDottedDecimal = 15; // "255.255.255.255"
    if (ipAddress.size() > kLongestDottedDecimal || !platform::parseDottedDecimal(ipAddress))
        return std::nullopt;
    return QNL_ResetSocketSpec(ipAddress, port);
}

QNL_ResetSocketSpec::QNL_ResetSocketSpec(std::string_view ipAddress, std::uint32_t port)
    : QNL_OutgoingMessageSpec(ipAddress.size() + 5)
{
    const auto* text = reinterpret_cast<const std::uint8_t*>(ipAddress.data());
    serializeBytes(std::span(text, ipAddress.size()));
    const std::uint8_t nul = 0;
    serializeBytes(std::span(&nul, 1));
    serializeField(port);
}

} // namespace editor
