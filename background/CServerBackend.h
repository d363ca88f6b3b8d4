// CServerBackend: the receiver of the bytes that a local TCP client of the
// background assistant sends; the assistant's service passes them on to the
// driver.
#pragma once

#include <cstdint>

class CServerBackend {
public:
    virtual ~CServerBackend() = default;

    // `bytes` holds `length` bytes that the client of `target`'s server sent.
    virtual void HandleDataFromServer(std::uint32_t target, const std::uint8_t* bytes, long length) = 0;
};
