/*
 * Reads address and port into locals first and stores them only when both were read.
 */
#include "ipc/SResetSocketSpec.h"

#include "ipc/PayloadCursor.h"

#include <cstring>

SResetSocketSpec::SResetSocketSpec() : SMessageSpec(0) {}

bool SResetSocketSpec::Deserialize(std::span<const std::uint8_t> payload)
{
    PayloadReader reader(payload);
    std::string_view address;
    std::uint32_t port = 0;
    if (!reader.readCString(kAddressCapacity - 1, address) || !reader.readU32(port))
        return false;
    // Clearing first ends a shorter address with a NUL; 31 characters still leave the last byte
    // zero.
    std::memset(address_, 0, sizeof address_);
    std::memcpy(address_, address.data(), address.size());
    port_ = port;
    serialBufferSize_ = static_cast<std::uint32_t>(reader.offset());
    return true;
}
