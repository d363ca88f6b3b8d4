/*
 * Carries a window name and a match flag as one payload. The buffer is allocated whenever the name
 * is set, by the value constructor or by Deserialize, and Serialize only fills it. An empty buffer
 * therefore marks a record that has no contents yet.
 */
#include "ipc/SWindowRequestSpec.h"

#include "ipc/PayloadCursor.h"

#include <algorithm>
#include <limits>

namespace {

// The flag and the NUL.
constexpr std::size_t kFixedBytes = 5;
// Keeps the payload length within 32 bits.
constexpr std::size_t kMaxNameLength = std::numeric_limits<std::uint32_t>::max() - kFixedBytes;

} // namespace

SWindowRequestSpec::SWindowRequestSpec(std::string windowName, bool partialMatch)
    : windowName_(std::move(windowName)), partialMatch_(partialMatch)
{
    // find gives npos when there is no NUL, so the minimum then falls to the size: "Mail" keeps 4
    // characters, while a NUL at index 2 keeps 2.
    windowName_.resize(std::min({windowName_.find('\0'), windowName_.size(), kMaxNameLength}));
    serialBuffer_.assign(SerialBufferSize(), 0);
}

// Follows the current name, so the base's serialBufferSize_ plays no part here. A default record
// reports 5 although its Serialize returns nothing.
std::uint32_t SWindowRequestSpec::SerialBufferSize() const
{
    return static_cast<std::uint32_t>(windowName_.size() + kFixedBytes);
}

std::span<const std::uint8_t> SWindowRequestSpec::Serialize()
{
    if (serialBuffer_.empty())
        return {};
    PayloadWriter writer(serialBuffer_);
    writer.writeU32(partialMatch_ ? 1 : 0);
    writer.writeCString(windowName_);
    return serialBuffer_;
}

bool SWindowRequestSpec::Deserialize(std::span<const std::uint8_t> payload)
{
    PayloadReader reader(payload);
    std::uint32_t flag = 0;
    std::string_view name;
    if (!reader.readU32(flag) || !reader.readCString(kMaxNameLength, name))
        return false;
    partialMatch_ = flag != 0;
    windowName_.assign(name);
    // Has to come after the name is assigned, because the size is computed from it.
    serialBuffer_.assign(SerialBufferSize(), 0);
    return true;
}
