/*
 * Maps leading input bytes to a listed or arbitrary message id, and ties a temporary folder's life
 * to an object.
 */
#include "fuzz/support/PortCallbackFuzz.h"

#include <cstdlib>
#include <filesystem>

namespace fuzz {

std::uint32_t takeMessageId(InputCursor& input, std::span<const MessageID> ids)
{
    const std::size_t choice = input.takeByte();
    if (choice < ids.size())
        return static_cast<std::uint32_t>(ids[choice]);
    std::uint32_t id = 0;
    // Input that ends early gives a smaller id: 01 02 alone makes 0x0102, nothing makes 0.
    for (std::uint8_t byte : input.take(4))
        id = (id << 8) | byte;
    return id;
}

PrivateFolder::PrivateFolder()
{
    // A writable array, since mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/v7f-XXXXXX";
    if (mkdtemp(pattern))
        path_ = pattern;
}

PrivateFolder::~PrivateFolder()
{
    if (!path_.empty())
        std::filesystem::remove_all(path_);
}

} // namespace fuzz
