// RuntimeFolder: the private folder that holds the user's local sockets
// (message ports, the MIDI server's client socket, the fake desktop).
//
// The folder is paths::runtimeDir(): "$XDG_RUNTIME_DIR/vyr7k", which the
// session makes for this user alone, else "/tmp/vyr7k-<uid>". A name in /tmp
// can be taken by anyone: when that folder is not private to this user
// (another user made it first, or planted a link there) it is refused and
// paths::fallbackRuntimeDir() below the user's own cache folder is used
// instead, with one log line saying why. Every process of the user applies
// the same rule, so servers and clients meet in the same folder.
//
// Each folder is made 0700, must be the caller's own and is opened without
// following links (paths::makePrivateFolder).
#pragma once

#include "platform/base/Expected.h"

#include <string>
#include <string_view>

namespace platform::ipc {

// The runtime folder, or its sub-folder `sub` when not empty, each made
// private. An error when a folder is another user's, a link, open to others
// or cannot be made (for "$XDG_RUNTIME_DIR/vyr7k" there is no fallback: the
// session owns that place).
Expected<std::string> privateRuntimeFolder(std::string_view sub = {});

} // namespace platform::ipc
