// What the fuzz targets of port callbacks share: the message id taken off
// the front of an input, and a private folder for the ports and files of
// the process under test, removed with it.
#pragma once

#include "fuzz/support/FuzzCheck.h"
#include "ipc/MessagePortProtocol.h"

#include <span>
#include <string>

namespace fuzz {

// Byte 0 picks an id of `ids`; past their end the next four bytes are the
// id itself (most significant first), so that any id reaches the callback.
std::uint32_t takeMessageId(InputCursor& input, std::span<const MessageID> ids);

class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // "" when no folder could be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace fuzz
